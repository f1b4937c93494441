/*
 * Collects the choices for a batch script that either backs up chosen files and folders or
 * restores such a backup, on ten stacked pages, and writes that script when Finish is pressed.
 * Next and Back both go through Leave: a forward move first runs Check on the current page, and on
 * page 5 also builds the script lines and checks for their archivers; then Target picks the next
 * page from the current choices. UpdateStates enables the controls that the check boxes and radio
 * buttons leave relevant. Finish builds the lines again from the same controls, encodes them and
 * writes the file with CR LF line ends.
 */
#include "ui/wizards/frmbackupwizard.h"

#include "documents/scriptfile.h"
#include "run/interpreter.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"
#include "ui/wizards/sourcechooser.h"
#include "ui/wizards/sourcelist.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// Every explanatory label word-wraps, so the long sentences break inside the page width rather
// than widening the dialog.
QLabel *Text(const char *name, const QString &text, QWidget *parent) {
    auto *label = Named<QLabel>(name, text, parent);
    label->setWordWrap(true);
    return label;
}

// An explanation under its radio button, lined up with the button's text.
QLabel *Indented(QLabel *label) {
    label->setIndent(22);
    return label;
}

// Typed characters are masked; each password block makes two of these, one for the entry and one
// for its repetition.
QLineEdit *PasswordEdit(const char *name) {
    auto *edit = Named<QLineEdit>(name);
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

// The object names of one page's password, its repetition and the note under them.
struct PasswordNames {
    const char *Label, *Edit, *RetypeLabel, *Retype, *Note;
};

// Puts the password block on the page; the two edits go to password and retype.
void AddPasswordBlock(QWidget *page, const PasswordNames &names, QLineEdit *&password, QLineEdit *&retype) {
    // The page must already carry a QVBoxLayout, as every body from Page does; the static_cast
    // checks nothing. Both out-parameters are set before the layout is touched, so the caller's
    // member pointers are valid on return. The widgets go in order: label, password, label,
    // repetition, then the note on plain-text storage.
    password = PasswordEdit(names.Edit);
    retype = PasswordEdit(names.Retype);
    auto *l = static_cast<QVBoxLayout *>(page->layout());
    l->addWidget(Text(names.Label, QStringLiteral("Password:"), page));
    l->addWidget(password);
    l->addWidget(Text(names.RetypeLabel, QStringLiteral("Retype the password please:"), page));
    l->addWidget(retype);
    l->addWidget(Text(names.Note,
                      QStringLiteral("The password is written into the generated script as plain text: anyone who "
                                     "can read the script can read the password."),
                      page));
}

// The message when the two entries of a password block differ.
QString PasswordMismatch(const QLineEdit *password, const QLineEdit *retype) {
    // The comparison is exact, with no trimming, so "abc" and "abc " differ; two empty entries are
    // equal and pass.
    return password->text() != retype->text() ? Msg(TQVXMsg::Msg_PasswordsDontMatch) : QString();
}

// Whether the interpreter finds the program on its path. Wine brings its own
// cabinet tools into every prefix, which may not have been made yet; anything
// else must be in the prefix's Windows folders.
bool InterpreterFinds(const TQVXInterpreter &interpreter, const QString &program) {
    // Outside Wine the host's executable search path decides. Under Wine the name is compared in
    // lower case, so "CABARC" counts as one of the three built-in tools. Otherwise the prefix
    // comes from WINEPREFIX or defaults to ~/.wine, and the name plus ".exe" is looked for in
    // three folders in turn: for "zip" with no WINEPREFIX that is
    // ~/.wine/drive_c/windows/system32/zip.exe, then drive_c/windows/zip.exe, then
    // drive_c/windows/syswow64/zip.exe.
    if (!interpreter.IsWine()) return !QStandardPaths::findExecutable(program).isEmpty();
    const QString name = program.toLower();
    if (name == QLatin1String("cabarc") || name == QLatin1String("expand") || name == QLatin1String("xcopy"))
        return true;
    QString prefix = qEnvironmentVariable("WINEPREFIX");
    if (prefix.isEmpty()) prefix = QDir::homePath() + QStringLiteral("/.wine");
    for (const char *folder : {"drive_c/windows/system32", "drive_c/windows", "drive_c/windows/syswow64"})
        if (QFileInfo(QDir(prefix).filePath(QLatin1String(folder) + QLatin1Char('/') + name + QStringLiteral(".exe")))
                .isFile())
            return true;
    return false;
}

} // namespace

// Builds the pages in index order 0 to 9, since Page inserts each at its own index; then adds the
// bottom stretch to every body, wires the toggles that drive UpdateStates, and lays out the button
// row under a sunken line. m_options may be null, and every reader of it checks.
TfrmBackupWizard::TfrmBackupWizard(TQVXPrompts &prompts, TfrmChooseSourceTypeToAdd &chooser, const TQVXOptions *options,
                                   QWidget *parent)
    : TQVXDialog(prompts, QStringLiteral("BackupScriptWizard"), parent), m_options(options) {
    setObjectName(QStringLiteral("frmBackupWizard"));
    setWindowTitle(QStringLiteral("Backup Script Wizard"));
    // With the close box gone, the way out besides Finish is reject, which asks first; closeEvent
    // also ignores any close request, so Alt+F4 does nothing.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);
    // The stack must exist before the first Page call, which inserts into it.
    PageControl1 = Named<QStackedWidget>("PageControl1", this);

    // 0: welcome and the script type.
    QWidget *p = Page(0, QStringLiteral("Welcome to Backup Script Wizard"),
                      QStringLiteral("This wizard will guide you through the creating script to backup your files."));
    rbTypeBackup = Named<QRadioButton>("rbTypeBackup", QStringLiteral("Backup script"));
    rbTypeRestore = Named<QRadioButton>("rbTypeRestore", QStringLiteral("Restore script"));
    // Backup is the default, so Next on page 0 leads to page 1 unless restore is picked.
    rbTypeBackup->setChecked(true);
    {
        auto *group = Named<QGroupBox>("gbScriptType", QStringLiteral("Choose script type"));
        auto *g = new QVBoxLayout(group);
        g->addWidget(rbTypeBackup);
        g->addWidget(Indented(Text("lblTypeBackup", QStringLiteral("Script to make backup copy of your data"), group)));
        g->addWidget(rbTypeRestore);
        g->addWidget(
            Indented(Text("lblTypeRestore", QStringLiteral("Script to restore previously created backup"), group)));
        auto *l = static_cast<QVBoxLayout *>(p->layout());
        l->addWidget(
            Text("lblWelcome", QStringLiteral("Please click 'Next' to continue, or 'Cancel' to exit the wizard."), p));
        l->addWidget(group);
    }
    // 1: the files and folders.
    p = Page(1, QStringLiteral("Choose Files and Folders to Backup"),
             QStringLiteral("Specify files and folders you want to backup with your script"));
    // Check(1) refuses to move on while this list has no entries, and BackupChoices maps each
    // entry's caption through AsSeen.
    m_sources = new TQVXSourceListBox(chooser, TQVXFolderCaption::AsChosen, p);
    m_sources->setObjectName(QStringLiteral("pnlFiles"));
    static_cast<QVBoxLayout *>(p->layout())
        ->addWidget(Text("lblFiles", QStringLiteral("Files and folders to be included:"), p));
    static_cast<QVBoxLayout *>(p->layout())->addWidget(m_sources, 1);
    // 2: the destination.
    p = Page(2, QStringLiteral("Destination Folder"), QStringLiteral("Specify where the backup should be placed"));
    edtDestinationFolder = Named<QLineEdit>("edtDestinationFolder");
    chkClearDestination =
        Named<QCheckBox>("chkClearDestination", QStringLiteral("Clear destination folder before copying files"));
    {
        auto *l = static_cast<QVBoxLayout *>(p->layout());
        l->addWidget(Text("lblDestinationFolder", QStringLiteral("Destination folder:"), p));
        // FolderEdit takes the edit into a row with a browse button; the returned row, not the
        // edit, goes into the layout.
        l->addWidget(FolderEdit(edtDestinationFolder, p));
        l->addWidget(chkClearDestination);
    }
    // 3: compression.
    p = Page(3, QStringLiteral("Compression Options"), QStringLiteral("Choose how to compress files being backed up"));
    chkDontCompress =
        Named<QCheckBox>("chkDontCompress", QStringLiteral("I don't want to compress files in my backup"));
    rbZIP = Named<QRadioButton>("rbZIP",
                                QStringLiteral("ZIP (requires external tool in addition to your backup batch script)"));
    rbCAB = Named<QRadioButton>("rbCAB", QStringLiteral("CAB"));
    // CAB is the default format, so a compressed backup skips page 4 unless ZIP is picked (see
    // Target).
    rbCAB->setChecked(true);
    trkCompressionLevel = Named<QSlider>("trkCompressionLevel", Qt::Horizontal);
    // Five positions, 0 to 4, one per label below; BackupChoices passes the value on unchanged as
    // Level. The page step of 1 makes a click beside the handle move one level.
    trkCompressionLevel->setRange(0, 4);
    trkCompressionLevel->setTickPosition(QSlider::TicksBelow);
    trkCompressionLevel->setPageStep(1);
    edtBackupName = Named<QLineEdit>("edtBackupName");
    {
        auto *l = static_cast<QVBoxLayout *>(p->layout());
        l->addWidget(chkDontCompress);
        // The group makes the two format buttons exclusive with each other alone, apart from any
        // other radio button on the page.
        auto *format = new QButtonGroup(p);
        format->addButton(rbZIP);
        format->addButton(rbCAB);
        l->addWidget(Text("lblCompressionFormat", QStringLiteral("Compression format:"), p));
        l->addWidget(rbZIP);
        l->addWidget(rbCAB);
        l->addWidget(Text("lblCompressionLevel", QStringLiteral("Compression level"), p));
        l->addWidget(trkCompressionLevel);
        auto *levels = new QHBoxLayout;
        const char *names[] = {"lblLevel0", "lblLevel1", "lblLevel2", "lblLevel3", "lblLevel4"};
        const QString texts[] = {QStringLiteral("No compression"), QStringLiteral("Low"), QStringLiteral("Middle"),
                                 QStringLiteral("High"), QStringLiteral("Highest")};
        // The five labels share the row equally; the outer ones hug the ends and the middle three
        // are centred, so each sits near its tick of the slider.
        for (int i = 0; i < 5; ++i) {
            auto *label = Named<QLabel>(names[i], texts[i], p);
            label->setAlignment(i == 0 ? Qt::AlignLeft : i == 4 ? Qt::AlignRight : Qt::AlignHCenter);
            levels->addWidget(label, 1);
        }
        l->addLayout(levels);
        l->addWidget(Text("lblBackupName", QStringLiteral("Backup file name (without extension):"), p));
        l->addWidget(edtBackupName);
    }
    // 4: the password of a ZIP backup.
    p = Page(4, QStringLiteral("Password Protection"), QStringLiteral("Choose password to protect your backup"));
    chkDontProtect =
        Named<QCheckBox>("chkDontProtect", QStringLiteral("I don't want to protect my backup with password"));
    static_cast<QVBoxLayout *>(p->layout())->addWidget(chkDontProtect);
    // Object names differ from those of page 8's block, which calls the same helper.
    AddPasswordBlock(p, {"lblPassword", "edtPassword", "lblRetype", "edtRetype", "lblPasswordInScript"}, edtPassword,
                     edtRetype);
    // 5: the output script.
    p = Page(5, QStringLiteral("Script Options"), QStringLiteral("Choose options of the script to be generated"));
    edtOutFile = Named<QLineEdit>("edtOutFile");
    // editingFinished fires on Enter or when the field loses focus, so a typed name that already
    // exists gets the overwrite question too, not only a browsed one.
    connect(edtOutFile, &QLineEdit::editingFinished, this, &TfrmBackupWizard::OutputFileChosen);
    static_cast<QVBoxLayout *>(p->layout())->addWidget(Text("lblOutFile", QStringLiteral("Output script file:"), p));
    static_cast<QVBoxLayout *>(p->layout())->addWidget(FileEdit(edtOutFile, p, true));
    // 6: the kind of backup to restore.
    p = Page(6, QStringLiteral("Backup Type"), QStringLiteral("Choose type of the backup you want to restore"));
    rbUncompressed = Named<QRadioButton>("rbUncompressed", QStringLiteral("Uncompressed backup"));
    rbCompressed = Named<QRadioButton>("rbCompressed", QStringLiteral("Compressed backup"));
    // Compressed CAB is the default restore kind, for which Target skips password page 8.
    rbCompressed->setChecked(true);
    edtBackupLocation = Named<QLineEdit>("edtBackupLocation");
    rbctZIP = Named<QRadioButton>(
        "rbctZIP", QStringLiteral("ZIP (requires external tool in addition to your backup batch script)"));
    rbctCAB = Named<QRadioButton>("rbctCAB", QStringLiteral("CAB"));
    rbctCAB->setChecked(true);
    edtBackupFileName = Named<QLineEdit>("edtBackupFileName");
    {
        auto *l = static_cast<QVBoxLayout *>(p->layout());
        auto *kind = new QButtonGroup(p);
        kind->addButton(rbUncompressed);
        kind->addButton(rbCompressed);
        l->addWidget(rbUncompressed);
        l->addWidget(Text("lblBackupLocation", QStringLiteral("Backup location:"), p));
        l->addWidget(FolderEdit(edtBackupLocation, p));
        l->addWidget(rbCompressed);
        auto *group = Named<QGroupBox>("gbCompressionType", QStringLiteral("Compression Type"));
        auto *g = new QVBoxLayout(group);
        g->addWidget(rbctZIP);
        g->addWidget(rbctCAB);
        l->addWidget(group);
        l->addWidget(Text("lblBackupFileName", QStringLiteral("Backup file name:"), p));
        l->addWidget(FileEdit(edtBackupFileName, p, false));
    }
    // 7: where the restored files go.
    p = Page(7, QStringLiteral("Destination Folder"),
             QStringLiteral("Specify where the restored files should be placed."));
    edtRestoreDestFolder = Named<QLineEdit>("edtRestoreDestFolder");
    chkClearRestoreDestFolder =
        Named<QCheckBox>("chkClearRestoreDestFolder", QStringLiteral("Clear destination folder before copying files"));
    {
        auto *l = static_cast<QVBoxLayout *>(p->layout());
        l->addWidget(Text("lblRestoreDestFolder", QStringLiteral("Destination folder:"), p));
        l->addWidget(FolderEdit(edtRestoreDestFolder, p));
        l->addWidget(chkClearRestoreDestFolder);
    }
    // 8: the password of a ZIP backup to restore.
    p = Page(8, QStringLiteral("Password Protection"),
             QStringLiteral("Specify password if your backup is protected with help of it (leave blank if protection "
                            "doesn't exist)."));
    AddPasswordBlock(p, {"lblPwd2", "edtPwd2", "lblPwdRetype2", "edtPwdRetype2", "lblPwd2InScript"}, edtPwd2,
                     edtPwdRetype2);
    // 9: finished.
    p = Page(9, QStringLiteral("Finish"), QStringLiteral("Script generation is finished."));
    chkDontOpenGeneratedScript =
        Named<QCheckBox>("chkDontOpenGeneratedScript", QStringLiteral("Don't open the output script in Quivex"));
    static_cast<QVBoxLayout *>(p->layout())
        ->addWidget(Text("lblFinish",
                         QStringLiteral("Your script is successfully generated. Press 'Finish' to exit the wizard."),
                         p));
    static_cast<QVBoxLayout *>(p->layout())->addWidget(chkDontOpenGeneratedScript);

    // Each body from Page is named pnlBody; a stretch added after all controls keeps them at the
    // top of the page. This must run after every page is filled, or later widgets would land below
    // the stretch.
    for (QWidget *body : PageControl1->findChildren<QWidget *>(QStringLiteral("pnlBody")))
        static_cast<QVBoxLayout *>(body->layout())->addStretch(1);

    // Only these four buttons change which controls are relevant; rbZIP and rbCAB are not read by
    // UpdateStates. Two exclusive radio buttons both emit toggled on one change, which only makes
    // UpdateStates run twice.
    for (QAbstractButton *b :
         {static_cast<QAbstractButton *>(chkDontCompress), static_cast<QAbstractButton *>(chkDontProtect),
          static_cast<QAbstractButton *>(rbUncompressed), static_cast<QAbstractButton *>(rbCompressed)})
        connect(b, &QAbstractButton::toggled, this, &TfrmBackupWizard::UpdateStates);

    btnBack = Named<QPushButton>("btnBack", QStringLiteral("< Back"), this);
    btnNext = Named<QPushButton>("btnNext", QStringLiteral("Next >"), this);
    btnCancel = Named<QPushButton>("btnCancel", QStringLiteral("Cancel"), this);
    btnFinish = Named<QPushButton>("btnFinish", QStringLiteral("Finish"), this);
    // No button becomes default on focus, so Enter presses only the button ShowPage marks as
    // default: Next, or Finish on the last page.
    for (QPushButton *b : {btnBack, btnNext, btnCancel, btnFinish})
        b->setAutoDefault(false);
    connect(btnBack, &QPushButton::clicked, this, &TfrmBackupWizard::Back);
    connect(btnNext, &QPushButton::clicked, this, &TfrmBackupWizard::Next);
    // Cancel goes through the reject override, which confirms first and does nothing on the last
    // page.
    connect(btnCancel, &QPushButton::clicked, this, &TfrmBackupWizard::reject);
    connect(btnFinish, &QPushButton::clicked, this, &TfrmBackupWizard::Finish);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton *b : {btnBack, btnNext, btnFinish, btnCancel})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->addWidget(PageControl1, 1);
    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    layout->addWidget(line);
    auto *row = new QWidget(this);
    buttons->setContentsMargins(8, 0, 8, 0);
    row->setLayout(buttons);
    layout->addWidget(row);
    resize(560, 470);
    // UpdateStates runs once now because toggled fires only on changes, and the defaults set above
    // were in place before the connections were made.
    UpdateStates();
    ShowPage(0);
}

QWidget *TfrmBackupWizard::Page(int index, const QString &title, const QString &subtitle) {
    // Pages are named TabSheet1 to TabSheet10, one more than their index: page 0 is TabSheet1.
    // Each has a bold title and indented subtitle in a header band above a body with its own
    // QVBoxLayout, and is inserted at the given index, so calls must come in index order for the
    // indexes to hold.
    auto *page = Named<QWidget>(QStringLiteral("TabSheet%1").arg(index + 1).toLatin1().constData(), PageControl1);
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame *header = HeaderPanel(page);
    auto *h = new QVBoxLayout(header);
    auto *lblTitle = Named<QLabel>("lblTitle", title, header);
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    h->addWidget(lblTitle);
    auto *lblSubtitle = Named<QLabel>("lblSubtitle", subtitle, header);
    lblSubtitle->setWordWrap(true);
    lblSubtitle->setIndent(12);
    h->addWidget(lblSubtitle);
    outer->addWidget(header);
    auto *body = Named<QWidget>("pnlBody", page);
    auto *content = new QVBoxLayout(body);
    content->setContentsMargins(24, 12, 24, 0);
    outer->addWidget(body, 1);
    PageControl1->insertWidget(index, page);
    // The caller fills the body; its controls stay at the top.
    return body;
}

// Puts the edit and a 32-pixel "..." button into one row. The button is named after the edit plus
// "Browse", e.g. edtDestinationFolderBrowse. Picking a folder replaces the text; cancelling the
// folder dialog leaves it as it was.
QWidget *TfrmBackupWizard::FolderEdit(QLineEdit *edit, QWidget *parent) {
    auto *row = new QWidget(parent);
    auto *l = new QHBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    auto *browse = Named<QPushButton>((edit->objectName() + QStringLiteral("Browse")).toLatin1().constData(),
                                      QStringLiteral("..."), row);
    browse->setAutoDefault(false);
    browse->setFixedWidth(32);
    MarkDynamicText(browse);
    edit->setParent(row);
    l->addWidget(edit, 1);
    l->addWidget(browse);
    EnableWith(browse, edit);
    connect(browse, &QPushButton::clicked, this, [this, edit] {
        if (const auto folder = Prompts().ExistingFolder(QString(), edit->text())) edit->setText(*folder);
    });
    return row;
}

QWidget *TfrmBackupWizard::FileEdit(QLineEdit *edit, QWidget *parent, bool save) {
    // Builds the folder row, then swaps the button's action: disconnect(this) drops every
    // connection from the button to this dialog, the folder lambda included, before the file
    // lambda is attached. In save mode the dialog offers batch scripts with a .bat suffix and then
    // runs OutputFileChosen for the overwrite question; in open mode the chosen file is simply
    // taken.
    QWidget *row = FolderEdit(edit, parent);
    auto *browse = row->findChild<QPushButton *>();
    browse->disconnect(this);
    connect(browse, &QPushButton::clicked, this, [this, edit, save] {
        TQVXFileDialogRequest request;
        request.InitialPath = edit->text();
        if (save) {
            request.Filter = Msg(TQVXMsg::Msg_FilterBatchScripts);
            request.DefaultSuffix = QStringLiteral("bat");
            if (const auto file = Prompts().SaveFileName(request)) {
                edit->setText(*file);
                OutputFileChosen();
            }
        } else if (const auto file = Prompts().OpenFileName(request)) {
            edit->setText(*file);
        }
    });
    return row;
}

void TfrmBackupWizard::showEvent(QShowEvent *event) {
    // Only a show caused by the program, such as exec or show, resets the wizard; a spontaneous
    // one from the window system, like restoring from minimized, keeps the input.
    if (!event->spontaneous()) Reset();
    TQVXDialog::showEvent(event);
}

// Clears the source list and every text field but leaves check boxes and radio buttons as last
// set, so those choices carry over to the next run. The remembered protection choice restarts from
// the box's current state, and OutputFile reads empty until a Finish succeeds.
void TfrmBackupWizard::Reset() {
    m_sources->Clear();
    for (QLineEdit *e : {edtDestinationFolder, edtBackupName, edtPassword, edtRetype, edtOutFile, edtBackupLocation,
                         edtBackupFileName, edtRestoreDestFolder, edtPwd2, edtPwdRetype2})
        e->clear();
    m_rememberedDontProtect = chkDontProtect->isChecked();
    m_written.clear();
    m_lastAskedOutFile.clear();
    UpdateStates();
    ShowPage(0);
}

int TfrmBackupWizard::CurrentPage() const { return PageControl1->currentIndex(); }

void TfrmBackupWizard::ShowPage(int index) {
    PageControl1->setCurrentIndex(index);
    // On page 9 only Finish is visible; Back, Next and Cancel are hidden, and reject refuses there
    // too, so Finish is the only way out.
    const bool last = index == PageCount - 1;
    btnBack->setEnabled(index > 0 && !last);
    btnNext->setVisible(!last);
    btnBack->setVisible(!last);
    btnCancel->setVisible(!last);
    btnFinish->setVisible(last);
    (last ? btnFinish : btnNext)->setDefault(true);
}

void TfrmBackupWizard::UpdateStates() {
    // Each group of controls follows its own switch: compression options need compression, the
    // password pair needs protection, and page 6 enables either the folder field or the archive
    // type and file name. chkDontProtect itself is never disabled here; Target sets it for CAB.
    const bool compress = !chkDontCompress->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(rbZIP), static_cast<QWidget *>(rbCAB),
                       static_cast<QWidget *>(trkCompressionLevel), static_cast<QWidget *>(edtBackupName)})
        w->setEnabled(compress);
    const bool protect = !chkDontProtect->isChecked();
    edtPassword->setEnabled(protect);
    edtRetype->setEnabled(protect);
    const bool uncompressed = rbUncompressed->isChecked();
    edtBackupLocation->setEnabled(uncompressed);
    rbctZIP->setEnabled(!uncompressed);
    rbctCAB->setEnabled(!uncompressed);
    edtBackupFileName->setEnabled(!uncompressed);
}

void TfrmBackupWizard::Next() { Leave(true); }
// Back on page 0 does nothing; Next goes straight to Leave.
void TfrmBackupWizard::Back() {
    if (CurrentPage() > 0) Leave(false);
}

void TfrmBackupWizard::Leave(bool forward) {
    const int page = CurrentPage();
    // Page 9 has no next or previous page, and its buttons are hidden.
    if (page == PageCount - 1) return;
    // Going back is always allowed: a page is checked when the user moves on from it.
    const QString failed = forward ? Check(page) : QString();
    if (!failed.isEmpty()) {
        Prompts().Message(TQVXPromptKind::Error, failed, TQVXPromptButtons::OK);
        return;
    }
    // Leaving page 5 builds the script lines once, to catch before the last page whatever would
    // make Finish fail and to ask about missing archivers; ScriptLines has already said why when
    // it returns nothing. The lines are dropped, and Finish builds them again.
    if (forward && page == 5 && !ScriptLines()) return;
    ShowPage(Target(page, forward));
}

QString TfrmBackupWizard::Check(int page) const {
    // Only text that is blank after trimming counts as empty, so a field of spaces fails the
    // check.
    const auto empty = [](const QLineEdit *e) { return e->text().trimmed().isEmpty(); };
    switch (page) {
    case 1:
        return m_sources->Entries().IsEmpty() ? Msg(TQVXMsg::Msg_FilesListShouldntBeEmptyBackup) : QString();
    case 2:
        return empty(edtDestinationFolder) ? Msg(TQVXMsg::Msg_SpecifyDestinationFolder) : QString();
    case 3:
        // The backup name is needed only when compressing.
        return !chkDontCompress->isChecked() && empty(edtBackupName) ? Msg(TQVXMsg::Msg_SpecifyArchiveName) : QString();
    case 4:
        // Only a mismatch blocks page 4; an empty password passes.
        return PasswordMismatch(edtPassword, edtRetype);
    case 5:
        return empty(edtOutFile) ? Msg(TQVXMsg::Msg_SpecifyOutputFileName) : QString();
    case 6:
        // Which field page 6 requires follows the backup kind: the folder for an uncompressed
        // backup, the archive file otherwise.
        if (rbUncompressed->isChecked())
            return empty(edtBackupLocation) ? Msg(TQVXMsg::Msg_SpecifyBackupLocation) : QString();
        return empty(edtBackupFileName) ? Msg(TQVXMsg::Msg_SpecifyArchiveName) : QString();
    case 7:
        return empty(edtRestoreDestFolder) ? Msg(TQVXMsg::Msg_SpecifyDestinationFolder) : QString();
    case 8:
        return PasswordMismatch(edtPwd2, edtPwdRetype2);
    // Pages 0 and 9 have nothing to check.
    default:
        return {};
    }
}

// Maps the current page and direction to the next page. Backup runs 0, 1, 2, 3, then 4 only for a
// compressed ZIP, then 5 and 9; restore runs 0, 6, 7, then 8 only for a compressed ZIP, then 5 and
// 9. Back from 5 returns to whichever page led there. Page 3 is handled in both directions, and
// its case sets chkDontProtect as a side effect.
int TfrmBackupWizard::Target(int page, bool forward) {
    // True for an uncompressed backup or a compressed CAB one; only a compressed ZIP restore
    // visits page 8.
    const bool restoreNeedsNoPassword = rbctCAB->isChecked() || rbUncompressed->isChecked();
    switch (page) {
    case 0:
        // Page 0 never goes back, since Back does nothing there, so the direction is not read.
        return rbTypeBackup->isChecked() ? 1 : 6;
    case 1:
        return forward ? 2 : 0;
    case 2:
        return forward ? 3 : 1;
    case 3:
        if (chkDontCompress->isChecked()) return forward ? 5 : 2;
        // A cabinet has no password: the choice is put aside and comes back with ZIP.
        if (rbCAB->isChecked()) {
            // Example: with ZIP the user unticks the box on page 4, goes back and picks CAB;
            // leaving page 3 stores false and ticks the box, and leaving it later with ZIP unticks
            // it again.
            m_rememberedDontProtect = chkDontProtect->isChecked();
            chkDontProtect->setChecked(true);
            return forward ? 5 : 2;
        }
        chkDontProtect->setChecked(m_rememberedDontProtect);
        return forward ? 4 : 2;
    case 4:
        return forward ? 5 : 3;
    case 5:
        if (forward) return 9;
        // Back from 5 on the backup path: page 3 when page 4 was skipped, else page 4.
        if (rbTypeBackup->isChecked()) return chkDontCompress->isChecked() || rbCAB->isChecked() ? 3 : 4;
        return restoreNeedsNoPassword ? 7 : 8;
    case 6:
        return forward ? 7 : 0;
    case 7:
        return forward ? (restoreNeedsNoPassword ? 5 : 8) : 6;
    case 8:
        return forward ? 5 : 7;
    default:
        return page;
    }
}

// Loops while the name is set, exists and has not been asked about. Yes keeps the name; No opens a
// save dialog, and cancelling that keeps the old name too. A new name goes round again, so an
// existing one is asked about in turn; choosing the same name ends the loop, as it now equals the
// last one asked.
void TfrmBackupWizard::OutputFileChosen() {
    // Asked once for each name, so leaving the field again does not ask again.
    while (!edtOutFile->text().isEmpty() && edtOutFile->text() != m_lastAskedOutFile &&
           QFileInfo::exists(edtOutFile->text())) {
        m_lastAskedOutFile = edtOutFile->text();
        if (Prompts().Message(TQVXPromptKind::Warning, Msg(TQVXMsg::StrDoYouWantToOverw), TQVXPromptButtons::YesNo) ==
            TQVXPromptAnswer::Yes)
            return;
        TQVXFileDialogRequest request;
        request.InitialPath = edtOutFile->text();
        request.Filter = Msg(TQVXMsg::Msg_FilterBatchScripts);
        request.DefaultSuffix = QStringLiteral("bat");
        const auto file = Prompts().SaveFileName(request);
        if (!file) return;
        edtOutFile->setText(*file);
    }
}

TQVXInterpreter TfrmBackupWizard::Interpreter() const {
    // Without options, or with a blank interpreter setting, the default setting is used.
    const QString setting = m_options ? m_options->Values().optInterpreter : QString();
    return TQVXInterpreter(setting.trimmed().isEmpty() ? TQVXInterpreter::DefaultSetting() : setting);
}

QString TfrmBackupWizard::AsSeen(const QString &path) const {
    // A path typed the Windows way is taken as it is; a Linux one is mapped as the runner maps the script.
    static const QRegularExpression windows(QStringLiteral("^([A-Za-z]:|\\\\)"));
    // A drive letter and colon, or a leading backslash, marks a Windows path: "C:/Data" becomes
    // "C:\Data". An empty path stays empty.
    if (path.isEmpty() || windows.match(path).hasMatch())
        return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
    const TQVXInterpreter interpreter = Interpreter();
    // An absolute Linux path is mapped by the interpreter; a relative one only gets its slashes
    // turned, so "docs/a" becomes "docs\a".
    if (path.startsWith(QLatin1Char('/'))) return interpreter.PathForInterpreter(path);
    return QString(path).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

TQVXBackupChoices TfrmBackupWizard::BackupChoices() const {
    TQVXBackupChoices c;
    // Every control is read whatever path was taken, so fields on skipped pages still fill their
    // members. Archive is Cab unless ZIP is picked, and Level is the slider's 0 to 4.
    for (const TQVXSourceEntry &e : m_sources->Entries().Items())
        c.Entries.push_back({AsSeen(e.Caption), e.IsFolder()});
    c.Destination = AsSeen(edtDestinationFolder->text());
    c.ClearDestination = chkClearDestination->isChecked();
    c.Compress = !chkDontCompress->isChecked();
    c.Archive = rbZIP->isChecked() ? TQVXArchive::Zip : TQVXArchive::Cab;
    c.Level = trkCompressionLevel->value();
    c.BackupName = edtBackupName->text();
    c.Protect = !chkDontProtect->isChecked();
    c.Password = edtPassword->text();
    // Without options CodePage keeps the default of TQVXBackupChoices.
    if (m_options) c.CodePage = m_options->Values().optOemCodePage;
    return c;
}

TQVXRestoreChoices TfrmBackupWizard::RestoreChoices() const {
    TQVXRestoreChoices c;
    c.Compressed = rbCompressed->isChecked();
    c.Location = AsSeen(edtBackupLocation->text());
    c.Archive = rbctZIP->isChecked() ? TQVXArchive::Zip : TQVXArchive::Cab;
    c.BackupFile = AsSeen(edtBackupFileName->text());
    c.Destination = AsSeen(edtRestoreDestFolder->text());
    c.ClearDestination = chkClearRestoreDestFolder->isChecked();
    // A password is passed only for a compressed ZIP backup; text left on page 8 on other paths is
    // dropped.
    c.Password = c.Compressed && c.Archive == TQVXArchive::Zip ? edtPwd2->text() : QString();
    if (m_options) c.CodePage = m_options->Values().optOemCodePage;
    return c;
}

bool TfrmBackupWizard::ArchiversFoundOrAccepted(const QStringList &archivers) {
    const TQVXInterpreter interpreter = Interpreter();
    // Asks once per missing program; No on any stops at that one, Yes goes on to the next, and an
    // empty list passes.
    for (const QString &program : archivers)
        if (!InterpreterFinds(interpreter, program) &&
            Prompts().Message(TQVXPromptKind::Warning,
                              Msg(TQVXMsg::Msg_BackupToolMissing).arg(program, interpreter.Program()),
                              TQVXPromptButtons::YesNo) != TQVXPromptAnswer::Yes)
            return false;
    return true;
}

std::optional<QStringList> TfrmBackupWizard::ScriptLines() {
    const bool backup = rbTypeBackup->isChecked();
    // The choices are built again for the archiver list; no control changes in between, so both
    // builds agree.
    const auto lines = backup ? BackupScriptLines(BackupChoices()) : RestoreScriptLines(RestoreChoices());
    if (!lines) {
        Prompts().Message(TQVXPromptKind::Error, QString::fromStdString(lines.error()), TQVXPromptButtons::OK);
        return std::nullopt;
    }
    if (!ArchiversFoundOrAccepted(backup ? BackupArchivers(BackupChoices()) : RestoreArchivers(RestoreChoices())))
        return std::nullopt;
    return *lines;
}

bool TfrmBackupWizard::OpenGeneratedScript() const { return !chkDontOpenGeneratedScript->isChecked(); }

void TfrmBackupWizard::Finish() {
    // Builds the lines again from the controls rather than keeping page 5's result; on page 9 only
    // the open-script box can still change, and it is not part of the choices.
    const auto lines =
        rbTypeBackup->isChecked() ? BackupScriptLines(BackupChoices()) : RestoreScriptLines(RestoreChoices());
    if (!lines) {
        Prompts().Error(QString::fromStdString(lines.error()));
        return;
    }
    const QString file = edtOutFile->text();
    // The code page comes from the options, or the choices' default without them, and the file
    // gets CR LF line ends.
    const int codePage = rbTypeBackup->isChecked() ? BackupChoices().CodePage : RestoreChoices().CodePage;
    const auto written = WriteScriptFile(file, ScriptBytes(*lines, codePage), TQVXLineEnds::CrLf);
    if (!written) {
        // On failure the wizard stays open on page 9, with the file name on its own line between
        // the message and the reason.
        Prompts().Error(Msg(TQVXMsg::Msg_CannotSaveFile) + QStringLiteral("\r\n") + file + QStringLiteral("\r\n") +
                        QString::fromStdString(written.error()));
        return;
    }
    // OutputFile becomes this name only after a successful write, just before the dialog is
    // accepted.
    m_written = file;
    QDialog::accept();
}

void TfrmBackupWizard::reject() {
    // Esc and Cancel do nothing on page 9; from there Finish is the way out.
    if (CurrentPage() == PageCount - 1) return;
    if (Prompts().Message(TQVXPromptKind::Confirmation, Msg(TQVXMsg::Msg_AreYouSureWantToExitWizard),
                          TQVXPromptButtons::YesNo) == TQVXPromptAnswer::Yes)
        QDialog::reject();
}

// Every close request is ignored, so the window closes only through Finish or a confirmed reject.
void TfrmBackupWizard::closeEvent(QCloseEvent *event) { event->ignore(); }
