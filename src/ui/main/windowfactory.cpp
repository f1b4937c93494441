/*
 * Makes and owns the dialogs that outlive a single use. The constructor creates them in a fixed
 * order, stores each with its role, and registers them with the localizer in role order. Lookups
 * by role go through QPointer, so a destroyed window reads as null. The destructor deletes the
 * windows newest first. Per-use windows are built on each call, translated with the localizer's
 * file, and handed to the caller.
 */
#include "ui/main/windowfactory.h"

#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "settings/helppages.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/compoundeditor.h"
#include "ui/dialogs/frmabout.h"
#include "ui/dialogs/frmcommonoptions.h"
#include "ui/dialogs/frmdeleteconfirmation.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frmeditoroptions.h"
#include "ui/dialogs/frmenvvars.h"
#include "ui/dialogs/frmexception.h"
#include "ui/dialogs/frmexportchooseformat.h"
#include "ui/dialogs/frmhelp.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminformationonparam.h"
#include "ui/dialogs/frminsertcommand.h"
#include "ui/dialogs/frmlang.h"
#include "ui/dialogs/frmnew.h"
#include "ui/dialogs/frmsendbugreport.h"
#include "ui/dialogs/frmupdate.h"
#include "ui/main/findreplace.h"
#include "ui/main/printpreview.h"
#include "ui/wizards/frmbackupwizard.h"
#include "ui/wizards/frmcompile.h"
#include "ui/wizards/sourcechooser.h"

TQVXWindowFactory::TQVXWindowFactory(QWidget *mainWindow, Services s)
    : m_mainWindow(mainWindow), m_catalogue(s.Catalogue), m_localizer(s.Localizer), m_prompts(s.Prompts) {
    Add(TQVXWindowRole::FindText, new TfrmFindText(s.Prompts, mainWindow));
    Add(TQVXWindowRole::ReplaceText, new TfrmReplaceText(s.Prompts, mainWindow));
    auto *parameters = new TfrmEditCommandParameters(s.Options, s.Prompts, mainWindow);
    auto *commandInformation = new TfrmInformationOnCommand(s.Options, s.Prompts, mainWindow);
    auto *paramInformation = new TfrmInformationOnParam(s.Options, s.Prompts, mainWindow);
    // The parameter editor gets the two information windows it opens, so these must exist before
    // it is used.
    parameters->SetInformationWindows(commandInformation, paramInformation);
    parameters->SetCommands(&s.Catalogue.Commands());
    Add(TQVXWindowRole::EditCommandParameters, parameters);
    Add(TQVXWindowRole::InformationOnParam, paramInformation);
    Add(TQVXWindowRole::InformationOnCommand, commandInformation);
    auto *chooser = new TfrmInsertCommand(s.Catalogue, s.Options, s.Prompts, mainWindow);
    Add(TQVXWindowRole::InsertCommand, chooser);
    // The insert-command window makes its own search dialog; it is registered here under its own
    // role without being made a second time.
    Add(TQVXWindowRole::SearchCommand, chooser->SearchDialog());
    Add(TQVXWindowRole::CommonOptions, new TfrmCommonOptions(s.Options, s.Prompts, mainWindow));
    Add(TQVXWindowRole::EnvVars, new TfrmEnvVars(s.Prompts, mainWindow));
    Add(TQVXWindowRole::New, new TfrmNew(s.Prompts, s.AppDir + QStringLiteral("/Templates"), mainWindow));
    Add(TQVXWindowRole::ExportChooseFormat, new TfrmExportChooseFormat(s.Prompts, mainWindow));
    // This call sits after the CommonOptions dialog is made, as the header's order requires.
    s.Options.ReadAll();
    auto *lang = new TfrmLang(s.Catalogue, s.Localizer, s.Prompts, s.AppDir, s.InterfaceLanguage, mainWindow);
    // The signal is forwarded, so callers connect to the factory rather than to the language
    // window.
    connect(lang, &TfrmLang::CommandSetsApplied, this, &TQVXWindowFactory::CommandSetsApplied);
    Add(TQVXWindowRole::Language, lang);
    Add(TQVXWindowRole::About, new TfrmAbout(s.Localizer, s.Prompts, mainWindow));
    Add(TQVXWindowRole::SendBugReport, new TfrmSendBugReport(s.Prompts, mainWindow));
    Add(TQVXWindowRole::EditorOptions, new TfrmEditorOptionsDialog(s.Prompts, QString(), mainWindow));
    // The wizards share one source chooser, made before them.
    auto *sourceChooser = new TfrmChooseSourceTypeToAdd(s.Prompts, mainWindow);
    Add(TQVXWindowRole::ChooseSourceTypeToAdd, sourceChooser);
    Add(TQVXWindowRole::BackupWizard, new TfrmBackupWizard(s.Prompts, *sourceChooser, &s.Options, mainWindow));
    Add(TQVXWindowRole::Compile, new TfrmCompile(*sourceChooser, s.Options, s.Prompts, s.AppDir, mainWindow));
    Add(TQVXWindowRole::Help, new TfrmHelp(s.Localizer, s.Prompts, HelpFolder(s.AppDir), mainWindow));
    // Windows() yields role order, not making order, so registration follows the enum.
    for (TQVXDialog *window : Windows())
        m_localizer.RegisterWindow(window);
}

TQVXWindowFactory::~TQVXWindowFactory() {
    // Reverse making order puts the language window's destruction before the options dialog's, as
    // the header describes. A window already destroyed by its parent gives a null QPointer, and
    // deleting null does nothing.
    for (auto it = m_windows.crbegin(); it != m_windows.crend(); ++it)
        delete it->second.data();
}

void TQVXWindowFactory::Add(TQVXWindowRole role, TQVXDialog *window) { m_windows.append({role, window}); }

TQVXDialog *TQVXWindowFactory::Window(TQVXWindowRole role) const {
    // A linear search that returns the first entry for the role. The result is null for a role
    // never added or for a window that is gone.
    for (const auto &[r, window] : m_windows)
        if (r == role) return window;
    return nullptr;
}

QList<TQVXDialog *> TQVXWindowFactory::Windows() const {
    QList<TQVXDialog *> windows;
    // Count is not a role, so the loop stops before it; destroyed windows are skipped.
    for (int role = 0; role < static_cast<int>(TQVXWindowRole::Count); ++role)
        if (TQVXDialog *window = Window(static_cast<TQVXWindowRole>(role))) windows.append(window);
    return windows;
}

std::unique_ptr<TQVXCompoundEditor> TQVXWindowFactory::MakeCompoundEditor(const TQVXOperator &op) const {
    const TQVXCompoundServices services{
        m_prompts,
        m_catalogue.Commands(),
        qobject_cast<TfrmInsertCommand *>(Window(TQVXWindowRole::InsertCommand)),
        qobject_cast<TfrmEditCommandParameters *>(Window(TQVXWindowRole::EditCommandParameters)),
        &m_localizer.File(),
        qobject_cast<TfrmInformationOnCommand *>(Window(TQVXWindowRole::InformationOnCommand))};
    return ::MakeCompoundEditor(services, op, m_mainWindow);
}

template <class Window> std::unique_ptr<Window> TQVXWindowFactory::MakeTranslated() const {
    // Every window made through this template must take the prompts and a parent widget in its
    // constructor.
    auto window = std::make_unique<Window>(m_prompts, m_mainWindow);
    TranslateWindow(window.get(), m_localizer.File());
    return window;
}

std::unique_ptr<TfrmDeleteConfirmation> TQVXWindowFactory::MakeDeleteConfirmation() const {
    return MakeTranslated<TfrmDeleteConfirmation>();
}

std::unique_ptr<TfrmException> TQVXWindowFactory::MakeException() const { return MakeTranslated<TfrmException>(); }

std::unique_ptr<TfrmUpdateAvailable> TQVXWindowFactory::MakeUpdateAvailable() const {
    return MakeTranslated<TfrmUpdateAvailable>();
}

std::unique_ptr<TfrmUpdate> TQVXWindowFactory::MakeUpdateProgress() const { return MakeTranslated<TfrmUpdate>(); }

std::unique_ptr<TTestPrintPreviewDlg> TQVXWindowFactory::MakePrintPreview(TQVXScriptPrinter &printer,
                                                                          QsciScintilla &printEditor,
                                                                          std::function<void()> printWhole) const {
    auto preview =
        std::make_unique<TTestPrintPreviewDlg>(m_prompts, printer, printEditor, std::move(printWhole), m_mainWindow);
    TranslateWindow(preview.get(), m_localizer.File());
    return preview;
}
