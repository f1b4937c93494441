// Execute under wine's cmd, the interpreter Quivex uses on Linux: real batch
// scripts through the real launcher. Each test is one wine start.

#include "common/scripttest.h"
#include "runfixture.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>

class WineRunTest : public RunTest {
  protected:
    // Base set-up runs first, so a skip on a machine without wine still leaves the fixture fully
    // built for its tear-down.
    void SetUp() override {
        RunTest::SetUp();
        if (!scripttest::WineAvailable()) GTEST_SKIP() << "wine is not installed";
        // Puts back the interpreter a default-constructed TQVXCommonOptions holds, so each test
        // runs whatever command the default options name rather than a value set on the fixture.
        SetOption(&TQVXCommonOptions::optInterpreter, TQVXCommonOptions().optInterpreter);
    }
    // Pumps the event loop in 20 ms slices until the condition holds or the limit in ms has
    // passed. The condition is asked once more at the end, so one met right at the deadline still
    // counts. The 60 s default allows for a slow wine start.
    static bool WaitLong(const std::function<bool()> &condition, qint64 limit = 60000) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < limit)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
};

TEST_F(WineRunTest, ABatchScriptInAFolderWithBlanksRunsWithParametersInputAndExitCode) {
    // A folder name with a blank, so the script's path only reaches cmd whole if it is quoted.
    QDir().mkpath(TempPath(QStringLiteral("my scripts")));
    // The script is saved in the ANSI code page, as the editor shows it: "Grüße" in 1252.
    TQVXOpenedFile *d = Open(QStringLiteral("my scripts/run it.bat"),
                             "@echo off\r\necho Gr\xFC\xDF"
                             "e\r\necho one\r\necho [%1] [%2]\r\n"
                             "set /p name=Name? \r\necho got %name%\r\ntype data.txt\r\nexit /b 3\r\n");
    // Read by its bare name in the script, so this only passes if the run's working folder is the
    // script's own.
    WriteFile(TempPath(QStringLiteral("my scripts/data.txt")), "relative\r\n");
    // cmd splits this into %1 = a and %2 = "b c" with its quotes kept, which gives the awaited
    // line [a] ["b c"].
    d->RunParameters = QStringLiteral("a \"b c\"");
    Trigger("Execute1");
    // That line comes just before set /p, so the answer is typed only once the script has reached
    // its prompt.
    ASSERT_TRUE(WaitLong([&] { return Output().contains(QStringLiteral("[a] [\"b c\"]")); }))
        << Output().join('|').toStdString();
    TypeInput(QStringLiteral("Bob"));
    ASSERT_TRUE(WaitLong([&] { return Ended(); }));
    const QStringList out = Output();
    // Seven lines: the greeting, one, the parameters, the prompt with its answer, the got line,
    // relative, and the launcher's closing line. The parameters line was already awaited above and
    // is not checked again.
    ASSERT_EQ(out.size(), 7) << out.join('|').toStdString();
    EXPECT_EQ(out[0], QString::fromUtf8("Gr\xC3\xBC\xC3\x9F"
                                        "e"))
        << "as the editor shows it, from the very first line";
    EXPECT_EQ(out[1], QStringLiteral("one"));
    EXPECT_EQ(out[3], QStringLiteral("Name? Bob")) << "the answer shows after its prompt";
    EXPECT_EQ(out[4], QStringLiteral("got Bob"));
    EXPECT_EQ(out[5], QStringLiteral("relative")) << "the script runs in its own folder";
    // exit /b 3 comes back as exit code 3, and the closing line quotes the file name and then
    // repeats the parameters as given.
    EXPECT_EQ(out[6], QStringLiteral("Process \"%1\" a \"b c\" terminated, exit code 3").arg(d->FileName));
    // Compares raw bytes on disk, so any re-encoding of the script for the run must have gone into
    // a separate copy.
    EXPECT_TRUE(Read(d->FileName)
                    .startsWith("@echo off\r\necho Gr\xFC\xDF"
                                "e\r\n"))
        << "the user's file stays as it was";
}

TEST_F(WineRunTest, ANonAsciiScriptThatUsesItsOwnFolderReadsTheFileBesideIt) {
    // An ampersand is a command separator to cmd, so the folder name breaks any path handed over
    // unquoted.
    QDir().mkpath(TempPath(QStringLiteral("own & folder")));
    // It leaves its folder first, so only %~dp0 finds the file.
    TQVXOpenedFile *d =
        Open(QStringLiteral("own & folder/find me.bat"), "@echo off\r\nrem Gr\xFC\xDF"
                                                         "e\r\ncd ..\r\ntype \"%~dp0data.txt\"\r\necho [%~nx0]\r\n");
    WriteFile(TempPath(QStringLiteral("own & folder/data.txt")), "beside\r\n");
    Trigger("Execute1");
    // The script asks for nothing, so no input is typed.
    ASSERT_TRUE(WaitLong([&] { return Ended(); }));
    const QStringList out = Output();
    // rem and cd .. print nothing under @echo off, which leaves the file's line, the name line and
    // the closing line.
    ASSERT_EQ(out.size(), 3) << out.join('|').toStdString();
    EXPECT_EQ(out[0], QStringLiteral("beside"));
    // %~nx0 expands to the bare file name with its extension, blank included.
    EXPECT_EQ(out[1], QStringLiteral("[find me.bat]"));
    EXPECT_EQ(out[2], QStringLiteral("Process \"%1\" terminated, exit code 0").arg(d->FileName));
}

TEST_F(WineRunTest, TerminateEndsAScriptThatWaitsForever) {
    Open(QStringLiteral("wait.bat"), "@echo off\r\necho waiting\r\n:again\r\nset /p x=\r\ngoto again\r\n");
    Trigger("Execute1");
    ASSERT_TRUE(WaitLong([&] { return Output().contains(QStringLiteral("waiting")); }));
    // set /p followed by goto again loops forever, so only the button can end this run.
    EXPECT_FALSE(Ended());
    Child<QToolButton>("btnTerminate")->click();
    // Checked straight after the click with no wait, so the end of the run must be reported before
    // click() returns.
    EXPECT_TRUE(Ended());
    // The document is no longer marked as running and Execute is enabled again, so the user can
    // start another run at once.
    EXPECT_FALSE(m_window->ActiveDocument()->Running);
    EXPECT_TRUE(m_window->Action(QStringLiteral("Execute1"))->isEnabled());
}

TEST_F(WineRunTest, TypedTextRunsAsTypedWithItsOwnLineEnds) {
    // A new document that has never been saved, so there is no file on disk to run.
    m_window->Workspace().AddDocument(m_window->Workspace().NewDocument());
    // Professional Mode shows the text editor, which setText below fills.
    m_window->SwitchToProfessionalMode();
    // LF line ends, a jump over a line, and no line end after the last line.
    m_window->Editor()->setText(QStringLiteral("@echo off\nset \"v=a&b|c<d>e %%g\"\nsetlocal enabledelayedexpansion\n"
                                               "echo [!v!]\ngoto end\necho skipped\n:end\necho [two  blanks]"));
    m_window->Workspace().TextEdited();
    // Answers No to the one prompt queued for this run. The script must still run, from the text
    // exactly as typed.
    m_prompts.Answers.push_back(TQVXPromptAnswer::No);
    Trigger("Execute1");
    ASSERT_TRUE(WaitLong([&] { return Ended(); }));
    const QStringList out = Output();
    // Three lines: echo skipped is jumped over and @echo off hides the commands themselves,
    // leaving two echoes and the closing line.
    ASSERT_EQ(out.size(), 3) << out.join('|').toStdString();
    // In a batch file %%g becomes %g, and !v! under delayed expansion prints & | < > literally
    // instead of parsing them as operators.
    EXPECT_EQ(out[0], QStringLiteral("[a&b|c<d>e %g]"));
    // The last line has no line end and still runs, with its two blanks kept.
    EXPECT_EQ(out[1], QStringLiteral("[two  blanks]"));
    EXPECT_TRUE(out[2].endsWith(QStringLiteral(" terminated, exit code 0"))) << out[2].toStdString();
}

TEST_F(WineRunTest, TheFirstRunOnAFreshMachinePreparesWineAndItsNotesNeverReachTheOutput) {
    // A prefix wine has never seen, as on a machine where it never ran.
    const QString prefix = TempPath(QStringLiteral("fresh prefix"));
    // A prefix in the temp folder that wine has never seen, so it must create it; WINEDEBUG=-all
    // turns off wine's debug channels.
    SetOption(&TQVXCommonOptions::optInterpreter,
              QStringLiteral("WINEPREFIX=\"%1\" WINEDEBUG=-all wine cmd /c").arg(prefix));
    Open(QStringLiteral("first.bat"), "@echo off\r\necho first\r\n");
    Trigger("Execute1");
    // Checked right after the trigger, before any wait, so the note is on screen while wine is
    // still setting up.
    auto *state = Child<QLabel>("lblConsoleState");
    EXPECT_TRUE(state->isVisibleTo(m_window.get()));
    EXPECT_TRUE(state->text().startsWith(QStringLiteral("Preparing the command interpreter for its first use")))
        << state->text().toStdString();
    EXPECT_TRUE(state->text().contains(prefix));
    // Wine sets up a prefix in about twenty seconds on a quiet machine.
    ASSERT_TRUE(WaitLong([&] { return Ended(); }, 280000));
    const QStringList out = Output();
    // Only the script's line and the closing line: nothing wine prints while it sets up the prefix
    // may reach the output.
    ASSERT_EQ(out.size(), 2) << out.join('|').toStdString();
    EXPECT_EQ(out[0], QStringLiteral("first"));
    EXPECT_TRUE(out[1].endsWith(QStringLiteral("terminated, exit code 0")));
    // Wine writes this file into a prefix once it has set it up, which proves the run really used
    // the fresh prefix.
    EXPECT_TRUE(QFileInfo::exists(prefix + QStringLiteral("/.update-timestamp")));
}
