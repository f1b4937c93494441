// The "check" command line, run as the real program without any display.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

class Check : public ::testing::Test {
  protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() / ("quivex-check-" + std::to_string(::getpid()));
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    struct Result {
        int Code = -1;
        std::string Out;
        std::string Err;
    };
    // Runs quivex with no display and a settings folder of its own, from the test folder.
    Result Run(const std::string &args) {
        const std::string cmd =
            "cd '" + m_dir.string() + "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME='" +
            (m_dir / "config").string() + "' '" QUIVEX_APP_DIR "/quivex' check " + args + " >out.txt 2>err.txt";
        const int status = std::system(cmd.c_str());
        return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, Read(m_dir / "out.txt"), Read(m_dir / "err.txt")};
    }
    void Write(const std::string &name, const std::string &text) {
        std::ofstream(m_dir / name, std::ios::binary) << text;
    }
    static std::string Read(const fs::path &p) {
        std::ifstream in(p, std::ios::binary);
        return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    }

    fs::path m_dir;
};

} // namespace

TEST_F(Check, PrintsProblemsLikeACompilerSortedByFileAndLine) {
    Write("b.bat", "set name = x\r\ngoto missing\r\n");
    Write("a.bat", "if %1==x echo x\r\n");
    const Result r = Run("b.bat a.bat");
    EXPECT_EQ(r.Code, 1) << "b.bat has an error";
    EXPECT_EQ(r.Out, "a.bat:1:4: warning: %1 may be empty, and then this if is a syntax error; compare it in quotes, "
                     "as \"%~1\". [unquoted-argument]\n"
                     "b.bat:1:9: warning: The blank before \"=\" becomes part of the name: this sets \"name \", not "
                     "\"name\". [blank-before-equals]\n"
                     "b.bat:2:6: error: The label \"missing\" does not exist. [unknown-label]\n");
    EXPECT_EQ(r.Err, "");
    EXPECT_FALSE(fs::exists(m_dir / "config")) << "check writes no settings";
}

TEST_F(Check, ExitCodes) {
    Write("clean.bat", "@echo off\r\necho hello\r\n");
    Write("warned.bat", "set x = 1\r\n");
    Write("broken.bat", "(\r\necho open\r\n");
    struct Row {
        const char *Args;
        int Code;
    };
    for (const Row &row : {Row{"clean.bat", 0}, Row{"clean.bat warned.bat", 0}, Row{"warned.bat broken.bat", 1},
                           Row{"clean.bat missing.bat", 2}, Row{"broken.bat missing.bat", 2}, Row{"'.'", 2}, Row{"", 2},
                           Row{"--format xml clean.bat", 2}})
        EXPECT_EQ(Run(row.Args).Code, row.Code) << row.Args;

    const Result r = Run("missing.bat broken.bat");
    EXPECT_NE(r.Err.find("missing.bat"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("broken.bat:1:1: error:"), std::string::npos) << "readable files are still checked";
}

TEST_F(Check, JsonHoldsTheSameProblems) {
    Write("q.bat", "goto \"x\\\r\n");
    Write("clean.bat", "echo\r\n");
    const Result r = Run("--format json q.bat");
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "[\n  {\"file\": \"q.bat\", \"line\": 1, \"column\": 6, \"severity\": \"error\", \"code\": "
                     "\"unknown-label\", \"message\": \"The label \\\"\\\"x\\\\\\\" does not exist.\"}\n]\n");
    EXPECT_EQ(Run("clean.bat --format json").Out, "[]\n");
}
