// The backup wizard: its two paths through the pages, the checks that keep the
// user on a page, the password choice CAB puts aside, and the script on Finish.

#include "common/settingsfixture.h"
#include "prompts/scriptedprompts.h"
#include "ui/wizards/frmbackupwizard.h"
#include "ui/wizards/sourcechooser.h"
#include "ui/wizards/sourcelist.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <set>

namespace {

// Each test gets a fresh chooser and wizard that share one m_prompts, so every message either of
// them raises lands in the same list that Errors() reads.
class BackupWizardTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The chooser is built first because the wizard takes it by reference, and it must outlive
        // the wizard.
        m_chooser = std::make_unique<TfrmChooseSourceTypeToAdd>(m_prompts, nullptr, TempPath("chooser.xml"));
        m_wizard = std::make_unique<TfrmBackupWizard>(m_prompts, *m_chooser);
        // Showing matters. Later checks rely on isVisible, and showing the wizard puts it back on
        // page 0, as the last test but two shows.
        m_wizard->show();
    }
    // A missing child is recorded as a failure with its object name, but nullptr is still handed
    // back to the caller.
    template <typename W> W *Find(const char *name) const {
        auto *w = m_wizard->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Set(const char *edit, const QString &text) const { Find<QLineEdit>(edit)->setText(text); }
    // QAbstractButton covers both the check boxes and the radio buttons, so one helper can tick
    // either kind by name.
    void Check(const char *button, bool on = true) const { Find<QAbstractButton>(button)->setChecked(on); }
    // The files go in as one choice with Folders left at its default, so each path is a single
    // file entry.
    void AddFiles(const QStringList &files) const {
        TQVXSourceChoice choice;
        choice.Files = files;
        m_wizard->SourceList()->Add(choice);
    }
    // UseMask follows the mask. AddFolder("C:\\Data") with no mask adds the whole folder, while
    // "*.txt" turns the mask on.
    void AddFolder(const QString &folder, const QString &mask = {}) const {
        TQVXSourceChoice choice;
        choice.Folders = true;
        choice.Folder = folder;
        choice.UseMask = !mask.isEmpty();
        choice.Mask = mask;
        m_wizard->SourceList()->Add(choice);
    }
    // Presses Next and says where the wizard went.
    int Next() const {
        // A page whose check fails leaves the index unchanged. Comparing the result with the old
        // page is how the tests see a refusal.
        m_wizard->Next();
        return m_wizard->CurrentPage();
    }
    int Back() const {
        m_wizard->Back();
        return m_wizard->CurrentPage();
    }
    // Only Error messages are returned, but the whole list is cleared, warnings and confirmations
    // included. Each call therefore sees only what came since the previous call.
    QStringList Errors() {
        QStringList errors;
        for (const auto &m : m_prompts.Messages)
            if (m.Kind == TQVXPromptKind::Error) errors << m.Text;
        m_prompts.Messages.clear();
        return errors;
    }
    static QString Read(const QString &path) {
        QFile f(path);
        // A file that cannot be opened reads as "<unreadable>", so a later contains check fails
        // and prints that text rather than an empty script.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QStringLiteral("<unreadable>");
    }

    // Declared before the chooser and wizard, so it is destroyed after them and stays valid for as
    // long as they can prompt.
    TQVXScriptedPrompts m_prompts;
    std::unique_ptr<TfrmChooseSourceTypeToAdd> m_chooser;
    std::unique_ptr<TfrmBackupWizard> m_wizard;
};

// The backup path visits pages 0, 1, 2, 3, 5 and 9. Page 4, the password page, is skipped because
// CAB is the default format.
TEST_F(BackupWizardTest, TheBackupPathChecksEachPageAndWritesTheScript) {
    EXPECT_EQ(m_wizard->CurrentPage(), 0);
    EXPECT_FALSE(Find<QPushButton>("btnBack")->isEnabled());
    EXPECT_EQ(Next(), 1);
    // The second Next with no sources stays on page 1 and raises exactly one error.
    EXPECT_EQ(Next(), 1);
    EXPECT_EQ(Errors(), QStringList{"Please, specify the files to perform the backup."});
    AddFiles({QStringLiteral("C:\\Docs\\a.txt"), QStringLiteral("C:\\Docs\\b.doc")});
    EXPECT_EQ(Next(), 2);
    EXPECT_EQ(Next(), 2);
    EXPECT_EQ(Errors(), QStringList{"Please, specify the destination folder."});
    // Back leaves page 2 even though its destination is still empty.
    EXPECT_EQ(Back(), 1) << "going back needs no check";
    EXPECT_EQ(Next(), 2);
    Set("edtDestinationFolder", QStringLiteral("D:\\Backup"));
    Check("chkClearDestination");
    EXPECT_EQ(Next(), 3);
    EXPECT_EQ(Next(), 3);
    EXPECT_EQ(Errors(), QStringList{"Please, specify the archive name."});
    Set("edtBackupName", QStringLiteral("week1"));
    Find<QSlider>("trkCompressionLevel")->setValue(2);
    EXPECT_TRUE(Find<QRadioButton>("rbCAB")->isChecked()) << "CAB by default";
    // Jumping from 3 to 5 is the whole check that CAB skips page 4.
    EXPECT_EQ(Next(), 5) << "CAB has no password page";
    EXPECT_EQ(Next(), 5);
    EXPECT_EQ(Errors(), QStringList{"Please, specify the output file name."});
    const QString out = TempPath("backup.bat");
    Set("edtOutFile", out);
    // Page 9 is the last one: Next is hidden and Finish is shown in its place.
    EXPECT_EQ(Next(), 9);
    EXPECT_FALSE(Find<QPushButton>("btnNext")->isVisible());
    EXPECT_TRUE(Find<QPushButton>("btnFinish")->isVisible());
    // Finish writes the script to the chosen path and hides the wizard. OpenGeneratedScript is
    // true because chkDontOpenGeneratedScript was never ticked.
    m_wizard->Finish();
    EXPECT_FALSE(m_wizard->isVisible());
    EXPECT_EQ(m_wizard->OutputFile(), out);
    EXPECT_TRUE(m_wizard->OpenGeneratedScript());
    const QString script = Read(out);
    // Each expected line is searched for on its own, so their order in the script is not checked.
    // The first one shows that lines end in CRLF.
    for (const char *line : {"if not exist \"D:\\Backup\\\" goto quivex_1\r\n",
                             "copy /y /b \"C:\\Docs\\a.txt\" \"D:\\Backup\\quivex-backup-%QUIVEX_STAGE%\\\" >nul",
                             "\"cabarc\" -r -p -m mszip N ..\\quivex-backup-%QUIVEX_STAGE%.cab .",
                             "move /y \"D:\\Backup\\quivex-backup-%QUIVEX_STAGE%.cab\" \"D:\\Backup\\week1.cab\" >nul"})
        EXPECT_TRUE(script.contains(QLatin1String(line))) << line << "\n" << script.toStdString();
    // Errors() emptied the list after each refusal, so the successful steps and Finish raised
    // nothing at all.
    EXPECT_TRUE(m_prompts.Messages.empty());
}

// With chkDontCompress ticked, the compression page greys out its name and format, and the output
// page sits directly after it in both directions.
TEST_F(BackupWizardTest, WithoutCompressionThePageAfterCompressionIsTheScriptPage) {
    Next();
    AddFolder(QStringLiteral("C:\\Data"), QStringLiteral("*.txt"));
    Next();
    Set("edtDestinationFolder", QStringLiteral("E:\\Safe"));
    Next();
    Check("chkDontCompress");
    EXPECT_FALSE(Find<QWidget>("edtBackupName")->isEnabled());
    EXPECT_FALSE(Find<QWidget>("rbZIP")->isEnabled());
    EXPECT_EQ(Next(), 5);
    EXPECT_EQ(Back(), 3);
    EXPECT_EQ(Next(), 5);
    Set("edtOutFile", TempPath("plain.bat"));
    // Ticking chkDontOpenGeneratedScript makes OpenGeneratedScript false once Finish has run.
    Check("chkDontOpenGeneratedScript");
    EXPECT_EQ(Next(), 9);
    m_wizard->Finish();
    EXPECT_FALSE(m_wizard->OpenGeneratedScript());
    // The caption uses the system's separator before the mask.
    const QString caption = m_wizard->SourceList()->Entries().Items().at(0).Caption;
    // Only the end of the caption is compared, since the separator in front of the mask differs
    // between systems.
    EXPECT_TRUE(caption.endsWith(QStringLiteral("*.txt")));
    // An uncompressed folder with a mask becomes one xcopy line, with its quotes escaped by
    // carets.
    EXPECT_TRUE(Read(TempPath("plain.bat"))
                    .contains(QStringLiteral("xcopy ^\"C:\\Data\\*.txt^\" ^\"E:\\Safe^\" /e /i /y /h /r /k /q")))
        << Read(TempPath("plain.bat")).toStdString();
}

// Leaving page 3 with CAB ticks chkDontProtect but remembers its earlier state, and choosing ZIP
// puts that state back.
TEST_F(BackupWizardTest, CabPutsThePasswordChoiceAsideAndZipBringsItBack) {
    Next();
    AddFiles({QStringLiteral("C:\\a.txt")});
    Next();
    Set("edtDestinationFolder", QStringLiteral("D:\\B"));
    Next();
    Set("edtBackupName", QStringLiteral("b"));
    auto *dontProtect = Find<QCheckBox>("chkDontProtect");
    ASSERT_FALSE(dontProtect->isChecked());
    EXPECT_EQ(Next(), 5);
    // The box was unticked before Next, so this tick came from the CAB choice alone.
    EXPECT_TRUE(dontProtect->isChecked()) << "a cabinet has no password";
    EXPECT_EQ(Back(), 3);
    Check("rbZIP");
    EXPECT_EQ(Next(), 4);
    EXPECT_FALSE(dontProtect->isChecked()) << "the earlier state is back";
    EXPECT_TRUE(Find<QWidget>("edtPassword")->isEnabled());
    // The field masks what is typed, while the label tells the user the password is written into
    // the script as plain text.
    EXPECT_EQ(Find<QLineEdit>("edtPassword")->echoMode(), QLineEdit::Password);
    const QString notice = Find<QLabel>("lblPasswordInScript")->text();
    EXPECT_TRUE(notice.contains(QStringLiteral("plain text"))) << "the user is told where the password goes";
    Set("edtPassword", QStringLiteral("one"));
    Set("edtRetype", QStringLiteral("two"));
    // Mismatched passwords keep the wizard on page 4 and raise one error.
    EXPECT_EQ(Next(), 4);
    EXPECT_EQ(Errors(), QStringList{"Passwords don't match. Please, enter the same password in the same boxes."});
    Set("edtRetype", QStringLiteral("one"));
    EXPECT_EQ(Next(), 5);
    // Back from the script page lands on 4 only because ZIP is chosen; with CAB it lands on 3.
    EXPECT_EQ(Back(), 4) << "back from the script page to the password of a ZIP backup";
    Check("chkDontProtect");
    // Ticking the box again greys out the password field straight away, without pressing Next.
    EXPECT_FALSE(Find<QWidget>("edtPassword")->isEnabled());
}

// The restore path runs 0, 6, 7, then 8 for a compressed ZIP only, then 5 and 9. seen records
// every page that Next landed on.
TEST_F(BackupWizardTest, TheRestorePathNeverShowsTheBackupPages) {
    Check("rbTypeRestore");
    std::set<int> seen{0};
    const auto next = [&] {
        const int page = Next();
        seen.insert(page);
        return page;
    };
    EXPECT_EQ(next(), 6);
    EXPECT_EQ(next(), 6);
    EXPECT_EQ(Errors(), QStringList{"Please, specify the archive name."});
    // rbUncompressed swaps which field counts, so the error on page 6 turns from the archive name
    // to the location.
    Check("rbUncompressed");
    EXPECT_FALSE(Find<QWidget>("edtBackupFileName")->isEnabled());
    EXPECT_TRUE(Find<QWidget>("edtBackupLocation")->isEnabled());
    EXPECT_EQ(next(), 6);
    EXPECT_EQ(Errors(), QStringList{"Please, specify the location of the backup."});
    Set("edtBackupLocation", QStringLiteral("D:\\Back up"));
    EXPECT_EQ(next(), 7);
    // The "&" in this folder must come out as "^&" in the script, which the last check of this
    // test looks for.
    Set("edtRestoreDestFolder", QStringLiteral("C:\\R&D"));
    // With no compression there is no password page 8, so 7 leads straight to 5.
    EXPECT_EQ(next(), 5) << "an uncompressed backup has no password";
    EXPECT_EQ(Back(), 7);
    EXPECT_EQ(Back(), 6);
    Check("rbCompressed");
    Check("rbctZIP");
    Set("edtBackupFileName", QStringLiteral("D:\\b.zip"));
    EXPECT_EQ(next(), 7);
    EXPECT_EQ(next(), 8);
    // Only the retype box is filled, so "" against "x" counts as a mismatch.
    Set("edtPwd2", QStringLiteral("x"));
    EXPECT_EQ(next(), 8);
    EXPECT_EQ(Errors(), QStringList{"Passwords don't match. Please, enter the same password in the same boxes."});
    // Two empty boxes count as matching and let the wizard move on.
    Set("edtPwd2", QString());
    EXPECT_EQ(next(), 5);
    EXPECT_EQ(Back(), 8);
    EXPECT_EQ(next(), 5);
    Set("edtOutFile", TempPath("restore.bat"));
    // The single Yes answers the unzip warning that comes when leaving page 5. Reaching page 9
    // shows Yes lets the user go on.
    m_prompts.Answers = {TQVXPromptAnswer::Yes};
    EXPECT_EQ(next(), 9);
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Warning) << "wine has no unzip of its own";
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains(QStringLiteral("\"unzip\"")));
    // Back moves are not recorded, so this proves no Next ever landed on a backup page.
    for (int page : {1, 2, 3, 4})
        EXPECT_EQ(seen.count(page), 0u) << page;
    m_wizard->Finish();
    const QString script = Read(TempPath("restore.bat"));
    // The unzip line stops at -d with no -P, because the password was left empty.
    EXPECT_TRUE(script.contains(QStringLiteral("\"unzip\" -o -q ^\"D:\\b.zip^\" -d ")))
        << "an empty password gives no -P\n"
        << script.toStdString();
    EXPECT_TRUE(script.contains(QStringLiteral(" ^\"C:\\R^&D^\" /e /i /y"))) << script.toStdString();
}

// Linux paths are written as Z: paths with backslashes. A folder name outside code page 850 is
// caught only on leaving page 5, and the wizard stays there.
TEST_F(BackupWizardTest, LinuxPathsAreWrittenAsWineSeesThemAndANameItCannotHoldKeepsTheUserOnThePage) {
    Next();
    AddFiles({QStringLiteral("/home/me/a b.txt")});
    Next();
    Set("edtDestinationFolder", QStringLiteral("/home/me/\u041f\u0440\u0438\u0432\u0435\u0442"));
    Next();
    Check("chkDontCompress");
    Next();
    Set("edtOutFile", TempPath("linux.bat"));
    EXPECT_EQ(Next(), 5);
    const QStringList errors = Errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("code page 850"))) << errors[0].toStdString();
    // Two Backs reach page 2, where the name that was refused can be replaced.
    EXPECT_EQ(Back(), 3);
    EXPECT_EQ(Back(), 2);
    // The trailing slash still gives a single trailing backslash in the script line below.
    Set("edtDestinationFolder", QStringLiteral("/home/me/backup/"));
    Next();
    Next();
    // From page 2, with chkDontCompress still ticked, the Nexts land on 3, then 5, then 9.
    EXPECT_EQ(Next(), 9);
    m_wizard->Finish();
    const QString script = Read(TempPath("linux.bat"));
    EXPECT_TRUE(script.contains(QStringLiteral("copy /y /b \"Z:\\home\\me\\a b.txt\" \"Z:\\home\\me\\backup\\\" >nul")))
        << script.toStdString();
}

TEST_F(BackupWizardTest, CancelAsksAndTheCloseBoxDoesNothing) {
    // Answers are used in order. The first Cancel takes No; the close box asks nothing, so Yes is
    // left for the second Cancel.
    m_prompts.Answers = {TQVXPromptAnswer::No, TQVXPromptAnswer::Yes};
    Find<QPushButton>("btnCancel")->click();
    EXPECT_TRUE(m_wizard->isVisible());
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Confirmation);
    EXPECT_EQ(m_prompts.Messages[0].Text, QStringLiteral("Are you sure you want to cancel and exit the wizard?"));
    QCloseEvent close;
    QApplication::sendEvent(m_wizard.get(), &close);
    // The close event is refused outright, and the one recorded message shows it raised no
    // question.
    EXPECT_FALSE(close.isAccepted());
    EXPECT_TRUE(m_wizard->isVisible());
    Find<QPushButton>("btnCancel")->click();
    EXPECT_FALSE(m_wizard->isVisible());
}

// Hiding and showing returns the wizard to page 0 and empties the sources and destination, but
// check boxes and the slider keep what the user set.
TEST_F(BackupWizardTest, ShowingAgainStartsOverButKeepsTheChoices) {
    Next();
    AddFiles({QStringLiteral("C:\\a.txt")});
    Next();
    Set("edtDestinationFolder", QStringLiteral("D:\\B"));
    Check("chkClearDestination");
    Find<QSlider>("trkCompressionLevel")->setValue(3);
    m_wizard->hide();
    m_wizard->show();
    EXPECT_EQ(m_wizard->CurrentPage(), 0);
    EXPECT_TRUE(m_wizard->SourceList()->Entries().IsEmpty());
    EXPECT_TRUE(Find<QLineEdit>("edtDestinationFolder")->text().isEmpty());
    EXPECT_TRUE(Find<QCheckBox>("chkClearDestination")->isChecked());
    EXPECT_EQ(Find<QSlider>("trkCompressionLevel")->value(), 3);
}

TEST_F(BackupWizardTest, AnExistingOutputFileIsConfirmedOrChosenAgain) {
    const QString existing = TempPath("old.bat");
    WriteFile(existing, "echo old\r\n");
    const QString other = TempPath("new.bat");
    m_prompts.Answers = {TQVXPromptAnswer::No};
    // The queued file list is the answer given to the save dialog that opens after No.
    m_prompts.Files.push_back(QStringList{other});
    auto *out = Find<QLineEdit>("edtOutFile");
    out->setText(existing);
    // The check runs on editingFinished, so setText alone would not ask anything.
    emit out->editingFinished();
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Warning);
    EXPECT_EQ(m_prompts.Messages[0].Text, QStringLiteral("Do you want to overwrite this file?"));
    // Answering No opens a save dialog, and its chosen file replaces the text.
    EXPECT_EQ(out->text(), other);
    // The dialog asks for .bat files by default and offers .cmd and all files as well.
    EXPECT_EQ(m_prompts.FileDialogs.back().Request.DefaultSuffix, QStringLiteral("bat"));
    EXPECT_EQ(m_prompts.FileDialogs.back().Request.Filter,
              QStringLiteral("Batch Scripts|*.bat;*.cmd|All files (*.*)|*.*"));
}

TEST_F(BackupWizardTest, AScriptThatCannotBeWrittenIsSaidAndTheWizardStays) {
    Next();
    AddFiles({QStringLiteral("C:\\a.txt")});
    Next();
    Set("edtDestinationFolder", QStringLiteral("D:\\B"));
    Next();
    Check("chkDontCompress");
    Next();
    // A plain file named "file" makes "file/out.bat" impossible to create.
    WriteFile(TempPath("file"), "not a folder");
    Set("edtOutFile", TempPath("file/out.bat"));
    Next();
    // Finish fails to write the script, keeps the wizard shown on page 9 and reports exactly one
    // error.
    m_wizard->Finish();
    EXPECT_TRUE(m_wizard->isVisible());
    EXPECT_EQ(m_wizard->CurrentPage(), 9);
    ASSERT_EQ(Errors().size(), 1);
}

} // namespace
