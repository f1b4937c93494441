// Shows one window in a given language, for looking at it by eye:
//   quivex_show_settings_windows options|options1|lang|langsets|about|splash|CLASS [language-file-base-name]
//   quivex_show_settings_windows TfrmSendBugReport language preview|sending
//   quivex_show_settings_windows dump   prints every translatable key of the windows
// CLASS is the class name of any window the window factory makes (TfrmAbout, ...).
// Settings go to a temporary folder; the data folder of the sources is the application folder.

#include "model/parser.h"
#include "settings/addresses.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "settings/localsettings.h"
#include "settings/messages.h"
#include "ui/common/dialog.h"
#include "ui/common/localizer.h"
#include "ui/common/qtprompts.h"
#include "ui/dialogs/compoundeditor.h"
#include "ui/dialogs/frmdeleteconfirmation.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frmexception.h"
#include "ui/dialogs/frmhelp.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminformationonparam.h"
#include "ui/dialogs/frminsertcommand.h"
#include "ui/dialogs/frmsendbugreport.h"
#include "ui/dialogs/frmsplash.h"
#include "ui/dialogs/frmupdate.h"
#include "ui/main/windowfactory.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <stdexcept>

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
    // The command windows show the standard command set in the shown language, as Language Options chooses it.
    TQVXCommandCatalogue catalogue(appDir);
    catalogue.SetLanguage(language);
    catalogue.Load(QStringList());
    TQVXQtPrompts prompts;

    // The windows as the application makes them, without a main window to own them.
    TQVXWindowFactory windows(nullptr, {catalogue, options, localizer, prompts, appDir, DefaultInterfaceLanguage()});
    // The Help buttons of the windows shown open the help window, as in the application.
    prompts.SetHelpWindow([&windows](const QString &topic) {
        if (auto *help = qobject_cast<TfrmHelp *>(windows.Window(TQVXWindowRole::Help))) help->Open(topic);
    });
    QWidget *frmCommonOptions = windows.Window(TQVXWindowRole::CommonOptions);
    QWidget *frmAbout = windows.Window(TQVXWindowRole::About);
    QWidget *frmLang = windows.Window(TQVXWindowRole::Language);
    // The windows made for each use, registered here only to be dumped and shown.
    const auto frmDeleteConfirmation = windows.MakeDeleteConfirmation();
    const auto frmException = windows.MakeException();
    const auto frmUpdateAvailable = windows.MakeUpdateAvailable();
    const auto frmUpdate = windows.MakeUpdateProgress();
    QList<TQVXDialog *> perUse = {frmDeleteConfirmation.get(), frmException.get(), frmUpdateAvailable.get(),
                                  frmUpdate.get()};
    // One compound editor of each kind, opened on a typical line.
    TBATParser sample(&catalogue.Commands());
    std::vector<std::unique_ptr<TQVXOperator>> samples;
    std::vector<std::unique_ptr<TQVXCompoundEditor>> compound;
    for (const char *line :
         {"if not exist \"%TEMP%\\log.txt\" (echo missing) else type \"%TEMP%\\log.txt\"",
          "for %%f in (*.txt) do copy %%f D:\\Backup", "dir /b *.bat | sort", "echo done >> \"%TEMP%\\run.log\""}) {
        samples.push_back(sample.ParseLine(line));
        compound.push_back(windows.MakeCompoundEditor(*samples.back()));
        compound.back()->Open(samples.back().get());
        perUse.append(compound.back().get());
    }
    for (TQVXDialog *w : perUse)
        localizer.RegisterWindow(w);

    if (window == QLatin1String("dump")) {
        // The factory's windows in the order of their roles, then those made for each use.
        QTextStream out(stdout);
        for (QWidget *w : windows.Windows() + perUse) {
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
    QWidget *shown = frmCommonOptions;
    if (window == QLatin1String("lang")) shown = frmLang;
    if (window == QLatin1String("langsets")) {
        shown = frmLang;
        frmLang->findChild<QTabWidget *>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
    }
    if (window == QLatin1String("about")) shown = frmAbout;
    for (QWidget *w : windows.Windows() + perUse)
        if (window == QLatin1String(w->metaObject()->className())) shown = w;
    if (window.startsWith(QLatin1String("options")) && window.size() > 7)
        frmCommonOptions->findChild<QTabWidget *>(QStringLiteral("PageControl1"))
            ->setCurrentIndex(window.mid(7).toInt());
    if (window == QLatin1String("splash")) {
        splash.Start();
        return app.exec();
    }
    // The command windows show a typical use: a red command chosen, a copy command edited.
    TBATParser parser(&catalogue.Commands());
    const auto copy = parser.ParseLine("copy /y \"C:\\Data\\report.txt\" D:\\Backup");
    if (auto *editor = qobject_cast<TfrmEditCommandParameters *>(shown)) editor->EditOperator(copy.get());
    if (auto *information = qobject_cast<TfrmInformationOnCommand *>(shown)) information->Fill(copy->Command);
    if (auto *information = qobject_cast<TfrmInformationOnParam *>(shown))
        information->Fill(copy->Command->GetParam(copy->Command->ParamCount() - 3), copy->Command);
    if (auto *chooser = qobject_cast<TfrmInsertCommand *>(shown)) {
        chooser->FillCommandList(true);
        QTimer::singleShot(0, chooser, [chooser, &catalogue] {
            for (int row = 0; row < chooser->List()->count(); ++row)
                if (catalogue.Commands().Get(chooser->RowCommands()[std::size_t(row)])->Name == "del")
                    chooser->List()->setCurrentRow(row);
        });
    }
    // The help window shows the page named third.
    if (auto *help = qobject_cast<TfrmHelp *>(shown); help && !args.value(3).isEmpty()) help->Open(args.value(3));
    // The error window shows a typical failure with the sample script open.
    if (auto *error = qobject_cast<TfrmException *>(shown)) {
        error->SetError(DescribeError(std::make_exception_ptr(std::runtime_error("The file could not be read"))),
                        {QStringLiteral("copy a.txt b.txt"), QStringLiteral("copy a.txt b.txt"), {}});
        if (args.value(3) == QLatin1String("details")) QTimer::singleShot(500, error, &TfrmException::ToggleDetails);
    }
    // The update windows: "details" shows the notes, "nonotes" notes that could not be had, "slow" a download
    // whose size the server has not said yet.
    if (auto *offer = qobject_cast<TfrmUpdateAvailable *>(shown)) {
        offer->SetOffer(QStringLiteral("2.0.0"), QStringLiteral("2.10.1"),
                        QStringLiteral("What is new in 2.10.1:\n- Faster parser for long scripts\n- Dark themes\n"
                                       "- Fixes for FOR /F options"),
                        args.value(3) != QLatin1String("nonotes"));
        if (args.value(3) != QLatin1String("hidden"))
            QTimer::singleShot(500, offer, &TfrmUpdateAvailable::ToggleDetails);
    }
    if (auto *progress = qobject_cast<TfrmUpdate *>(shown)) {
        progress->SetVersions(QStringLiteral("2.0.0"), QStringLiteral("2.10.1"));
        if (args.value(3) == QLatin1String("slow"))
            progress->SetProgress(0, -1);
        else
            progress->SetProgress(7'340'032, 18'874'368);
    }
    // The bug report window with a description typed; "preview" shows the text to be sent, "sending" a mail
    // on its way to a server that never answers.
    QTcpServer silentServer;
    if (auto *report = qobject_cast<TfrmSendBugReport *>(shown)) {
        report->findChild<QPlainTextEdit *>(QStringLiteral("mProblem"))
            ->setPlainText(QStringLiteral("Saving a script under a long name fails."));
        report->findChild<QLineEdit *>(QStringLiteral("edtAddress"))->setText(QStringLiteral("me@example.com"));
        report->SetScriptSource(
            [] { return std::pair(QStringLiteral("copy a.txt b.txt"), QStringLiteral("copy a.txt b.txt")); });
        const QString stage = args.value(3);
        if (stage == QLatin1String("preview") || stage == QLatin1String("sending")) {
            silentServer.listen(QHostAddress::LocalHost);
            TQVXAddresses addresses = TQVXAddresses::Defaults();
            addresses.MailServer = QStringLiteral("smtp://127.0.0.1:%1").arg(silentServer.serverPort());
            WriteAddresses(addresses);
            report->findChild<QCheckBox *>(QStringLiteral("chkAttachScreenshot"))->setChecked(false);
            auto *send = report->findChild<QPushButton *>(QStringLiteral("btnSend"));
            QTimer::singleShot(300, send, [send, stage] {
                send->click();
                if (stage == QLatin1String("sending")) send->click();
            });
        }
    }
    shown->move(40, 40);
    shown->show();
    return app.exec();
}
