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
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QThread>
#include <QTreeWidget>

namespace {

// Scripted prompts that let the test act while a question is open, as a user deciding would.
class AskingPrompts : public TQVXScriptedPrompts {
  public:
    // Runs before the scripted answer is returned, while the wizard is still waiting inside its
    // question, so a test can look at it mid-question.
    std::function<void()> WhileAsking;
    TQVXPromptAnswer Message(TQVXPromptKind kind, const QString &text, TQVXPromptButtons buttons) override {
        if (WhileAsking) WhileAsking();
        return TQVXScriptedPrompts::Message(kind, text, buttons);
    }
};

// The chooser and wizard share one settings file. Later tests reload it, or build a second wizard
// on it, to see which choices were stored.
class CompileWizardTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The stub the build placed beside the application.
        m_chooser = std::make_unique<TfrmChooseSourceTypeToAdd>(m_prompts, nullptr, TempPath("settings.xml"));
        // The application folder is where the wizard finds BatStub.sfx, the file that every
        // package starts with.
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
        // The step is queued before Open because Open runs a modal loop and returns only when the
        // dialog ends. The driver runs queued steps inside that loop, and done(Rejected) ends any
        // loop the steps left open.
        m_driver.Steps.push_back([this, steps](QDialog *) {
            steps(*m_wizard);
            if (m_wizard->isVisible()) static_cast<QDialog *>(m_wizard.get())->done(QDialog::Rejected);
        });
        // The second argument is the script text that gets packed. The first argument only
        // supplies the name and folder used for the output name and the stored script name.
        m_wizard->Open(fileName, "@echo off\r\necho hi\r\n");
    }
    // Unlike the backup test's Errors(), this keeps every kind of message and clears nothing, so
    // one test's full sequence can be compared at once.
    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto &m : m_prompts.Messages)
            texts << m.Text;
        return texts;
    }

    // The options, prompts and driver are declared before the chooser and wizard, so they outlive
    // both.
    TQVXOptions m_options;
    AskingPrompts m_prompts;
    TQVXModalDriver m_driver;
    std::unique_ptr<TfrmChooseSourceTypeToAdd> m_chooser;
    std::unique_ptr<TfrmCompile> m_wizard;
};

// Every page refuses to be left, by Next or by Back, until its own input is valid. The message
// list at the end gives the exact order of the refusals.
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
        // Back runs the page check too, so an empty name also stops the way back to Welcome.
        w.BackClick(); // Back checks too
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::General);
        Find<QLineEdit>("edtOutputFileName")->setText(existing);
        // An existing output raises a Yes/No warning. No keeps the user on General, and Yes moves
        // on.
        m_prompts.Answers = {TQVXPromptAnswer::No};
        w.NextClick(); // No: stay
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::General);
        m_prompts.Answers = {TQVXPromptAnswer::Yes};
        w.NextClick();
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::Files);

        // Two files called setup.ini from different folders would share a name.
        ASSERT_TRUE(WriteBytes(TempPath("a/setup.ini"), "1"));
        ASSERT_TRUE(WriteBytes(TempPath("b/setup.ini"), "2"));
        // Both files would be stored under "setup.ini", so the Files page refuses and names both
        // paths.
        w.SourceList()->Add({.Folders = false, .Files = {TempPath("a/setup.ini"), TempPath("b/setup.ini")}});
        w.NextClick();
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Files);
        auto *list = w.SourceList()->List();
        // Removing row 1 leaves only a/setup.ini, which clears the clash.
        list->setCurrentItem(list->topLevelItem(1));
        w.SourceList()->RemoveClick();
        w.NextClick();
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::Password);

        // chkDontProtect starts ticked, so both password boxes begin disabled.
        EXPECT_FALSE(Find<QLineEdit>("edtPassword")->isEnabled());
        Find<QCheckBox>("chkDontProtect")->setChecked(false);
        EXPECT_TRUE(Find<QLineEdit>("edtPassword")->isEnabled());
        EXPECT_TRUE(Find<QLineEdit>("edtRetype")->isEnabled());
        // An empty password raises "You should enter a password first." and keeps the wizard on
        // Password.
        w.NextClick(); // empty password
        Find<QLineEdit>("edtPassword")->setText("one");
        Find<QLineEdit>("edtRetype")->setText("two");
        // Back with two different passwords stays on Password as well.
        w.BackClick(); // different
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Password);
        Find<QLineEdit>("edtRetype")->setText("one");
        w.NextClick();
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Compile);
        // The progress label and bar appear only once compiling starts, not on arrival at the
        // page.
        EXPECT_FALSE(Find<QLabel>("lblCompiling")->isVisible());
        EXPECT_FALSE(Find<QProgressBar>("pbCompile")->isVisible());
    });
    // The order is Next and Back on an empty name, the rewrite question for No and then Yes, the
    // name clash, the empty password and the mismatch.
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
    // Index 2 is the first rewrite question, asked as a Yes/No warning. Index 5 is the
    // empty-password error.
    EXPECT_EQ(m_prompts.Messages[2].Kind, TQVXPromptKind::Warning);
    EXPECT_EQ(m_prompts.Messages[2].Buttons, TQVXPromptButtons::YesNo);
    EXPECT_EQ(m_prompts.Messages[5].Kind, TQVXPromptKind::Error);
    // Unexpected counts modal dialogs that appeared with no step queued for them.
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
        // The spy is created before compiling starts, so the end signal cannot be missed.
        QSignalSpy ended(&w, &TfrmCompile::CompilationEnded);
        // Next on the Compile page starts the worker and returns at once, so Compiling() is
        // already true here.
        w.NextClick();
        EXPECT_TRUE(Find<QLabel>("lblCompiling")->isVisible());
        EXPECT_TRUE(w.Compiling());
        // wait runs the event loop for up to 10 seconds until the worker's end signal arrives.
        ASSERT_TRUE(ended.wait(10000));
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Finished);
        EXPECT_EQ(Find<QProgressBar>("pbCompile")->value(), 100);
        EXPECT_TRUE(Find<QPushButton>("btnFinish")->isVisible());
        EXPECT_FALSE(Find<QPushButton>("btnNext")->isVisible());
        EXPECT_FALSE(Find<QPushButton>("btnBack")->isVisible());
        // The open-folder button hands the output's folder to the prompts as a local URL, recorded
        // in Urls.
        Find<QPushButton>("lblOpenFolder")->click();
        Find<QPushButton>("btnFinish")->click();
        EXPECT_FALSE(w.isVisible());
    });
    const QByteArray bytes = ReadBytes(output);
    const QByteArray stub = ReadBytes(QUIVEX_APP_DIR "/BatStub.sfx");
    // The package is the stub followed by the payload, so everything after the stub's length
    // belongs to the payload.
    ASSERT_TRUE(bytes.startsWith(stub));
    const QByteArray payload = bytes.mid(stub.size());
    // The stored script name, tool.bat plus CRLF, comes from the document path and begins four
    // bytes into the payload.
    EXPECT_EQ(payload.mid(4, 10), "tool.bat\r\n");
    // FileAmount=2 counts the added extra.txt and the script, with extra.txt listed first as
    // File0.
    EXPECT_TRUE(payload.contains("Encoded=1\r\nPassword-protected=0\r\nAppType=Inv\r\nFileAmount=2\r\n"));
    EXPECT_TRUE(payload.contains("File0=extra.txt\r\nFile1=tool.bat\r\n"));
    ASSERT_EQ(m_prompts.Urls.size(), 1u);
    EXPECT_EQ(m_prompts.Urls[0], QUrl::fromLocalFile(TempPath("out dir")));
    EXPECT_TRUE(m_prompts.Messages.empty());

    // The choices are kept for the next run, the password never.
    TQVXXmlSettings stored(TempPath("settings.xml"));
    ASSERT_TRUE(stored.Load());
    // Stored keys take the form form\\widget.Property, with the value written as the text TRUE or
    // FALSE.
    EXPECT_EQ(stored.Value("frmCompile\\chkProtect.Checked"), "TRUE");
    EXPECT_EQ(stored.Value("frmCompile\\rbInvisible.Checked"), "TRUE");
    EXPECT_EQ(stored.Value("frmCompile\\rbConsole.Checked"), "FALSE");
    // chkDontProtect is still ticked because the password page was passed without changing it, and
    // the password text itself is never written.
    EXPECT_EQ(stored.Value("frmCompile\\chkDontProtect.Checked"), "TRUE");
    EXPECT_FALSE(stored.Contains("frmCompile\\edtPassword.Text"));
    // A second wizard on the same settings file already shows the stored choices when it is built,
    // before any Open.
    TfrmCompile again(*m_chooser, m_options, m_prompts, QStringLiteral(QUIVEX_APP_DIR), nullptr,
                      TempPath("settings.xml"));
    EXPECT_TRUE(again.findChild<QCheckBox *>("chkProtect")->isChecked());
    EXPECT_TRUE(again.findChild<QRadioButton *>("rbInvisible")->isChecked());
}

TEST_F(CompileWizardTest, TheOutputNameIsTheScriptsOwnOrTheOneMadeOfItLastTime) {
    // Opens the wizard on a script and reads the output name it suggests, without pressing
    // anything.
    const auto offered = [this](const QString &script) {
        QString name;
        Open(script, [&](TfrmCompile &) { name = Find<QLineEdit>("edtOutputFileName")->text(); });
        return name;
    };
    // Only the last suffix is replaced, so tool.v2.bat becomes tool.v2.exe, shown with native
    // separators.
    EXPECT_EQ(offered(TempPath("my scripts/tool.v2.bat")),
              QDir::toNativeSeparators(TempPath("my scripts/tool.v2.exe")));
    EXPECT_EQ(offered(QString()), QString()) << "a script without a file has no name to offer";

    const QString made = QDir::toNativeSeparators(TempPath("made.exe"));
    // A successful build of tool.bat to made.exe is remembered against that script's path.
    Open(TempPath("tool.bat"), [&](TfrmCompile &w) {
        w.NextClick();
        Find<QLineEdit>("edtOutputFileName")->setText(made);
        w.NextClick();
        w.NextClick();
        w.NextClick();
        QSignalSpy ended(&w, &TfrmCompile::CompilationEnded);
        w.NextClick();
        ASSERT_TRUE(ended.wait(10000));
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::Finished);
    });
    // The remembered name is offered for the same script path only; other.bat falls back to its
    // own name.
    EXPECT_EQ(offered(TempPath("tool.bat")), made);
    EXPECT_EQ(offered(TempPath("other.bat")), QDir::toNativeSeparators(TempPath("other.exe")));
    // A wizard made afresh, as at the next start, still knows it.
    TfrmCompile again(*m_chooser, m_options, m_prompts, QStringLiteral(QUIVEX_APP_DIR), nullptr,
                      TempPath("settings.xml"));
    // Queued for the new wizard's own modal loop, which its Open below starts.
    m_driver.Steps.push_back([&](QDialog *) {
        EXPECT_EQ(again.findChild<QLineEdit *>("edtOutputFileName")->text(), made);
        static_cast<QDialog &>(again).done(QDialog::Rejected);
    });
    again.Open(TempPath("tool.bat"), "echo\r\n");
    // None of these runs raised a message, so the existing made.exe raised no rewrite question
    // while it was offered.
    EXPECT_TRUE(m_prompts.Messages.empty());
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
        // The file goes away after the Files page accepted it, so the failure shows up only during
        // the build.
        ASSERT_TRUE(QFile::remove(TempPath("vanishing.txt")));
        QSignalSpy ended(&w, &TfrmCompile::CompilationEnded);
        w.NextClick();
        ASSERT_TRUE(ended.wait(10000));
        // A failed build stays on Compile with Next enabled, so the user can try again.
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Compile);
        EXPECT_TRUE(Find<QPushButton>("btnNext")->isEnabled());
    });
    // The two messages are the rewrite question answered Yes and then the error naming the missing
    // file.
    ASSERT_EQ(m_prompts.Messages.size(), 2u);
    EXPECT_EQ(m_prompts.Messages[1].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[1].Text.startsWith("The file or folder"))
        << m_prompts.Messages[1].Text.toStdString();
    // The earlier output keeps its bytes after the failed build.
    EXPECT_EQ(ReadBytes(output), "previous");
}

TEST_F(CompileWizardTest, CancelAsksFirstAndTheTitleBarCannotCloseTheWizard) {
    Open(QString(), [&](TfrmCompile &w) {
        w.NextClick();
        Find<QLineEdit>("edtOutputFileName")->setText("typed.exe");
        // The title bar's close asks nothing: the two messages below come from Cancel and Escape.
        w.close();
        EXPECT_TRUE(w.isVisible()) << "the title bar's close does nothing";
        m_prompts.Answers = {TQVXPromptAnswer::No};
        Find<QPushButton>("btnCancel")->click();
        EXPECT_TRUE(w.isVisible());
        // F1 asks the prompts to open the help topic, recorded in HelpTopics, without raising a
        // message.
        QKeyEvent f1(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
        QApplication::sendEvent(&w, &f1);
        m_prompts.Answers = {TQVXPromptAnswer::Yes};
        // Escape raises the same question as Cancel, and Yes closes the wizard.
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

TEST_F(CompileWizardTest, TheOutputMayNotBeWhatGoesIntoThePackageAndWhatTheFoldersLeaveOutIsShown) {
    const QString script = TempPath("scripts/tool.bat"), notes = TempPath("notes.txt");
    ASSERT_TRUE(WriteBytes(script, "echo tool"));
    ASSERT_TRUE(WriteBytes(notes, "my notes"));
    ASSERT_TRUE(WriteBytes(TempPath("outside/secret.txt"), "secret"));
    ASSERT_TRUE(WriteBytes(TempPath("pack/plain.txt"), "plain"));
    // A symbolic link inside pack leads to a file outside it; only that entry is reported below.
    ASSERT_TRUE(QFile::link(TempPath("outside/secret.txt"), TempPath("pack/flink.txt")));
    const QString stub = QStringLiteral(QUIVEX_APP_DIR "/BatStub.sfx");
    Open(script, [&](TfrmCompile &w) {
        w.NextClick();
        // Both the script itself and the stub are refused as the output, and the page stays on
        // General.
        for (const QString &input : {script, stub}) {
            Find<QLineEdit>("edtOutputFileName")->setText(input);
            w.NextClick();
            EXPECT_EQ(w.CurrentPage(), TfrmCompile::General) << input.toStdString();
        }
        // notes.txt exists, so General asks to rewrite it and moves on. It is refused only on
        // Files, once it is also in the list.
        Find<QLineEdit>("edtOutputFileName")->setText(notes);
        m_prompts.Answers = {TQVXPromptAnswer::Yes};
        w.NextClick();
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::Files);
        w.SourceList()->Add({.Folders = false, .Files = {notes}});
        w.NextClick();
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Files);
        // Back returns to General to pick an output that is not in the package.
        w.BackClick();
        Find<QLineEdit>("edtOutputFileName")->setText(TempPath("out.exe"));
        w.NextClick();
        // The folder's link is listed in a warning rather than refused, so the wizard still moves
        // to Password.
        w.SourceList()->Add({.Folders = true, .Folder = TempPath("pack")});
        w.NextClick();
        EXPECT_EQ(w.CurrentPage(), TfrmCompile::Password);
    });
    // Builds the expected refusal, in which the same native path appears twice.
    const auto refused = [](const QString &input) {
        return QString(
                   "The EXE file \"%1\" would replace \"%1\", which goes into it. Please, choose another output file.")
            .arg(QDir::toNativeSeparators(input));
    };
    EXPECT_EQ(MessageTexts(), (QStringList{refused(script), refused(stub),
                                           "Are you sure you want to rewrite the output file?", refused(notes),
                                           "These entries of the added folders are not packed:\n" +
                                               QDir::toNativeSeparators(TempPath("pack/flink.txt")) +
                                               ": a link that leads out of the added folder"}));
    EXPECT_EQ(m_prompts.Messages.back().Kind, TQVXPromptKind::Warning);
    // Neither refused file was overwritten.
    EXPECT_EQ(ReadBytes(script), "echo tool");
    EXPECT_EQ(ReadBytes(notes), "my notes");
}

TEST_F(CompileWizardTest, CancelHoldsTheBuildWhileItAsksAndYesLeavesNeitherPackageNorTemporaryFile) {
    // 96 << 20 is 100,663,296 bytes, large enough that the build is still running when Cancel is
    // pressed.
    ASSERT_TRUE(WriteBytes(TempPath("in/big.dat"), QByteArray(96 << 20, 'b')));
    ASSERT_TRUE(QDir().mkpath(TempPath("out")));
    const QString output = TempPath("out/made.exe");
    // Every name in the output folder with its size.
    const auto outFolder = [this] {
        QStringList files;
        for (const QFileInfo &f : QDir(TempPath("out")).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
            files << f.fileName() + QLatin1Char('=') + QString::number(f.size());
        return files;
    };
    // The first pass answers Yes to stop and the second answers No to go on. Messages are not
    // cleared between passes, which gives the two questions at the end.
    for (const bool stop : {true, false}) {
        int whileHeld = -1, afterAWhile = -1;
        bool held = false;
        Open(QString(), [&](TfrmCompile &w) {
            w.NextClick();
            Find<QLineEdit>("edtOutputFileName")->setText(output);
            // The scrambler makes every byte pass through the build's own blocks.
            Find<QCheckBox>("chkProtect")->setChecked(true);
            w.NextClick();
            w.SourceList()->Add({.Folders = false, .Files = {TempPath("in/big.dat")}});
            w.NextClick();
            w.NextClick();
            QSignalSpy ended(&w, &TfrmCompile::CompilationEnded);
            w.NextClick();
            ASSERT_TRUE(w.Compiling());
            // Runs inside the Cancel question. It waits up to 10 s for the worker to report it is
            // held, reads the bar, waits 200 ms and reads it again; equal readings mean nothing
            // was written meanwhile.
            m_prompts.WhileAsking = [&] {
                QElapsedTimer waited;
                waited.start();
                while (!w.CompilationHeld() && waited.elapsed() < 10000)
                    QThread::msleep(5);
                held = w.CompilationHeld();
                // The bar shows what was written, as the open question's own event loop would let it.
                QCoreApplication::processEvents();
                whileHeld = Find<QProgressBar>("pbCompile")->value();
                QThread::msleep(200);
                QCoreApplication::processEvents();
                afterAWhile = Find<QProgressBar>("pbCompile")->value();
            };
            // One answer per pass, used by the question that CancelClick raises.
            m_prompts.Answers = {stop ? TQVXPromptAnswer::Yes : TQVXPromptAnswer::No};
            w.CancelClick();
            // Cleared so that no later message runs the waiting code again.
            m_prompts.WhileAsking = nullptr;
            ASSERT_TRUE(ended.wait(30000)) << stop;
            // Yes closes the wizard, while No leaves it open to finish on the Finished page.
            EXPECT_EQ(w.isVisible(), !stop);
            if (!stop) {
                EXPECT_EQ(w.CurrentPage(), TfrmCompile::Finished);
            }
        });
        EXPECT_TRUE(held) << stop << ": the question holds the build";
        // A value under 100 shows the hold began before the build ended.
        EXPECT_LT(whileHeld, 100) << stop;
        EXPECT_EQ(afterAWhile, whileHeld) << stop << ": nothing is written while the user decides";
        if (stop) {
            EXPECT_EQ(outFolder(), QStringList()) << "neither package nor temporary file";
        } else {
            ASSERT_EQ(outFolder().size(), 1);
            // The package holds the stub and file list besides the input, so it comes out larger
            // than 96 MiB.
            EXPECT_GT(QFileInfo(output).size(), qint64(96) << 20) << "No lets the build finish";
        }
    }
    EXPECT_EQ(MessageTexts(), QStringList(2, "Are you sure you want to cancel and exit the wizard?"));
}

TEST_F(CompileWizardTest, RunTheCreatedFileStartsItWithTheInterpreterOrSaysWhyNot) {
    // Stand-ins for wine and for the terminal; the terminal writes down what it was given to start.
    const QString bin = TempPath("bin");
    const QString log = TempPath("terminal.log");
    // The wine script only exits. The term script writes its working folder, each argument on its
    // own line, and QUIVEX_RUN_LINE to the log.
    ASSERT_TRUE(WriteBytes(bin + "/wine", "#!/bin/sh\nexit 0\n"));
    ASSERT_TRUE(WriteBytes(bin + "/term", "#!/bin/sh\n{ pwd; printf '%s\\n' \"$@\"; printf 'line=%s\\n' "
                                          "\"$QUIVEX_RUN_LINE\"; } > '" +
                                              log.toUtf8() + "'\n"));
    for (const char *tool : {"/wine", "/term"})
        ASSERT_TRUE(QFile::setPermissions(bin + tool, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    // The space and "&" in this path make the run line need quoting.
    const QString output = TempPath("made & run/tool.exe");
    ASSERT_TRUE(QDir().mkpath(TempPath("made & run")));
    struct Case {
        const char *intent;
        QString interpreter;
        QString message; // empty: the file starts
    };
    // A missing interpreter and a non-wine interpreter each raise a message and start nothing.
    // Wine, with an environment prefix, starts the file.
    const Case cases[] = {
        {"no interpreter", "/nowhere/wine cmd /c", "The command interpreter \"/nowhere/wine\" is not installed"},
        {"an interpreter for scripts of this system", "/bin/sh -c",
         "The created file is a Windows program, which the command interpreter \"/bin/sh\" cannot run."},
        {"wine", "WINEDEBUG=-all " + bin + "/wine cmd /c", ""},
    };
    Open(TempPath("tool.bat"), [&](TfrmCompile &w) {
        w.NextClick();
        Find<QLineEdit>("edtOutputFileName")->setText(output);
        for (int i = 0; i < 3; ++i)
            w.NextClick();
        QSignalSpy ended(&w, &TfrmCompile::CompilationEnded);
        w.NextClick();
        ASSERT_TRUE(ended.wait(10000));
        ASSERT_EQ(w.CurrentPage(), TfrmCompile::Finished);
        for (const Case &c : cases) {
            // The options are changed between clicks, and each click uses the values set just
            // before it.
            TQVXCommonOptions values = m_options.Values();
            values.optInterpreter = c.interpreter;
            values.optTerminal = bin + "/term";
            m_options.SetValues(values);
            m_prompts.Messages.clear();
            Find<QPushButton>("lblRunCreated")->click();
            if (!c.message.isEmpty()) {
                ASSERT_EQ(m_prompts.Messages.size(), 1u) << c.intent;
                EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(c.message))
                    << c.intent << ": " << m_prompts.Messages[0].Text.toStdString();
                // The refused cases never start the terminal, so no log is written.
                EXPECT_FALSE(QFile::exists(log)) << c.intent;
                continue;
            }
            EXPECT_TRUE(m_prompts.Messages.empty()) << c.intent;
            QElapsedTimer waited;
            waited.start();
            // The terminal runs on its own, so the log is polled until it has six newlines, for up
            // to 10 s.
            while (ReadBytes(log).count('\n') < 6 && waited.elapsed() < 10000)
                QThread::msleep(10);
            // The output path as Wine sees it: Z: followed by the path with backslashes.
            const QString windowsPath = "Z:" + QString(output).replace('/', '\\');
            // The terminal starts in the output's folder and receives wine, cmd, /c and
            // %QUIVEX_RUN_LINE%; WINEDEBUG=-all is not among the arguments. The variable holds the
            // quoted path followed by a space.
            EXPECT_EQ(QString::fromUtf8(ReadBytes(log)),
                      QStringList({TempPath("made & run"), bin + "/wine", "cmd", "/c", "%QUIVEX_RUN_LINE%",
                                   "line=\"" + windowsPath + "\" ", ""})
                          .join('\n'))
                << c.intent;
        }
    });
    // Running the file goes through the terminal only, so no URL was opened.
    EXPECT_TRUE(m_prompts.Urls.empty()) << "the file is not handed to a browser";
}

} // namespace
