// The errors wine's cmd reproduces: the script with the problem fails there,
// and the same script with the fix the message suggests runs.
#include "common/scripttest.h"
#include "diagnostics/diagnostics.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace scripttest;

namespace {

// Fixture for running batch scripts under wine: each test gets its own directory holding a scripts
// folder and an out path for RunUnderWine, and TearDown removes the whole tree.
class UnderWine : public ::testing::Test {
  protected:
    // The directory name carries the process id, so two test processes running at once never share
    // or delete each other's scripts.
    void SetUp() override {
        if (!WineAvailable()) GTEST_SKIP() << "wine is not installed";
        m_dir = fs::temp_directory_path() / ("quivex-diagnostics-wine-" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "scripts");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Writes the text under the given name, replacing any earlier file of that name, then runs it
    // from the scripts folder; the tests pick distinct names, so each script stays on disk until
    // TearDown.
    RunResult Run(const std::string &name, const std::string &text) {
        WriteFile(m_dir / "scripts" / name, text);
        return RunUnderWine(m_dir / "scripts", name, m_dir / "out");
    }
    // True when any diagnostic has the given code; other codes are ignored, so a script may raise
    // several checks.
    static bool Reports(const std::string &text, TQVXDiagnosticCode code) {
        for (const TQVXDiagnostic &d : AnalyzeScript(text))
            if (d.Code == code) return true;
        return false;
    }

    fs::path m_dir;
};

} // namespace

// The broken script has no :greet label at all, and goto Finish meets only :finish_, which the
// trailing underscore keeps from matching.
TEST_F(UnderWine, GotoAndCallOfMissingLabelsFailAndTheLabelMendsThem) {
    // One script per run keeps wine starts few: goto and call in the same files.
    const std::string broken = "@echo off\r\n"
                               "call :greet\r\n"
                               "goto Finish\r\n"
                               "echo skipped\r\n"
                               ":finish_\r\n"
                               "echo reached end\r\n"
                               "exit /b 0\r\n";
    // ASSERT stops the test here because a run under wine proves nothing about a check that never
    // fired.
    ASSERT_TRUE(Reports(broken, TQVXDiagnosticCode::UnknownLabel));
    const RunResult failed = Run("broken.bat", broken);
    EXPECT_NE(failed.Err, "") << "the call names its missing label";
    // Neither output appears: the failed call prints no hello, and the unmatched goto ends the
    // script before "reached end".
    EXPECT_EQ(failed.Out.find("hello"), std::string::npos) << failed.Out;
    EXPECT_EQ(failed.Out.find("reached end"), std::string::npos) << failed.Out;

    // The fix adds a :greet subroutine that returns through goto :eof and renames the label to
    // :finish; goto Finish still reaches it because cmd matches labels without regard to case.
    const std::string mended = "@echo off\r\n"
                               "call :greet\r\n"
                               "goto Finish\r\n"
                               ":greet\r\n"
                               "echo hello\r\n"
                               "goto :eof\r\n"
                               ":finish\r\n"
                               "echo reached end\r\n"
                               "exit /b 0\r\n";
    // The mended script must raise no diagnostic of any code, not just no UnknownLabel.
    EXPECT_TRUE(AnalyzeScript(mended).empty());
    const RunResult ran = Run("mended.bat", mended);
    EXPECT_EQ(ran.Err, "");
    EXPECT_EQ(ran.Code, 0);
    EXPECT_EQ(ran.Out, "hello\r\nreached end\r\n") << ran.Err;
}

// A label written twice is not dead: goto and call search on from their own line and only then from the top,
// which is why the duplicate's message names the lines that reach it.
TEST_F(UnderWine, AJumpLandsOnTheNextLabelOfItsNameAndThenSearchesFromTheTop) {
    // Trace: goto mid reaches :mid; call :a searches on from its own line, lands on the second :a,
    // prints "second" and returns at goto :eof; goto end reaches :end; goto a finds no :a below
    // the last line, starts again from the top and prints "first" before exit /b 0.
    const std::string script = "@echo off\r\n"
                               "goto mid\r\n"
                               ":a\r\n"
                               "echo first\r\n"
                               "exit /b 0\r\n"
                               ":mid\r\n"
                               "call :a\r\n"
                               "goto end\r\n"
                               ":a\r\n"
                               "echo second\r\n"
                               "goto :eof\r\n"
                               ":end\r\n"
                               "goto a\r\n";
    ASSERT_TRUE(Reports(script, TQVXDiagnosticCode::DuplicateLabel));
    const RunResult ran = Run("twice.bat", script);
    EXPECT_EQ(ran.Out, "second\r\nfirst\r\n") << ran.Err;
}

namespace {

// One fault and its proof: Code is the check the faulty script must raise, and Output is the exact
// standard output the mended script must print.
struct WineCase {
    TQVXDiagnosticCode Code;
    std::string Faulty;
    // Empty: the script with the fix the check offers.
    std::string Mended;
    std::string Output;
};

} // namespace

TEST_F(UnderWine, EveryFaultMisbehavesAndItsMendedScriptRuns) {
    // helper.bat sits in the scripts folder for the BatchWithoutCall case, whose scripts start it
    // by its bare name.
    WriteFile(m_dir / "scripts" / "helper.bat", "@echo helper\r\n");
    using C = TQVXDiagnosticCode;
    // Worked example, OctalArithmetic: %time:~0,2% gives 08, which set /a reads as a malformed
    // octal number; the mended line builds 108 and subtracts 100, leaving 8.
    const std::vector<WineCase> cases = {
        {C::UnknownLabel, "@echo off\r\nif 1==1 goto eof\r\necho after\r\n", "", ""},
        {C::ForSinglePercent, "@echo off\r\nfor %a in (1 2) do echo %a\r\n",
         "@echo off\r\nfor %%a in (1 2) do echo %%a\r\n", "1\r\n2\r\n"},
        {C::ForMissingIn, "@echo off\r\nfor %%a (1 2) do echo %%a\r\n", "@echo off\r\nfor %%a in (1 2) do echo %%a\r\n",
         "1\r\n2\r\n"},
        {C::ForSetParentheses, "@echo off\r\nfor %%a in 1 2 do echo %%a\r\n",
         "@echo off\r\nfor %%a in (1 2) do echo %%a\r\n", "1\r\n2\r\n"},
        {C::ForMissingDo, "@echo off\r\nfor %%a in (1 2) echo %%a\r\n", "@echo off\r\nfor %%a in (1 2) do echo %%a\r\n",
         "1\r\n2\r\n"},
        {C::IfSingleEquals, "@echo off\r\nif a=a echo same\r\n", "@echo off\r\nif a==a echo same\r\n", "same\r\n"},
        {C::ElseOwnLine, "@echo off\r\nif 1==2 (\r\necho a\r\n)\r\nelse (\r\necho b\r\n)\r\n",
         "@echo off\r\nif 1==2 (\r\necho a\r\n) else (\r\necho b\r\n)\r\n", "b\r\n"},
        {C::ParenthesisInValue, "@echo off\r\nset \"pf=C:\\P (x86)\"\r\nif 1==1 (\r\necho %pf%\r\n)\r\n",
         "@echo off\r\nset \"pf=C:\\P (x86)\"\r\nif 1==1 (\r\necho \"%pf%\"\r\n)\r\n", "\"C:\\P (x86)\"\r\n"},
        {C::StaleVariable, "@echo off\r\nset n=0\r\nfor %%i in (1 2) do (\r\necho %n%\r\nset n=%%i\r\n)\r\n", "",
         "0\r\n1\r\n"},
        {C::BrokenPercent, "@echo off\r\nset v=-v\r\nif x%v==x-v echo verbose\r\n",
         "@echo off\r\nset v=-v\r\nif x%v%==x-v echo verbose\r\n", "verbose\r\n"},
        // A variable named time stands for the clock at eight in the morning.
        {C::OctalArithmetic, "@echo off\r\nset time=08:30\r\nset /a h=%time:~0,2%\r\necho %h%\r\n",
         "@echo off\r\nset time=08:30\r\nset /a h=1%time:~0,2%-100\r\necho %h%\r\n", "8\r\n"},
        {C::GotoInLoop,
         "@echo off\r\nfor %%i in (1 2) do (\r\nif %%i==1 goto next\r\necho %%i\r\n:next\r\nrem\r\n)\r\n",
         "@echo off\r\nfor %%i in (1 2) do (\r\nif not %%i==1 echo %%i\r\n)\r\n", "2\r\n"},
        {C::ExitInSubroutine, "@echo off\r\ncall :s\r\necho back\r\nexit /b\r\n:s\r\necho in\r\nexit\r\n", "",
         "in\r\nback\r\n"},
        {C::FallIntoSubroutine, "@echo off\r\ncall :s main\r\n:s\r\necho sub %~1\r\nexit /b\r\n", "", "sub main\r\n"},
        {C::EchoRedirection, "@echo off\r\necho Usage: x.bat <file>\r\necho a -> b\r\n", "",
         "Usage: x.bat <file>\r\na -> b\r\n"},
        {C::SetlocalLosesResult,
         "@echo off\r\nset total=0\r\ncall :count\r\necho %total%\r\nexit /b\r\n:count\r\nsetlocal\r\nset /a "
         "total=3\r\nexit /b\r\n",
         "@echo off\r\nset total=0\r\ncall :count\r\necho %total%\r\nexit /b\r\n:count\r\nsetlocal\r\nset /a "
         "total=3\r\nendlocal & set \"total=%total%\"\r\nexit /b\r\n",
         "3\r\n"},
        {C::BatchWithoutCall, "@echo off\r\nhelper.bat\r\necho after\r\n", "", "helper\r\nafter\r\n"},
        {C::CdWithoutDrive, "@echo off\r\ncd C:\\windows\r\necho %cd%\r\n", "", "C:\\windows\r\n"},
        {C::UnquotedArgument, "@echo off\r\nif %1==x echo x\r\necho ran\r\n", "", "ran\r\n"},
        {C::BlankBeforeEquals, "@echo off\r\nset name = v\r\necho [%name%]\r\n", "", "[ v]\r\n"},
    };
    // The counter gives each case its own pair of names, such as case3a.bat for the faulty script
    // and case3b.bat for the mended one.
    int index = 0;
    for (const WineCase &c : cases) {
        const std::string code = DiagnosticCodeName(c.Code);
        // Only this case's diagnostics are kept, so ApplyFixes applies the fixes of the check
        // under test and none from other checks the same script raises.
        std::vector<TQVXDiagnostic> own;
        for (const TQVXDiagnostic &d : AnalyzeScript(c.Faulty))
            if (d.Code == c.Code) own.push_back(d);
        ASSERT_FALSE(own.empty()) << code;
        const std::string mended = c.Mended.empty() ? ApplyFixes(c.Faulty, own) : c.Mended;
        // If the fixes leave the text unchanged, the check offers no fix, and the run would only
        // compare the faulty script with itself.
        ASSERT_NE(mended, c.Faulty) << code << ": the check offers no fix";
        // The mended script may still raise other codes, but not the code under test.
        EXPECT_FALSE(Reports(mended, c.Code)) << code;
        const std::string name = "case" + std::to_string(index++);
        const RunResult faulty = Run(name + "a.bat", c.Faulty);
        // The faulty script counts as misbehaving when its output differs from the intended one or
        // when it writes anything to standard error.
        EXPECT_TRUE(faulty.Out != c.Output || faulty.Err != "") << code << " runs as meant:\n" << faulty.Out;
        const RunResult ran = Run(name + "b.bat", mended);
        // The mended script must print exactly the intended output and nothing on standard error.
        EXPECT_EQ(ran.Out, c.Output) << code << "\n" << mended << ran.Err;
        EXPECT_EQ(ran.Err, "") << code;
    }
}
