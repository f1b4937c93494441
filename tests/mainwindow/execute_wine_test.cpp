// Execute under wine's cmd, the interpreter Quivex uses on Linux: real batch
// scripts through the real launcher. Each test is one wine start.

#include "common/scripttest.h"
#include "runfixture.h"

#include <QDir>

class WineRunTest : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        if (!scripttest::WineAvailable()) GTEST_SKIP() << "wine is not installed";
        SetOption(&TQVXCommonOptions::optInterpreter, TQVXCommonOptions().optInterpreter);
    }
    static bool WaitLong(const std::function<bool()> &condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition() && timer.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
};

TEST_F(WineRunTest, ABatchScriptInAFolderWithBlanksRunsWithParametersInputAndExitCode) {
    QDir().mkpath(TempPath(QStringLiteral("my scripts")));
    // The script's own text is in the DOS code page, as cmd reads it: "äöü" in 850.
    TQVXOpenedFile *d = Open(QStringLiteral("my scripts/run it.bat"),
                             "@echo off\r\necho \x84\x94\x81\r\necho one\r\necho [%1] [%2]\r\n"
                             "set /p name=Name? \r\necho got %name%\r\ntype data.txt\r\nexit /b 3\r\n");
    WriteFile(TempPath(QStringLiteral("my scripts/data.txt")), "relative\r\n");
    d->RunParameters = QStringLiteral("a \"b c\"");
    Trigger("Execute1");
    ASSERT_TRUE(WaitLong([&] { return Output().contains(QStringLiteral("[a] [\"b c\"]")); }))
        << Output().join('|').toStdString();
    TypeInput(QStringLiteral("Bob"));
    ASSERT_TRUE(WaitLong([&] { return Ended(); }));
    const QStringList out = Output();
    ASSERT_EQ(out.size(), 6) << out.join('|').toStdString();
    EXPECT_EQ(out[0], QString::fromUtf8("\xC3\xA4\xC3\xB6\xC3\xBC")) << "right from the very first line";
    EXPECT_EQ(out[1], QStringLiteral("one"));
    EXPECT_EQ(out[3], QStringLiteral("Name? got Bob")) << "the prompt and the rest of its line are one line";
    EXPECT_EQ(out[4], QStringLiteral("relative")) << "the script runs in its own folder";
    EXPECT_TRUE(out[5].endsWith(QStringLiteral(" terminated, ExitCode: 00000003"))) << out[5].toStdString();
    EXPECT_TRUE(out[5].startsWith(QStringLiteral("Process \"\"Z:"))) << out[5].toStdString();
}

TEST_F(WineRunTest, TerminateEndsAScriptThatWaitsForever) {
    Open(QStringLiteral("wait.bat"), "@echo off\r\necho waiting\r\n:again\r\nset /p x=\r\ngoto again\r\n");
    Trigger("Execute1");
    ASSERT_TRUE(WaitLong([&] { return Output().contains(QStringLiteral("waiting")); }));
    EXPECT_FALSE(Ended());
    Child<QToolButton>("btnTerminate")->click();
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(m_window->ActiveDocument()->Running);
    EXPECT_TRUE(m_window->Action(QStringLiteral("Execute1"))->isEnabled());
}

TEST_F(WineRunTest, TypedTextRunsAsTypedWithItsOwnLineEnds) {
    m_window->Workspace().AddDocument(m_window->Workspace().NewDocument());
    m_window->SwitchToProfessionalMode();
    // LF line ends, a jump over a line, and no line end after the last line.
    m_window->Editor()->setText(QStringLiteral("@echo off\nset \"v=a&b|c<d>e %%g\"\nsetlocal enabledelayedexpansion\n"
                                               "echo [!v!]\ngoto end\necho skipped\n:end\necho [two  blanks]"));
    m_window->Workspace().TextEdited();
    m_prompts.Answers.push_back(TQVXPromptAnswer::No);
    Trigger("Execute1");
    ASSERT_TRUE(WaitLong([&] { return Ended(); }));
    const QStringList out = Output();
    ASSERT_EQ(out.size(), 3) << out.join('|').toStdString();
    EXPECT_EQ(out[0], QStringLiteral("[a&b|c<d>e %g]"));
    EXPECT_EQ(out[1], QStringLiteral("[two  blanks]"));
    EXPECT_TRUE(out[2].endsWith(QStringLiteral(" terminated, ExitCode: 00000000"))) << out[2].toStdString();
}
