// The "check" command line, run as the real program without any display.
#include "common/apptest.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class Check : public AppCommandTest {
  protected:
    struct Result {
        int Code = -1;
        std::string Out;
        std::string Err;
    };
    Result Run(const std::string &args) {
        const int code = RunQuivex("check " + args + " >out.txt 2>err.txt");
        return {code, Read(m_dir / "out.txt"), Read(m_dir / "err.txt")};
    }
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
