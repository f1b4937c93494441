/*
 * Runs a modal dialog that picks either one or more files or a folder, with an optional file mask,
 * as a source to add. Execute clears the name fields, shows the dialog and reports acceptance.
 * After that, Choice gathers the selection and Validate checks it. The mask state, the radio
 * choice and the last browse folders are read from the XML settings file in the constructor and
 * written back in done, whether the dialog was accepted or not.
 */
#include "ui/wizards/sourcechooser.h"

#include "settings/messages.h"
#include "settings/xmlsettings.h"
#include "ui/common/dialogparts.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Every stored property sits under this prefix. For example, Key("edtMask.Text") yields
// "frmChooseSourceTypeToAdd\edtMask.Text".
const QString Form = QStringLiteral("frmChooseSourceTypeToAdd\\");

QString Key(const char *property) { return Form + QLatin1String(property); }

} // namespace

TfrmChooseSourceTypeToAdd::TfrmChooseSourceTypeToAdd(TQVXPrompts &prompts, QWidget *parent, QString settingsFile)
    : TQVXDialog(prompts, QStringLiteral("ChoosingFilesandFolders"), parent),
      m_settingsFile(settingsFile.isEmpty() ? TQVXXmlSettings::DefaultFilePath() : std::move(settingsFile)) {
    setObjectName(QStringLiteral("frmChooseSourceTypeToAdd"));
    setWindowTitle(QStringLiteral("Choose Source Type to Add"));

    auto *label = Named<QLabel>("lblChooseType", QStringLiteral("Choose type of the source you want to add:"), this);
    rbFiles = Named<QRadioButton>("rbFiles", QStringLiteral("File(s):"), this);
    rbFolders = Named<QRadioButton>("rbFolders", QStringLiteral("Folder(s):"), this);
    edtFileName = Named<QLineEdit>("edtFileName", this);
    btnFileName = Named<QPushButton>("btnFileName", QStringLiteral("..."), this);
    edtDirectory = Named<QLineEdit>("edtDirectory", this);
    btnDirectory = Named<QPushButton>("btnDirectory", QStringLiteral("..."), this);
    chkUseMask = Named<QCheckBox>("chkUseMask", QStringLiteral("Include only files by mask:"), this);
    edtMask = Named<QLineEdit>("edtMask", this);
    // Each browse button is as wide as the "..." text plus 24 pixels of margin.
    for (QPushButton *b : {btnFileName, btnDirectory})
        b->setFixedWidth(b->fontMetrics().horizontalAdvance(QStringLiteral("...")) + 24);
    // Files is the default kind until the stored settings say otherwise.
    rbFiles->setChecked(true);

    connect(rbFiles, &QRadioButton::toggled, this, &TfrmChooseSourceTypeToAdd::UpdateEnabled);
    connect(btnFileName, &QPushButton::clicked, this, &TfrmChooseSourceTypeToAdd::BrowseFiles);
    connect(btnDirectory, &QPushButton::clicked, this, &TfrmChooseSourceTypeToAdd::BrowseFolder);
    // Typing in the file field drops the browsed list, so Choice parses the typed text instead.
    connect(edtFileName, &QLineEdit::textEdited, this, [this] { m_picked.clear(); });
    // The filters let focusing either edit select its radio button; see eventFilter.
    edtFileName->installEventFilter(this);
    edtDirectory->installEventFilter(this);

    auto *grid = new QGridLayout;
    grid->addWidget(rbFiles, 0, 0);
    grid->addWidget(edtFileName, 0, 1);
    grid->addWidget(btnFileName, 0, 2);
    grid->addWidget(rbFolders, 1, 0);
    grid->addWidget(edtDirectory, 1, 1);
    grid->addWidget(btnDirectory, 1, 2);
    grid->addWidget(chkUseMask, 2, 0);
    grid->addWidget(edtMask, 2, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addLayout(grid);
    layout->addStretch(1);
    layout->addLayout(ButtonRow(OK | Cancel));
    setMinimumWidth(640);

    TQVXXmlSettings stored(m_settingsFile);
    stored.Load();
    chkUseMask->setChecked(stored.BoolValue(Key("chkUseMask.Checked"), false));
    edtMask->setText(stored.Value(Key("edtMask.Text")));
    m_fileInitialDir = stored.Value(Key("edtFileName.InitialDir"));
    m_folderInitialDir = stored.Value(Key("edtDirectory.InitialDir"));
    // Folders is applied before files, so if both stored flags are true, files wins. If neither is
    // true, the default from the checked files button stays.
    if (stored.BoolValue(Key("rbFolders.Checked"), false)) rbFolders->setChecked(true);
    if (stored.BoolValue(Key("rbFiles.Checked"), false)) rbFiles->setChecked(true);
    // Called directly because the toggled signal fires only on a change, and the files default may
    // not change at all.
    UpdateEnabled();
}

bool TfrmChooseSourceTypeToAdd::Execute() {
    edtFileName->clear();
    edtDirectory->clear();
    m_picked.clear();
    // Preset to cancelled; done overwrites it from the dialog result, so Execute returns true only
    // for Accepted.
    m_cancelled = true;
    exec();
    return !m_cancelled;
}

TQVXSourceChoice TfrmChooseSourceTypeToAdd::Choice() const {
    TQVXSourceChoice choice;
    choice.Folders = rbFolders->isChecked();
    // Browsed names are used exactly as picked; otherwise the typed text is split into names.
    choice.Files = m_picked.isEmpty() ? SplitFileNames(edtFileName->text()) : m_picked;
    choice.Folder = edtDirectory->text().trimmed();
    choice.UseMask = chkUseMask->isChecked();
    choice.Mask = edtMask->text().trimmed();
    return choice;
}

TQVXValidation TfrmChooseSourceTypeToAdd::Validate() {
    const TQVXSourceChoice choice = Choice();
    // Only emptiness is checked, for whichever kind is selected; whether the folder or the files
    // exist is not tested here.
    if (choice.Folders && choice.Folder.isEmpty()) return {Msg(TQVXMsg::Msg_ChooseFolder), TQVXPromptKind::Error};
    if (!choice.Folders && choice.Files.isEmpty()) return {Msg(TQVXMsg::Msg_ChooseFiles), TQVXPromptKind::Error};
    return {};
}

void TfrmChooseSourceTypeToAdd::done(int result) {
    // Properties are stored on Cancel as well as on OK.
    m_cancelled = result != QDialog::Accepted;
    StoreProperties();
    TQVXDialog::done(result);
}

bool TfrmChooseSourceTypeToAdd::eventFilter(QObject *watched, QEvent *event) {
    // Only the user's focusing chooses the kind, not the focus a window hands out when it opens.
    const auto byUser = [](QEvent *e) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(e)->reason();
        return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
               reason == Qt::ShortcutFocusReason;
    };
    // Only FocusIn is acted on, and every event is still passed to the base filter, so focus
    // handling itself is unchanged.
    if (event->type() == QEvent::FocusIn && byUser(event)) {
        if (watched == edtFileName) rbFiles->setChecked(true);
        if (watched == edtDirectory) rbFolders->setChecked(true);
    }
    return TQVXDialog::eventFilter(watched, event);
}

void TfrmChooseSourceTypeToAdd::UpdateEnabled() {
    const bool folders = rbFolders->isChecked();
    chkUseMask->setEnabled(folders);
    edtMask->setEnabled(folders);
}

void TfrmChooseSourceTypeToAdd::BrowseFiles() {
    rbFiles->setChecked(true);
    TQVXFileDialogRequest request;
    request.Title = Msg(TQVXMsg::Msg_DialogOpen);
    request.Filter = Msg(TQVXMsg::Msg_FilterAllFiles);
    request.InitialPath = m_fileInitialDir;
    const auto files = Prompts().OpenFileNames(request);
    // A missing result or an empty list leaves the field, the picked names and the start folder
    // untouched.
    if (!files || files->isEmpty()) return;
    m_picked.clear();
    for (const QString &f : *files)
        m_picked << QDir::toNativeSeparators(f);
    edtFileName->setText(JoinFileNames(m_picked));
    // The next file browse starts in the folder of the first file picked.
    m_fileInitialDir = QFileInfo(files->front()).absolutePath();
}

void TfrmChooseSourceTypeToAdd::BrowseFolder() {
    rbFolders->setChecked(true);
    const auto folder =
        Prompts().ExistingFolder(Msg(TQVXMsg::Msg_DialogBrowseForFolder),
                                 edtDirectory->text().isEmpty() ? m_folderInitialDir : edtDirectory->text());
    if (!folder || folder->isEmpty()) return;
    edtDirectory->setText(QDir::toNativeSeparators(*folder));
    // The folder is remembered in the form the prompt returned, while the field shows native
    // separators.
    m_folderInitialDir = *folder;
}

void TfrmChooseSourceTypeToAdd::StoreProperties() const {
    TQVXXmlSettings stored(m_settingsFile);
    // Loading first merges the values set below into the file's current contents.
    stored.Load();
    stored.SetBoolValue(Key("chkUseMask.Checked"), chkUseMask->isChecked());
    stored.SetValue(Key("edtMask.Text"), edtMask->text());
    stored.SetValue(Key("edtFileName.InitialDir"), m_fileInitialDir);
    stored.SetValue(Key("edtDirectory.InitialDir"), m_folderInitialDir);
    stored.SetBoolValue(Key("rbFiles.Checked"), rbFiles->isChecked());
    stored.SetBoolValue(Key("rbFolders.Checked"), rbFolders->isChecked());
    stored.Save();
}
