#include "ui/dialogs/frmcommonoptions.h"

#include "settings/commonoptions.h"
#include "ui/common/dialogparts.h"
#include "prompts/prompts.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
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

QCheckBox *Check(const char *name, const char *caption, QWidget *parent) {
    return Named<QCheckBox>(name, QString::fromUtf8(caption), parent);
}

QSpinBox *RangedSpin(const char *name, const char *optionKey, QWidget *parent) {
    auto *spin = Named<QSpinBox>(name, parent);
    const TQVXOptionDef *def = FindOptionDef(optionKey);
    spin->setRange(def->Min, def->Max);
    spin->setMinimumWidth(90);
    return spin;
}

// A group of radio buttons whose ids are the option's values.
QGroupBox *RadioGroup(const char *name, const char *caption, QButtonGroup *group,
                      std::initializer_list<std::tuple<int, const char *, const char *>> buttons, QWidget *parent) {
    auto *box = Named<QGroupBox>(name, QString::fromUtf8(caption), parent);
    auto *layout = new QVBoxLayout(box);
    for (const auto &[value, buttonName, buttonCaption] : buttons) {
        auto *rb = Named<QRadioButton>(buttonName, QString::fromUtf8(buttonCaption), box);
        group->addButton(rb, value);
        layout->addWidget(rb);
    }
    return box;
}

void CheckValue(QButtonGroup *group, int value) {
    // With exclusive buttons one cannot uncheck them all; a value without a button checks none.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(group->id(b) == value);
    group->setExclusive(true);
}

int CheckedValue(const QButtonGroup *group, int current) {
    const int id = group->checkedId();
    return id < 0 ? current : id;
}

QHBoxLayout *Row(std::initializer_list<QWidget *> widgets) {
    auto *row = new QHBoxLayout;
    for (QWidget *w : widgets)
        row->addWidget(w);
    row->addStretch(1);
    return row;
}

} // namespace

TfrmCommonOptions::TfrmCommonOptions(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent)
    : QDialog(parent), m_options(options), m_prompts(prompts) {
    setObjectName(QStringLiteral("frmCommonOptions"));
    setWindowTitle(QStringLiteral("Common Options"));

    PageControl1 = Named<QTabWidget>("PageControl1", this);
    auto *appearance = Named<QWidget>("tsAppearance");
    auto *behavior = Named<QWidget>("tsBehavior");
    auto *misc = Named<QWidget>("tsMiscellaneous");
    PageControl1->addTab(appearance, QStringLiteral("Appearance"));
    PageControl1->addTab(behavior, QStringLiteral("Behavior"));
    PageControl1->addTab(misc, QStringLiteral("Miscellaneous"));
    BuildAppearance(appearance);
    BuildBehavior(behavior);
    BuildMiscellaneous(misc);

    const TQVXDialogButtons buttons = AddDialogButtons(this, PageControl1);
    connect(buttons.Help, &QPushButton::clicked, this, &TfrmCommonOptions::Help);

    for (QCheckBox *c : {chkSaveOutputToFile, chkAutoSave, chkBackup})
        connect(c, &QCheckBox::toggled, this, &TfrmCommonOptions::UpdateEnabling);
    connect(btnExecutionOutputFile, &QToolButton::clicked, this, &TfrmCommonOptions::ChooseOutputFile);
    LoadControls();
}

TfrmCommonOptions::~TfrmCommonOptions() { m_options.WriteAll(); }

void TfrmCommonOptions::BuildAppearance(QWidget *page) {
    chkAddCommentsInProMode =
        Check("chkAddCommentsInProMode", "Add comments to new command in professional mode", page);
    chkHighlightRequiredParams =
        Check("chkHighlightRequiredParams", "Highlight required parameters (simple mode)", page);
    chkShowNews = Check("chkShowNews", "Show news on start", page);
    chkDisplayEmptyLines = Check("chkDisplayEmptyLines", "Display empty lines in simple mode", page);
    chkAutoLoadLastOpenedFile = Check("chkAutoLoadLastOpenedFile", "Load last opened files on start", page);
    chkNamesInsteadOfDescrs =
        Check("chkNamesInsteadOfDescrs", "Display command names instead of descriptions in 'Add Command' dialog", page);
    m_defaultView = new QButtonGroup(this);
    QGroupBox *view = RadioGroup("gbDefaultView", "Default View of  New Opening Tabs", m_defaultView,
                                 {{1, "rbSimple", "Simple mode"}, {2, "rbPro", "Professional mode"}}, page);

    auto *layout = new QVBoxLayout(page);
    for (QWidget *w : std::initializer_list<QWidget *>{chkAddCommentsInProMode, chkHighlightRequiredParams, chkShowNews,
                                                       chkDisplayEmptyLines, chkAutoLoadLastOpenedFile,
                                                       chkNamesInsteadOfDescrs, view})
        layout->addWidget(w);
    layout->addStretch(1);
}

void TfrmCommonOptions::BuildBehavior(QWidget *page) {
    chkLoadCommandXMLFilesOfNewerFormat =
        Check("chkLoadCommandXMLFilesOfNewerFormat", "Load command XML files of newer format", page);
    auto *lblUndoListCapacity = Named<QLabel>("lblUndoListCapacity", QStringLiteral("Undo list capacity"), page);
    edtUndoListCapacity = RangedSpin("edtUndoListCapacity", "optUndoListCapacity", page);
    auto *lblUndoListCapacityUnit = Named<QLabel>("lblUndoListCapacityUnit", QStringLiteral("items"), page);
    auto *lblUndoStoringDelay =
        Named<QLabel>("lblUndoStoringDelay", QStringLiteral("Undo storing delay (professional mode):"), page);
    edtUndoStoringDelay = RangedSpin("edtUndoStoringDelay", "frmMain.tmrUndo1.Interval", page);
    auto *lblUndoStoringDelayUnit = Named<QLabel>("lblUndoStoringDelayUnit", QStringLiteral("milliseconds"), page);
    lblUndoListCapacity->setBuddy(edtUndoListCapacity);
    lblUndoStoringDelay->setBuddy(edtUndoStoringDelay);

    m_checkPatterns = new QButtonGroup(this);
    QGroupBox *patterns =
        RadioGroup("gbCheckPatterns", "Check for Matching Patterns (Simple Mode)", m_checkPatterns,
                   {{0, "rbStrickt", "Strickt"}, {1, "rbTolerant", "Tolerant"}, {2, "rbSkip", "Skip"}}, page);

    chkSaveOutputToFile = Check("chkSaveOutputToFile", "Save execution output to file", page);
    edtExecutionOutputFile = Named<QLineEdit>("edtExecutionOutputFile", page);
    btnExecutionOutputFile = Named<QToolButton>("btnExecutionOutputFile", page);
    btnExecutionOutputFile->setText(QStringLiteral("..."));
    chkAutoSave = Check("chkAutoSave", "Automatically save editing file", page);
    auto *lblAutoSaveTime = Named<QLabel>("lblAutoSaveTime", QStringLiteral("Saving time interval (seconds)"), page);
    edtAutoSaveTime = RangedSpin("edtAutoSaveTime", "optAutoSaveTime", page);
    lblAutoSaveTime->setBuddy(edtAutoSaveTime);
    chkBackup = Check("chkBackup", "Make backup of each saving script", page);
    auto *lblBackupSuffix = Named<QLabel>("lblBackupSuffix", QStringLiteral("Backup file suffix"), page);
    edtBackupSuffix = Named<QLineEdit>("edtBackupSuffix", page);
    lblBackupSuffix->setBuddy(edtBackupSuffix);
    chkDeleteCommandConfirmationShow = Check("chkDeleteCommandConfirmationShow",
                                             "Show confirmation dialog when deleting command in Simple mode", page);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(chkLoadCommandXMLFilesOfNewerFormat);
    layout->addLayout(Row({lblUndoListCapacity, edtUndoListCapacity, lblUndoListCapacityUnit}));
    layout->addLayout(Row({lblUndoStoringDelay, edtUndoStoringDelay, lblUndoStoringDelayUnit}));
    layout->addWidget(patterns);
    layout->addWidget(chkSaveOutputToFile);
    auto *fileRow = new QHBoxLayout;
    fileRow->addSpacing(20);
    fileRow->addWidget(edtExecutionOutputFile, 1);
    fileRow->addWidget(btnExecutionOutputFile);
    layout->addLayout(fileRow);
    layout->addWidget(chkAutoSave);
    auto *saveRow = Row({lblAutoSaveTime, edtAutoSaveTime});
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
    chkEnableAutomaticUpdates = Check("chkEnableAutomaticUpdates", "Enable automatic updates", page);
    m_searchEngine = new QButtonGroup(this);
    QGroupBox *engines = RadioGroup("gbSearchEngine", "Search Engine to Find Information on Commands", m_searchEngine,
                                    {{0, "rbGoogle", "Google"}, {1, "rbYahoo", "Yahoo"}, {2, "rbMSN", "Bing"}}, page);
    chkAutoAddCopyright = Check("chkAutoAddCopyright", "Add copyright message to each new script", page);
    mCopyright = Named<QPlainTextEdit>("mCopyright", page);
    mCopyright->setTabChangesFocus(true);

    auto *codePages = Named<QGroupBox>("gbCodePages", QStringLiteral("Code Pages of Convert to DOS and Convert to Windows"), page);
    // Any code page the system knows may be typed; the conversion says so when it does not know one.
    edtAnsiCodePage = RangedSpin("edtAnsiCodePage", "optAnsiCodePage", codePages);
    edtOemCodePage = RangedSpin("edtOemCodePage", "optOemCodePage", codePages);
    auto *lblAnsiCodePage = Named<QLabel>("lblAnsiCodePage", QStringLiteral("Windows (ANSI) code page:"), codePages);
    auto *lblOemCodePage = Named<QLabel>("lblOemCodePage", QStringLiteral("DOS (OEM) code page:"), codePages);
    lblAnsiCodePage->setBuddy(edtAnsiCodePage);
    lblOemCodePage->setBuddy(edtOemCodePage);
    auto *codePageLayout = new QFormLayout(codePages);
    codePageLayout->addRow(lblAnsiCodePage, edtAnsiCodePage);
    codePageLayout->addRow(lblOemCodePage, edtOemCodePage);

    auto *layout = new QVBoxLayout(page);
    layout->addWidget(chkEnableAutomaticUpdates);
    layout->addWidget(engines);
    layout->addWidget(codePages);
    layout->addWidget(chkAutoAddCopyright);
    layout->addWidget(mCopyright, 1);
}

void TfrmCommonOptions::LoadControls() {
    const TQVXCommonOptions &o = m_options.Values();
    chkAddCommentsInProMode->setChecked(o.optAddCommandDescription);
    chkHighlightRequiredParams->setChecked(o.optHighlightRequiredParameters);
    chkShowNews->setChecked(o.optShowNewsOnStart);
    chkDisplayEmptyLines->setChecked(o.optDisplayEmptyLines);
    chkAutoLoadLastOpenedFile->setChecked(o.optAutoLoadLastOpenedFile);
    chkNamesInsteadOfDescrs->setChecked(o.optNamesInsteadOfDescrs);
    CheckValue(m_defaultView, o.optAutoStartMode);

    chkLoadCommandXMLFilesOfNewerFormat->setChecked(o.optLoadEvenNewerXMLFiles);
    edtUndoListCapacity->setValue(o.optUndoListCapacity);
    edtUndoStoringDelay->setValue(o.frmMain_tmrUndo1_Interval);
    CheckValue(m_checkPatterns, o.optCheckForMatchingPatterns);
    chkSaveOutputToFile->setChecked(o.optSaveExecutionOutputToFile);
    edtExecutionOutputFile->setText(o.optExecutionOutputFileName);
    chkAutoSave->setChecked(o.optAutoSave);
    edtAutoSaveTime->setValue(o.optAutoSaveTime);
    chkBackup->setChecked(o.optBackup);
    edtBackupSuffix->setText(o.optBackupSuffix);
    chkDeleteCommandConfirmationShow->setChecked(o.optShowDeleteCommandConfirmation);

    chkEnableAutomaticUpdates->setChecked(o.optPerformAutomaticUpdate);
    CheckValue(m_searchEngine, o.optUsedSearchEngine);
    chkAutoAddCopyright->setChecked(o.optAutoAddCopyright);
    QString copyright = o.optCopyright;
    copyright.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    mCopyright->setPlainText(copyright);
    edtAnsiCodePage->setValue(o.optAnsiCodePage);
    edtOemCodePage->setValue(o.optOemCodePage);
    UpdateEnabling();
}

void TfrmCommonOptions::accept() {
    TQVXCommonOptions o = m_options.Values();
    o.optAddCommandDescription = chkAddCommentsInProMode->isChecked();
    o.optHighlightRequiredParameters = chkHighlightRequiredParams->isChecked();
    o.optShowNewsOnStart = chkShowNews->isChecked();
    o.optDisplayEmptyLines = chkDisplayEmptyLines->isChecked();
    o.optAutoLoadLastOpenedFile = chkAutoLoadLastOpenedFile->isChecked();
    o.optNamesInsteadOfDescrs = chkNamesInsteadOfDescrs->isChecked();
    o.optAutoStartMode = CheckedValue(m_defaultView, o.optAutoStartMode);

    o.optLoadEvenNewerXMLFiles = chkLoadCommandXMLFilesOfNewerFormat->isChecked();
    edtUndoListCapacity->interpretText();
    edtUndoStoringDelay->interpretText();
    edtAutoSaveTime->interpretText();
    o.optUndoListCapacity = edtUndoListCapacity->value();
    o.frmMain_tmrUndo1_Interval = edtUndoStoringDelay->value();
    o.optCheckForMatchingPatterns = CheckedValue(m_checkPatterns, o.optCheckForMatchingPatterns);
    o.optSaveExecutionOutputToFile = chkSaveOutputToFile->isChecked();
    o.optExecutionOutputFileName = edtExecutionOutputFile->text();
    o.optAutoSave = chkAutoSave->isChecked();
    o.optAutoSaveTime = edtAutoSaveTime->value();
    o.optBackup = chkBackup->isChecked();
    o.optBackupSuffix = edtBackupSuffix->text();
    o.optShowDeleteCommandConfirmation = chkDeleteCommandConfirmationShow->isChecked();

    o.optPerformAutomaticUpdate = chkEnableAutomaticUpdates->isChecked();
    o.optUsedSearchEngine = CheckedValue(m_searchEngine, o.optUsedSearchEngine);
    o.optAutoAddCopyright = chkAutoAddCopyright->isChecked();
    QString copyright = mCopyright->toPlainText();
    copyright.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    o.optCopyright = copyright;
    edtAnsiCodePage->interpretText();
    edtOemCodePage->interpretText();
    o.optAnsiCodePage = edtAnsiCodePage->value();
    o.optOemCodePage = edtOemCodePage->value();

    m_options.SetValues(o);
    QDialog::accept();
    if (!m_options.WriteAll())
        m_prompts.Warning(QStringLiteral("The options could not be saved to \"%1\". They apply until "
                                                         "Quivex ends.")
                                              .arg(TQVXOptions::StoreLocation()));
}

void TfrmCommonOptions::showEvent(QShowEvent *event) {
    // The options in memory hold everything read at start plus what the program
    // changed since, so they, not the store, fill the controls.
    LoadControls();
    QDialog::showEvent(event);
}

void TfrmCommonOptions::UpdateEnabling() {
    edtExecutionOutputFile->setEnabled(chkSaveOutputToFile->isChecked());
    btnExecutionOutputFile->setEnabled(chkSaveOutputToFile->isChecked());
    edtAutoSaveTime->setEnabled(chkAutoSave->isChecked());
    edtBackupSuffix->setEnabled(chkBackup->isChecked());
}

void TfrmCommonOptions::ChooseOutputFile() {
    TQVXFileDialogRequest request;
    request.Filter = QStringLiteral("LOG files (*.log)|*.log|Text files (*.txt)|*.txt|All files (*.*)|*.*");
    request.DefaultSuffix = QStringLiteral("log");
    request.InitialPath = edtExecutionOutputFile->text();
    if (const auto file = m_prompts.SaveFileName(request)) edtExecutionOutputFile->setText(*file);
}

void TfrmCommonOptions::Help() { m_prompts.ShowHelp(QStringLiteral("CommonOptions")); }

void TfrmCommonOptions::keyPressEvent(QKeyEvent *event) {
    if (event->key() == Qt::Key_F1 || event->key() == Qt::Key_Help) {
        Help();
        return;
    }
    QDialog::keyPressEvent(event);
}
