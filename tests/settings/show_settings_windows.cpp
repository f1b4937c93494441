// Shows one settings window in a given language, for looking at it by eye:
//   quivex_show_settings_windows options|lang|about|splash [language-file-base-name]
//   quivex_show_settings_windows dump   prints every translatable key of the windows
// Settings go to a temporary folder; the data folder of the sources is the application folder.

#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "settings/localsettings.h"
#include "settings/messages.h"
#include "ui/common/localizer.h"
#include "ui/common/qtprompts.h"
#include "ui/dialogs/frmabout.h"
#include "ui/dialogs/frmcommonoptions.h"
#include "ui/dialogs/frmlang.h"
#include "ui/dialogs/frmsplash.h"

#include <QApplication>
#include <QDir>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    const QStringList args = app.arguments();
    const QString window = args.value(1, QStringLiteral("options"));
    const QString language = args.value(2, QStringLiteral("english"));
    const QString appDir = QStringLiteral(QUIVEX_SOURCE_DATA);

    TQVXLocalizer localizer;
    if (window != QLatin1String("dump"))
        localizer.Load(QDir(appDir).filePath(QStringLiteral("Language/Quivex.%1.lng").arg(language)));
    Messages().Load(localizer.File());
    TQVXOptions options;
    options.ReadAll();
    TQVXCommandCatalogue catalogue(appDir);
    catalogue.Load(ReadLocalSettings(appDir).CodeTooltipsLanguage);
    TQVXQtPrompts prompts(QDir(appDir).filePath(QStringLiteral("help")));

    TfrmCommonOptions frmCommonOptions(options, prompts);
    TfrmAbout frmAbout(localizer, prompts);
    TfrmLang frmLang(catalogue, localizer, prompts, appDir, DefaultInterfaceLanguage());
    for (QWidget *w : std::initializer_list<QWidget *>{&frmCommonOptions, &frmAbout, &frmLang})
        localizer.RegisterWindow(w);

    if (window == QLatin1String("dump")) {
        QTextStream out(stdout);
        for (QWidget *w : std::initializer_list<QWidget *>{&frmCommonOptions, &frmAbout, &frmLang}) {
            out << "\n[" << w->metaObject()->className() << "]\n";
            for (const auto &[key, text] : TranslatableTexts(w))
                out << key << '=' << text << '\n';
        }
        out << "\n[ResourceStrings]\n";
        for (int i = 0; i < MessageCount; ++i)
            out << TQVXMessageTable::Key(TQVXMsg(i)) << '=' << TQVXMessageTable::DefaultText(TQVXMsg(i)) << '\n';
        return 0;
    }
    localizer.TranslateWindows();

    TfrmSplash splash(60 * 60 * 1000);
    QWidget *shown = &frmCommonOptions;
    if (window == QLatin1String("lang")) shown = &frmLang;
    if (window == QLatin1String("langsets")) {
        shown = &frmLang;
        frmLang.findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    }
    if (window == QLatin1String("about")) shown = &frmAbout;
    if (window.startsWith(QLatin1String("options")) && window.size() > 7)
        frmCommonOptions.findChild<QTabWidget *>(QStringLiteral("PageControl1"))
            ->setCurrentIndex(window.mid(7).toInt());
    if (window == QLatin1String("splash")) {
        splash.Start();
        return app.exec();
    }
    shown->move(40, 40);
    shown->show();
    return app.exec();
}
