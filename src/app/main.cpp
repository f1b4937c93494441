#include "app/check.h"
#include "app/commandline.h"
#include "app/compile.h"
#include "app/serial.h"
#include "app/startupcatalogue.h"
#include "lsp/lspstdio.h"
#include "online/crashhandler.h"
#include "online/errorreport.h"
#include "platform/appdir.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "settings/helppages.h"
#include "settings/localsettings.h"
#include "settings/settingsstore.h"
#include "ui/common/errorhook.h"
#include "ui/common/localizer.h"
#include "ui/common/qtprompts.h"
#include "ui/common/theme.h"
#include "ui/dialogs/frmdeleteconfirmation.h"
#include "ui/dialogs/frmhelp.h"
#include "ui/dialogs/frmsplash.h"
#include "ui/main/frmmain.h"
#include "ui/main/windowfactory.h"

#include <QApplication>
#include <QDir>
#include <QIcon>

#include <iostream>
#include <string_view>
#include <vector>

namespace {

// Errors thrown from any event handler reach the error window instead of ending the program.
class TQVXApplication : public QApplication {
  public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            ReportUnhandledError(std::current_exception());
            return false;
        }
    }
};

} // namespace

int main(int argc, char **argv) {
    // The conversion command line runs without any window, display or settings write.
    // "serial SCRIPT" writes the script back as read; "serial --normalise SCRIPT"
    // has the generator write every line.
    if (argc >= 2 && std::string_view(argv[1]) == "serial") {
        const bool normalise = argc >= 3 && std::string_view(argv[2]) == "--normalise";
        const int script = normalise ? 3 : 2;
        if (argc <= script) return 2;
        TQVXCommandList catalogue;
        const std::string appDir = ApplicationDirectory(argv[0]);
        // Without its commands the parser would take every line for an unknown one and write it so.
        if (!LoadStartupCatalogue(catalogue, appDir)) {
            std::cerr << "quivex serial: no command set found in " << appDir << "/Language\n";
            return 2;
        }
        return RunSerial(argv[script], catalogue, normalise ? TQVXTextForm::Generated : TQVXTextForm::AsRead);
    }
    // So is the check; it needs no catalogue, since it reads scripts the way cmd does.
    if (argc >= 2 && std::string_view(argv[1]) == "check") {
        std::ios::sync_with_stdio(false);
        const QString appDir = QDir::fromNativeSeparators(QString::fromStdString(ApplicationDirectory(argv[0])));
        return RunCheck(std::vector<std::string>(argv + 2, argv + argc), std::cout, std::cerr,
                        HelpFolder(appDir).toStdString());
    }
    // So does the package build for pipelines.
    if (argc >= 2 && std::string_view(argv[1]) == "compile") {
        QStringList arguments;
        for (int i = 2; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        return RunCompile(arguments, QString::fromStdString(ApplicationDirectory(argv[0])));
    }
    // So does the language server, which talks to another editor on standard input and output.
    if (argc >= 2 && std::string_view(argv[1]) == "lsp")
        return RunLanguageServer(argc, argv, QString::fromStdString(ApplicationDirectory(argv[0])));

    // --help, --version and a bad command line are answered without a display.
    const TQVXCommandLine commandLine = ParseCommandLine(argc, argv);
    if (const auto code = AnswerWithoutWindow(commandLine, QUIVEX_VERSION, std::cout, std::cerr)) return *code;

    TQVXApplication app(argc, argv);
    QApplication::setOrganizationName(QString::fromLatin1(SettingsOrganization));
    QApplication::setApplicationName(QStringLiteral("Quivex"));
    // The desktop entry's name ties the windows to it; their icon is the entry's.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.quenmark.Quivex"));
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/icons/example.quenmark.Quivex-%1.png").arg(size));
    QApplication::setWindowIcon(icon);
    // Tool bar icons come from the desktop's theme; a bare X session names none.
    if (QIcon::themeName().isEmpty() || QIcon::themeName() == QLatin1String("hicolor"))
        QIcon::setThemeName(QStringLiteral("Adwaita"));
    ApplyRequestedPalette();
    InstallCrashHandler(ErrorLogPath());
    const QString appDir = QDir::fromNativeSeparators(QString::fromStdString(ApplicationDirectory(argv[0])));

    TfrmSplash splash;
    splash.Start();

    // The language file is loaded before any window exists, so windows are built for it.
    const TQVXLocalSettings local = ReadLocalSettings(appDir);
    TQVXLocalizer localizer;
    if (!local.InterfaceLanguage.isEmpty()) localizer.Load(ResolveLanguagePath(local.InterfaceLanguage, appDir));

    TQVXCommandCatalogue catalogue(appDir);
    catalogue.SetLanguage(LanguageOfFile(local.InterfaceLanguage));
    catalogue.Load(local.CodeTooltipsLanguage);
    TQVXOptions options;
    TQVXQtPrompts prompts;

    TfrmMain window(catalogue, options, localizer, prompts, {appDir, QDir::tempPath()});
    // The automatic update check comes ten seconds after the window was made, when the option asks for it.
    window.ScheduleUpdateCheck();
    // The other windows come after the main window; the options are read with their dialog.
    TQVXWindowFactory windows(&window, {catalogue, options, localizer, prompts, appDir, local.InterfaceLanguage});
    window.SetWindows(&windows);
    prompts.SetRemovalQuestion([&windows] { return windows.MakeDeleteConfirmation()->Ask(); });
    prompts.SetHelpWindow([&windows](const QString &topic) {
        if (auto *help = qobject_cast<TfrmHelp *>(windows.Window(TQVXWindowRole::Help))) help->Open(topic);
    });

    QObject::connect(&splash, &TfrmSplash::Finished, &window, [&window, scripts = commandLine.Scripts] {
        window.show();
        window.StartUp(scripts);
    });
    localizer.TranslateWindows();
    localizer.LoadMessages();
    splash.FinishWhenDue();
    return app.exec();
}
