// The errors wine's cmd reproduces: the script with the problem fails there,
// and the same script with the fix the message suggests runs.
#include "common/scripttest.h"
#include "diagnostics/diagnostics.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace scripttest;

namespace {

class UnderWine : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!WineAvailable()) GTEST_SKIP() << "wine is not installed";
        m_dir = fs::temp_directory_path() / ("quivex-diagnostics-wine-" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "scripts");
    }
    void TearDown() override { fs::remove_all(m_dir); }

    RunResult Run(const std::string &name, const std::string &text) {
        WriteFile(m_dir / "scripts" / name, text);
        return RunUnderWine(m_dir / "scripts", name, m_dir / "out");
    }
    static bool Reports(const std::string &text, TQVXDiagnosticCode code) {
        for (const TQVXDiagnostic &d : AnalyzeScript(text))
            if (d.Code == code) return true;
        return false;
    }

    fs::path m_dir;
};

} // namespace

TEST_F(UnderWine, GotoAndCallOfMissingLabelsFailAndTheLabelMendsThem) {
    // One script per run keeps wine starts few: goto and call in the same files.
    const std::string broken = "@echo off\r\n"
                               "call :greet\r\n"
                               "goto Finish\r\n"
                               "echo skipped\r\n"
                               ":finish_\r\n"
                               "echo reached end\r\n"
                               "exit /b 0\r\n";
    ASSERT_TRUE(Reports(broken, TQVXDiagnosticCode::UnknownLabel));
    const RunResult failed = Run("broken.bat", broken);
    EXPECT_NE(failed.Err, "") << "the call names its missing label";
    EXPECT_EQ(failed.Out.find("hello"), std::string::npos) << failed.Out;
    EXPECT_EQ(failed.Out.find("reached end"), std::string::npos) << failed.Out;

    const std::string mended = "@echo off\r\n"
                               "call :greet\r\n"
                               "goto Finish\r\n"
                               ":greet\r\n"
                               "echo hello\r\n"
                               "goto :eof\r\n"
                               ":finish\r\n"
                               "echo reached end\r\n"
                               "exit /b 0\r\n";
    EXPECT_TRUE(AnalyzeScript(mended).empty());
    const RunResult ran = Run("mended.bat", mended);
    EXPECT_EQ(ran.Err, "");
    EXPECT_EQ(ran.Code, 0);
    EXPECT_EQ(ran.Out, "hello\r\nreached end\r\n") << ran.Err;
}
