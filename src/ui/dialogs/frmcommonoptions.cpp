/*
 * Lays out the Common Options dialog on three tabs of named controls, then hands them to a
 * TQVXOptionControls built from the common option table. That object loads the controls from a
 * TQVXCommonOptions value and stores them back into one. Showing the dialog reloads the controls
 * from the options in memory. Apply stores the controls into a copy of those values and sets it
 * back. When the dialog is accepted, the options are written to their store, with a warning if
 * that fails; the destructor writes everything once more. The anonymous-namespace helpers only
 * create named widgets and rows.
 */
#include "ui/dialogs/frmcommonoptions.h"

#include "prompts/prompts.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/optioncontrols.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The caption arrives as UTF-8 text and is converted here, so callers pass plain literals.
QCheckBox *Check(const char *name, const char *caption, QWidget *parent) {
    return Named<QCheckBox>(name, QString::fromUtf8(caption), parent);
}

// Its range comes from the option's row.
QSpinBox *Spin(const char *name, QWidget *parent) {
    // Only the width is set; value and range stay at QSpinBox's defaults until the controls are
    // loaded.
    auto *spin = Named<QSpinBox>(name, parent);
    spin->setMinimumWidth(90);
    return spin;
}

// A group of radio buttons for a choice: the button group inside it has the option's values as ids.
QGroupBox *RadioGroup(const char *name, const char *caption,
                      std::initializer_list<std::tuple<int, const char *, const char *>> buttons, QWidget *parent) {
    auto *box = Named<QGroupBox>(name, QString::fromUtf8(caption), parent);
    // The group is owned by the box and deleted with it. It makes the radio buttons exclusive, and
    // its checkedId() gives the option's value directly; for example, rbPro checked gives 2.
    auto *group = new QButtonGroup(box);
    auto *layout = new QVBoxLayout(box);
    for (const auto &[value, buttonName, buttonCaption] : buttons) {
        auto *rb = Named<QRadioButton>(buttonName, QString::fromUtf8(buttonCaption), box);
        group->addButton(rb, value);
        layout->addWidget(rb);
    }
    return box;
}

// Packs the widgets left to right and ends with a stretch, so they keep their natural width at the
// left of the page.
QHBoxLayout *Row(std::initializer_list<QWidget *> widgets) {
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

} // namespace

TfrmCommonOptions::TfrmCommonOptions(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("CommonOptions"), parent), m_options(options) {
    setObjectName(QStringLiteral("frmCommonOptions"));
    setWindowTitle(QStringLiteral("Common Options"));

    auto *pages = Named<QTabWidget>("PageControl1", this);
    auto *appearance = Named<QWidget>("tsAppearance");
    auto *behavior = Named<QWidget>("tsBehavior");
    auto *misc = Named<QWidget>("tsMiscellaneous");
    pages->addTab(appearance, QStringLiteral("Appearance"));
    pages->addTab(behavior, QStringLiteral("Behavior"));
    pages->addTab(misc, QStringLiteral("Miscellaneous"));
    // The pages are filled before m_controls is created below, so every named control already
    // exists when the table's rows are matched to it.
    BuildAppearance(appearance);
    BuildBehavior(behavior);
    BuildMiscellaneous(misc);
    SetContent(pages);

    // Must follow the three builders. LoadControls right after it gives the controls their first
    // values, even before the dialog is shown.
    m_controls = new TQVXOptionControls<TQVXCommonOptions>(this, CommonOptionTable());
    // The options are written after the dialog has closed, so a failure is reported over the main window.
    connect(this, &QDialog::accepted, this, &TfrmCommonOptions::WriteOptions);
    LoadControls();
}

// WriteAll runs here whether the dialog was accepted, cancelled or never shown. Its result is
// ignored; only WriteOptions warns.
TfrmCommonOptions::~TfrmCommonOptions() { m_options.WriteAll(); }

void TfrmCommonOptions::BuildAppearance(QWidget *page) {
    auto *chkAddCommentsInProMode =
        Check("chkAddCommentsInProMode", "Add comments to new command in professional mode", page);
    auto *chkHighlightRequiredParams =
        Check("chkHighlightRequiredParams", "Highlight required parameters (simple mode)", page);
    auto *chkShowNews = Check("chkShowNews", "Show news on start", page);
    auto *chkDisplayEmptyLines = Check("chkDisplayEmptyLines", "Display empty lines in simple mode", page);
    auto *chkAutoLoadLastOpenedFile = Check("chkAutoLoadLastOpenedFile", "Load last opened files on start", page);
    auto *chkNamesInsteadOfDescrs =
        Check("chkNamesInsteadOfDescrs", "Display command names instead of descriptions in 'Add Command' dialog", page);
    // The ids 0, 1 and 2 are the stored values of the choice, in button order.
    QGroupBox *view = RadioGroup("gbDefaultView", "Default View of New Opening Tabs",
                                 {{0, "rbActiveTab", "Same as the active tab"},
                                  {1, "rbSimple", "Simple mode"},
                                  {2, "rbPro", "Professional mode"}},
                                 page);

    auto *layout = new QVBoxLayout(page);
    // The order of this list is the order of the widgets on the page.
    for (QWidget *w : std::initializer_list<QWidget *>{chkAddCommentsInProMode, chkHighlightRequiredParams, chkShowNews,
                                                       chkDisplayEmptyLines, chkAutoLoadLastOpenedFile,
                                                       chkNamesInsteadOfDescrs, view})
        layout->addWidget(w);
    layout->addStretch(1);
}

void TfrmCommonOptions::BuildBehavior(QWidget *page) {
    auto *chkLoadCommandXMLFilesOfNewerFormat =
        Check("chkLoadCommandXMLFilesOfNewerFormat", "Load command XML files of newer format", page);
    auto *lblUndoListCapacity = Named<QLabel>("lblUndoListCapacity", QStringLiteral("Undo list capacity"), page);
    auto *edtUndoListCapacity = Spin("edtUndoListCapacity", page);
    auto *lblUndoListCapacityUnit = Named<QLabel>("lblUndoListCapacityUnit", QStringLiteral("items"), page);
    auto *lblUndoStoringDelay =
        Named<QLabel>("lblUndoStoringDelay", QStringLiteral("Undo storing delay (professional mode):"), page);
    auto *edtUndoStoringDelay = Spin("edtUndoStoringDelay", page);
    auto *lblUndoStoringDelayUnit = Named<QLabel>("lblUndoStoringDelayUnit", QStringLiteral("milliseconds"), page);
    lblUndoListCapacity->setBuddy(edtUndoListCapacity);
    lblUndoStoringDelay->setBuddy(edtUndoStoringDelay);

    // As with the default view, each id is the stored value: 0 Strict, 1 Tolerant, 2 Skip.
    QGroupBox *patterns =
        RadioGroup("gbCheckPatterns", "Check for Matching Patterns (Simple Mode)",
                   {{0, "rbStrickt", "Strict"}, {1, "rbTolerant", "Tolerant"}, {2, "rbSkip", "Skip"}}, page);

    auto *chkSaveOutputToFile = Check("chkSaveOutputToFile", "Save execution output to file", page);
    // Kept as a member because ChooseOutputFile reads and sets it after construction.
    edtExecutionOutputFile = Named<QLineEdit>("edtExecutionOutputFile", page);
    auto *btnExecutionOutputFile = Named<QToolButton>("btnExecutionOutputFile", page);
    btnExecutionOutputFile->setText(QStringLiteral("..."));
    // The button belongs to the file edit, so the edit's enabler enables both.
    EnableWith(btnExecutionOutputFile, edtExecutionOutputFile);
    connect(btnExecutionOutputFile, &QToolButton::clicked, this, &TfrmCommonOptions::ChooseOutputFile);
    auto *lblExecutionOutputFile =
        Named<QLabel>("lblExecutionOutputFile",
                      QStringLiteral("A relative path is taken from the script's folder (the documents folder for a "
                                     "script without a file)."),
                      page);
    lblExecutionOutputFile->setWordWrap(true);
    lblExecutionOutputFile->setBuddy(edtExecutionOutputFile);
    // The note greys out together with the edit, so it never describes a disabled field as active.
    EnableWith(lblExecutionOutputFile, edtExecutionOutputFile);
    auto *chkAutoSave = Check("chkAutoSave", "Automatically save editing file", page);
    auto *lblAutoSaveTime = Named<QLabel>("lblAutoSaveTime", QStringLiteral("Saving time interval (seconds)"), page);
    auto *edtAutoSaveTime = Spin("edtAutoSaveTime", page);
    lblAutoSaveTime->setBuddy(edtAutoSaveTime);
    auto *chkBackup = Check("chkBackup", "Make backup of each saving script", page);
    auto *lblBackupSuffix = Named<QLabel>("lblBackupSuffix", QStringLiteral("Backup file suffix"), page);
    auto *edtBackupSuffix = Named<QLineEdit>("edtBackupSuffix", page);
    lblBackupSuffix->setBuddy(edtBackupSuffix);
    auto *chkDeleteCommandConfirmationShow = Check(
        "chkDeleteCommandConfirmationShow", "Show confirmation dialog when deleting command in Simple mode", page);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(chkLoadCommandXMLFilesOfNewerFormat);
    layout->addLayout(Row({lblUndoListCapacity, edtUndoListCapacity, lblUndoListCapacityUnit}));
    layout->addLayout(Row({lblUndoStoringDelay, edtUndoStoringDelay, lblUndoStoringDelayUnit}));
    layout->addWidget(patterns);
    layout->addWidget(chkSaveOutputToFile);
    // The file row is indented by 20 pixels under its check box, and the edit takes all the spare
    // width (stretch 1).
    auto *fileRow = new QHBoxLayout;
    fileRow->addSpacing(20);
    fileRow->addWidget(edtExecutionOutputFile, 1);
    fileRow->addWidget(btnExecutionOutputFile);
    layout->addLayout(fileRow);
    auto *fileNoteRow = new QHBoxLayout;
    fileNoteRow->addSpacing(20);
    fileNoteRow->addWidget(lblExecutionOutputFile, 1);
    layout->addLayout(fileNoteRow);
    layout->addWidget(chkAutoSave);
    auto *saveRow = Row({lblAutoSaveTime, edtAutoSaveTime});
    // Inserting at index 0 puts the 20-pixel indent before the label, matching the indented file
    // rows above.
    saveRow->insertSpacing(0, 20);
    layout->addLayout(saveRow);
    layout->addWidget(chkBackup);
    auto *backupRow = Row({lblBackupSuffix, edtBackupSuffix});
    backupRow->insertSpacing(0, 20);
    layout->addLayout(backupRow);
    layout->addWidget(chkDeleteCommandConfirmationShow);
    layout->addStretch(1);
}

void TfrmCommonOptions::BuildMiscellaneous(QWidget *page) {
    auto *chkEnableAutomaticUpdates = Check("chkEnableAutomaticUpdates", "Enable automatic updates", page);
    QGroupBox *engines = RadioGroup("gbSearchEngine", "Search Engine to Find Information on Commands",
                                    {{0, "rbGoogle", "Google"}, {1, "rbYahoo", "Yahoo"}, {2, "rbMSN", "Bing"}}, page);
    auto *chkAutoAddCopyright = Check("chkAutoAddCopyright", "Add copyright message to each new script", page);
    auto *mCopyright = Named<QPlainTextEdit>("mCopyright", page);
    mCopyright->setTabChangesFocus(true);

    auto *codePages =
        Named<QGroupBox>("gbCodePages", QStringLiteral("Code Pages of Convert to DOS and Convert to Windows"), page);
    // Any code page the system knows may be typed; the conversion says so when it does not know one.
    auto *edtAnsiCodePage = Spin("edtAnsiCodePage", codePages);
    auto *edtOemCodePage = Spin("edtOemCodePage", codePages);
    auto *lblAnsiCodePage = Named<QLabel>("lblAnsiCodePage", QStringLiteral("Windows (ANSI) code page:"), codePages);
    auto *lblOemCodePage = Named<QLabel>("lblOemCodePage", QStringLiteral("DOS (OEM) code page:"), codePages);
    lblAnsiCodePage->setBuddy(edtAnsiCodePage);
    lblOemCodePage->setBuddy(edtOemCodePage);
    // Each form row pairs a label with its spin box; the labels' buddies point to the same boxes.
    auto *codePageLayout = new QFormLayout(codePages);
    codePageLayout->addRow(lblAnsiCodePage, edtAnsiCodePage);
    codePageLayout->addRow(lblOemCodePage, edtOemCodePage);

    // How scripts run: the interpreter's command line and the terminal for windows of their own.
    auto *execution = Named<QGroupBox>("gbExecution", QStringLiteral("Running Scripts"), page);
    auto *edtInterpreter = Named<QLineEdit>("edtInterpreter", execution);
    auto *edtTerminal = Named<QLineEdit>("edtTerminal", execution);
    // The placeholder is only a hint shown while the field is empty; it is not stored as a value.
    edtTerminal->setPlaceholderText(QStringLiteral("x-terminal-emulator -e"));
    auto *lblInterpreter = Named<QLabel>("lblInterpreter", QStringLiteral("Command interpreter:"), execution);
    auto *lblTerminal = Named<QLabel>("lblTerminal", QStringLiteral("Terminal (empty: the system's):"), execution);
    lblInterpreter->setBuddy(edtInterpreter);
    lblTerminal->setBuddy(edtTerminal);
    auto *executionLayout = new QFormLayout(execution);
    executionLayout->addRow(lblInterpreter, edtInterpreter);
    executionLayout->addRow(lblTerminal, edtTerminal);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(chkEnableAutomaticUpdates);
    layout->addWidget(engines);
    layout->addWidget(codePages);
    layout->addWidget(execution);
    layout->addWidget(chkAutoAddCopyright);
    layout->addWidget(mCopyright, 1);
}

// Reads the values held in memory, not the store.
void TfrmCommonOptions::LoadControls() { m_controls->Load(m_options.Values()); }

// Starts from a copy of all current values, so any field Store leaves untouched keeps its value
// when SetValues replaces the whole set.
void TfrmCommonOptions::Apply() {
    TQVXCommonOptions o = m_options.Values();
    m_controls->Store(o);
    m_options.SetValues(o);
}

void TfrmCommonOptions::WriteOptions() {
    // A false result from WriteAll is reported with the store's location inserted into the
    // message.
    if (!m_options.WriteAll()) Prompts().Warning(Msg(TQVXMsg::Msg_OptionsNotSaved).arg(TQVXOptions::StoreLocation()));
}

void TfrmCommonOptions::showEvent(QShowEvent *event) {
    // The options in memory hold everything read at start plus what the program
    // changed since, so they, not the store, fill the controls.
    LoadControls();
    // The controls are loaded before the base showEvent, so the first paint already shows the
    // current values.
    QDialog::showEvent(event);
}

// Starts the file dialog from whatever path is typed. Only a chosen file replaces the text;
// cancelling leaves the edit unchanged.
void TfrmCommonOptions::ChooseOutputFile() {
    TQVXFileDialogRequest request;
    request.Filter = Msg(TQVXMsg::Msg_FilterLogFiles);
    request.DefaultSuffix = QStringLiteral("log");
    request.InitialPath = edtExecutionOutputFile->text();
    if (const auto file = Prompts().SaveFileName(request)) edtExecutionOutputFile->setText(*file);
}
