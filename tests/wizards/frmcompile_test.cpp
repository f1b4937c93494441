// The Compiler Wizard offscreen: the checks of its pages through the prompts
// seam, the compilation on its worker, the stored properties and the way out.

#include "common/files.h"
#include "common/modaldriver.h"
#include "common/settingsfixture.h"
#include "generators/packageformat.h"
#include "prompts/scriptedprompts.h"
#include "settings/commonoptions.h"
#include "settings/xmlsettings.h"
#include "ui/wizards/frmcompile.h"
#include "ui/wizards/sourcechooser.h"
#include "ui/wizards/sourcelist.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTreeWidget>

namespace {

class CompileWizardTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The stub the build placed beside the application.
        m_chooser = std::make_unique<TfrmChooseSourceTypeToAdd>(m_prompts, nullptr, TempPath("settings.xml"));
        m_wizard = std::make_unique<TfrmCompile>(*m_chooser, m_options, m_prompts, QStringLiteral(QUIVEX_APP_DIR),
                                                 nullptr, TempPath("settings.xml"));
    }
    template <typename W> W *Find(const char *name) const {
        auto *w = m_wizard->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Opens the wizard on a document and runs `steps` inside its modal loop.
    void Open(const QString &fileName, std::function<void(TfrmCompile &)> steps) {
        m_driver.Steps.push_back([this, steps](QDialog *) {
            steps(*m_wizard);
            if (m_wizard->isVisible()) static_cast<QDialog *>(m_wizard.get())->done(QDialog::Rejected);
        });
        m_wizard->Open(fileName, "@echo off\r\necho hi\r\n");
    }
    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto &m : m_prompts.Messages)
            texts << m.Text;
        return texts;
    }

    TQVXOptions m_options;
    TQVXScriptedPrompts m_prompts;
    TQVXModalDriver m_driver;
    std::unique_ptr<TfrmChooseSourceTypeToAdd> m_chooser;
    std::unique_ptr<TfrmCompile> m_wizard;
};

TEST_F(CompileWizardTest, EachPageChecksWhatItAskedBeforeTheUserLeavesIt) {
    const QString existing = TempPath("old.exe");
    ASSERT_TRUE(WriteBytes(existing, "old"));
    Open(QString(), [&](TfrmCompile &w) {
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Welcome);
        EXPECT_FALSE(Find<QPushButton>("btnBack")->isEnabled());
        w.NextClick();
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::General);
        w.NextClick(); // no output name
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::General);
        w.BackClick(); // Back checks too
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::General);
        Find<QLineEdit>("edtOutputFileName")->setText(existing);
        m_prompts.Answers = {TQVXPromptAnswer::No};
        w.NextClick(); // No: stay
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::General);
        m_prompts.Answers = {TQVXPromptAnswer::Yes};
        w.NextClick();
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::Files);

        // Two files called setup.ini from different folders would share a name.
        ASSERT_TRUE(WriteBytes(TempPath("a/setup.ini"), "1"));
        ASSERT_TRUE(WriteBytes(TempPath("b/setup.ini"), "2"));
        w.SourceList()->Add({.Folders = false, .Files = {TempPath("a/setup.ini"), TempPath("b/setup.ini")}});
        w.NextClick();
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Files);
        auto *list = w.SourceList()->List();
        list->setCurrentItem(list->topLevelItem(1));
        w.SourceList()->RemoveClick();
        w.NextClick();
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::Password);

        EXPECT_FALSE(Find<QLineEdit>("edtPassword")->isEnabled());
        Find<QCheckBox>("chkDontProtect")->setChecked(false);
        EXPECT_TRUE(Find<QLineEdit>("edtPassword")->isEnabled());
        EXPECT_TRUE(Find<QLineEdit>("edtRetype")->isEnabled());
        w.NextClick(); // empty password
        Find<QLineEdit>("edtPassword")->setText("one");
        Find<QLineEdit>("edtRetype")->setText("two");
        w.BackClick(); // different
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Password);
        Find<QLineEdit>("edtRetype")->setText("one");
        w.NextClick();
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Compile);
        EXPECT_FALSE(Find<QLabel>("lblCompiling")->isVisible());
        EXPECT_FALSE(Find<QProgressBar>("pbCompile")->isVisible());
    });
    EXPECT_EQ(MessageTexts(),
              (QStringList{"Please fill the output file name.", "Please fill the output file name.",
                           "Are you sure you want to rewrite the output file?",
                           "Are you sure you want to rewrite the output file?",
                           QString("Two files would be stored in the EXE file under the same name \"setup.ini\": %1 "
                                   "and %2. Please, remove one of them from the list.")
                               .arg(QDir::toNativeSeparators(TempPath("a/setup.ini")),
                                    QDir::toNativeSeparators(TempPath("b/setup.ini"))),
                           "You should enter a password first.",
                           "Passwords don't match. Please, enter the same password in the same boxes."}));
    EXPECT_EQ(m_prompts.Messages[2].Kind, TQVXPromptKind::Warning);
    EXPECT_EQ(m_prompts.Messages[2].Buttons, TQVXPromptButtons::YesNo);
    EXPECT_EQ(m_prompts.Messages[5].Kind, TQVXPromptKind::Error);
    EXPECT_EQ(m_driver.Unexpected, 0);
}

TEST_F(CompileWizardTest, CompilingWritesThePackageMovesTheBarAndEndsOnTheLastPage) {
    const QString output = TempPath("out dir/made.exe");
    ASSERT_TRUE(QDir().mkpath(TempPath("out dir")));
    ASSERT_TRUE(WriteBytes(TempPath("extra.txt"), "extra"));
    Open(TempPath("scripts/tool.bat"), [&](TfrmCompile &w) {
        w.NextClick();
        Find<QLineEdit>("edtOutputFileName")->setText(output);
        Find<QRadioButton>("rbInvisible")->setChecked(true);
        Find<QCheckBox>("chkProtect")->setChecked(true);
        w.NextClick();
        w.SourceList()->Add({.Folders = false, .Files = {TempPath("extra.txt")}});
        w.NextClick();
        w.NextClick();
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::Compile);
        QSignalSpy ended(&w, &TfrmCompile::CompilationEnded);
        w.NextClick();
        EXPECT_TRUE(Find<QLabel>("lblCompiling")->isVisible());
        EXPECT_TRUE(w.Compiling());
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Finished);
        EXPECT_EQ(Find<QProgressBar>("pbCompile")->value(), 100);
        EXPECT_TRUE(Find<QPushButton>("btnFinish")->isVisible());
        EXPECT_FALSE(Find<QPushButton>("btnNext")->isVisible());
        EXPECT_FALSE(Find<QPushButton>("btnBack")->isVisible());
        Find<QPushButton>("lblRunCreated")->click();
        Find<QPushButton>("lblOpenFolder")->click();
        Find<QPushButton>("btnFinish")->click();
        EXPECT_FALSE(w.isVisible());
    });
    const QByteArray bytes = ReadBytes(output);
    const QByteArray stub = ReadBytes(QUIVEX_APP_DIR "/BatStub.sfx");
    ASSERT_TRUE(bytes.startsWith(stub));
    const QByteArray payload = bytes.mid(stub.size());
    EXPECT_EQ(payload.mid(4, 10), "tool.bat\r\n");
    EXPECT_TRUE(payload.contains("Encoded=1\r\nPassword-protected=0\r\nAppType=Inv\r\nFileAmount=2\r\n"));
    EXPECT_TRUE(payload.contains("File0=extra.txt\r\nFile1=tool.bat\r\n"));
    ASSERT_EQ(m_prompts.Urls.size(), 2u);
    EXPECT_EQ(m_prompts.Urls[0], QUrl::fromLocalFile(output));
    EXPECT_EQ(m_prompts.Urls[1], QUrl::fromLocalFile(TempPath("out dir")));
    EXPECT_TRUE(m_prompts.Messages.empty());

    // The choices are kept for the next run, the password never.
    TQVXXmlSettings stored(TempPath("settings.xml"));
    ASSERT_TRUE(stored.Load());
    EXPECT_EQ(stored.Value("frmCompile\\chkProtect.Checked"), "TRUE");
    EXPECT_EQ(stored.Value("frmCompile\\rbInvisible.Checked"), "TRUE");
    EXPECT_EQ(stored.Value("frmCompile\\rbConsole.Checked"), "FALSE");
    EXPECT_EQ(stored.Value("frmCompile\\chkDontProtect.Checked"), "TRUE");
    EXPECT_FALSE(stored.Contains("frmCompile\\edtPassword.Text"));
    TfrmCompile again(*m_chooser, m_options, m_prompts, QStringLiteral(QUIVEX_APP_DIR), nullptr,
                      TempPath("settings.xml"));
    EXPECT_TRUE(again.findChild<QCheckBox *>("chkProtect")->isChecked());
    EXPECT_TRUE(again.findChild<QRadioButton *>("rbInvisible")->isChecked());
}

TEST_F(CompileWizardTest, AFailedCompilationSaysWhyAndStaysOnTheCompilePage) {
    const QString output = TempPath("kept.exe");
    ASSERT_TRUE(WriteBytes(output, "previous"));
    ASSERT_TRUE(WriteBytes(TempPath("vanishing.txt"), "soon gone"));
    Open(QString(), [&](TfrmCompile &w) {
        w.NextClick();
        Find<QLineEdit>("edtOutputFileName")->setText(output);
        m_prompts.Answers = {TQVXPromptAnswer::Yes};
        w.NextClick();
        w.SourceList()->Add({.Folders = false, .Files = {TempPath("vanishing.txt")}});
        w.NextClick();
        w.NextClick();
        ASSERT_TRUE(QFile::remove(TempPath("vanishing.txt")));
        QSignalSpy ended(&w, &TfrmCompile::CompilationEnded);
        w.NextClick();
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Compile);
        EXPECT_TRUE(Find<QPushButton>("btnNext")->isEnabled());
    });
    ASSERT_EQ(m_prompts.Messages.size(), 2u);
    EXPECT_EQ(m_prompts.Messages[1].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[1].Text.startsWith("The file or folder"))
        << m_prompts.Messages[1].Text.toStdString();
    EXPECT_EQ(ReadBytes(output), "previous");
}

TEST_F(CompileWizardTest, CancelAsksFirstAndTheTitleBarCannotCloseTheWizard) {
    Open(QString(), [&](TfrmCompile &w) {
        w.NextClick();
        Find<QLineEdit>("edtOutputFileName")->setText("typed.exe");
        w.close();
        EXPECT_TRUE(w.isVisible()) << "the title bar's close does nothing";
        m_prompts.Answers = {TQVXPromptAnswer::No};
        Find<QPushButton>("btnCancel")->click();
        EXPECT_TRUE(w.isVisible());
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&w, &f1);
        m_prompts.Answers = {TQVXPromptAnswer::Yes};
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&w, &escape);
        EXPECT_FALSE(w.isVisible());
    });
    ASSERT_EQ(m_prompts.Messages.size(), 2u);
    for (const auto &m : m_prompts.Messages) {
        EXPECT_EQ(m.Text, "Are you sure you want to cancel and exit the wizard?");
        EXPECT_EQ(m.Kind, TQVXPromptKind::Confirmation);
    }
    EXPECT_EQ(m_prompts.HelpTopics, std::vector<QString>{"CompilingBatchScriptWizard"});
    // Shown again, it starts over with an empty list and output name.
    Open(QString(), [&](TfrmCompile &w) {
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Welcome);
        EXPECT_EQ(Find<QLineEdit>("edtOutputFileName")->text(), "");
        EXPECT_TRUE(w.SourceList()->Entries().IsEmpty());
    });
}

} // namespace
