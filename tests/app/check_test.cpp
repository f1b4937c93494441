// The "check" command line, run as the real program without any display.
#include "common/apptest.h"

#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Runs the program's check subcommand and captures both streams. The redirections name out.txt and
// err.txt without a folder, while Read looks for them under m_dir, so the two only meet when
// RunQuivex runs the command from m_dir. Each run overwrites both files.
class Check : public AppCommandTest {
  protected:
    struct Result {
        // Starts at -1 so that a Result that never got an exit code cannot pass for 0, 1 or 2, the
        // codes these tests expect.
        int Code = -1;
        std::string Out;
        std::string Err;
    };
    Result Run(const std::string &args) {
        // args go into a shell command line unquoted, so a name with blanks must carry its own
        // quotes, as SarifFollowsTheSchema does.
        const int code = RunQuivex("check " + args + " >out.txt 2>err.txt");
        return {code, Read(m_dir / "out.txt"), Read(m_dir / "err.txt")};
    }
};

} // namespace

// The files are written and named b first, yet a.bat is printed first: problems are sorted by
// file, then by line. Columns point at one character: in "set name = x" column 9 is the blank
// before "=", in "goto missing" column 6 is where the label starts, and in "if %1==x" column 4 is
// the %. The warnings alone would leave exit code 0; the one error makes it 1.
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
    // An opening parenthesis that is never closed; it is reported at 1:1, which the last check of
    // this test relies on.
    Write("broken.bat", "(\r\necho open\r\n");
    struct Row {
        const char *Args;
        int Code;
    };
    for (const Row &row : {Row{"clean.bat", 0}, Row{"clean.bat warned.bat", 0}, Row{"warned.bat broken.bat", 1},
                           Row{"clean.bat missing.bat", 2}, Row{"broken.bat missing.bat", 2}, Row{"'.'", 2}, Row{"", 2},
                           Row{"--format xml clean.bat", 2}})
        EXPECT_EQ(Run(row.Args).Code, row.Code) << row.Args;

    // The unreadable file comes first, yet checking goes on: its name goes to the error stream
    // while broken.bat's error still reaches the output.
    const Result r = Run("missing.bat broken.bat");
    EXPECT_NE(r.Err.find("missing.bat"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("broken.bat:1:1: error:"), std::string::npos) << "readable files are still checked";
}

// q.bat's label starts with a quote and ends with a backslash, so the JSON message must escape
// both characters. Column 6 is where the label starts after "goto ". The array puts one problem
// object on each line, indented by two blanks.
TEST_F(Check, JsonHoldsTheSameProblems) {
    Write("q.bat", "goto \"x\\\r\n");
    // Written but not named in the first run, so only q.bat's problem appears there.
    Write("clean.bat", "echo\r\n");
    const Result r = Run("--format json q.bat");
    EXPECT_EQ(r.Code, 1);
    EXPECT_EQ(r.Out, "[\n  {\"file\": \"q.bat\", \"line\": 1, \"column\": 6, \"severity\": \"error\", \"code\": "
                     "\"unknown-label\", \"message\": \"The label \\\"\\\"x\\\\\\\" does not exist.\"}\n]\n");
    // A file without problems gives an empty array, and the option may follow the file names.
    EXPECT_EQ(Run("clean.bat --format json").Out, "[]\n");
}

// Each row of --list is the code padded to one column, the severity padded to a second, then the
// explanation. Listing alone exits 0.
TEST_F(Check, ListsEveryCodeWithItsSeverityAndExplanation) {
    const Result r = Run("--list");
    EXPECT_EQ(r.Code, 0);
    EXPECT_NE(r.Out.find("unknown-label         error    The label \"\xe2\x80\xa6\" does not exist.\n"),
              std::string::npos)
        << r.Out;
    EXPECT_NE(r.Out.find("cd-without-d          warning  Without /d, cd does not change the drive"), std::string::npos);
}

TEST_F(Check, ListNamesTheHelpPageOfEveryCodeUnderItsLine) {
    const Result r = Run("--list");
    std::istringstream lines(r.Out);
    std::string code;
    int codes = 0;
    for (std::string line; std::getline(lines, line);) {
        if (line.empty() || line[0] != ' ') {
            ASSERT_TRUE(code.empty()) << code << " has no page line";
            // The code is the text before the first blank of its row.
            code = line.substr(0, line.find(' '));
            ++codes;
            continue;
        }
        ASSERT_FALSE(code.empty()) << "a page line without its code: " << line;
        const std::string url = line.substr(line.find_first_not_of(' '));
        ASSERT_EQ(url.rfind("file:///", 0), 0u) << url;
        const std::string ending = "/help/diagnostics/" + code + ".html";
        // std::min keeps substr from throwing when the URL is shorter than the expected ending;
        // such a URL is then compared whole and fails the check.
        EXPECT_EQ(url.substr(url.size() - std::min(url.size(), ending.size())), ending) << url;
        EXPECT_TRUE(fs::is_regular_file(url.substr(7))) << url;
        code.clear();
    }
    EXPECT_TRUE(code.empty()) << code << " has no page line";
    // Guards against a listing that parses but is nearly empty.
    EXPECT_GT(codes, 30);
}

TEST_F(Check, DisableAndEnableChooseTheCodes) {
    Write("s.bat", "rem quivex: disable=unknown-label\r\n\r\nset x = 1\r\ngoto nowhere\r\n");
    struct Row {
        const char *Args;
        const char *Codes;
        int Code;
    };
    for (const Row &row : {Row{"s.bat", "[blank-before-equals]", 0}, Row{"--disable blank-before-equals s.bat", "", 0},
                           Row{"--enable unknown-label s.bat", "[blank-before-equals][unknown-label]", 1},
                           Row{"--disable all --enable unknown-label s.bat", "[unknown-label]", 1},
                           Row{"--enable all --disable Blank-Before-Equals s.bat", "[unknown-label]", 1},
                           Row{"--disable no-such-code s.bat", "", 2}, Row{"s.bat --disable", "", 2}}) {
        const Result r = Run(row.Args);
        std::string codes;
        // Gathers every bracketed span in output order, so the expected string also fixes the
        // order of the problems.
        for (std::size_t at = r.Out.find('['); at != std::string::npos; at = r.Out.find('[', at + 1))
            codes += r.Out.substr(at, r.Out.find(']', at) - at + 1);
        EXPECT_EQ(codes, row.Codes) << row.Args;
        EXPECT_EQ(r.Code, row.Code) << row.Args;
    }
}

// The test is skipped rather than failed when python3 cannot import jsonschema.
TEST_F(Check, SarifFollowsTheSchema) {
    if (std::system("python3 -c 'import jsonschema' 2>/dev/null") != 0) GTEST_SKIP() << "python3 jsonschema is missing";
    Write("dir with blank/a b.bat", "cd %~dp0\r\nif 1==1 goto eof\r\necho \"\xe4\"\r\n");
    Write("clean.bat", "echo\r\n");
    const Result r = Run("--format sarif 'dir with blank/a b.bat' clean.bat");
    EXPECT_EQ(r.Code, 1);
    Write("report.sarif", r.Out);
    // Runs from m_dir so that the relative report.sarif opens. QUIVEX_TEST_DATA is joined by
    // literal concatenation, so it must be a string literal.
    const std::string validate =
        "cd '" + m_dir.string() + "' && python3 -c 'import json, jsonschema; jsonschema.validate(json.load(open(\"" +
        "report.sarif\")), json.load(open(\"" QUIVEX_TEST_DATA "/sarif/sarif-schema-2.1.0.json\")))'";
    EXPECT_EQ(std::system(validate.c_str()), 0) << r.Out;
    // The region of "eof" in "if 1==1 goto eof" starts at column 14, and its endColumn 17 is one
    // past its last character at 16. The cd line carries a fix that inserts "/d ".
    for (const char *piece : {"\"uri\": \"dir%20with%20blank/a%20b.bat\"", "\"ruleId\": \"unknown-label\"",
                              "\"region\": {\"startLine\": 2, \"startColumn\": 14, \"endColumn\": 17}",
                              "\"insertedContent\": {\"text\": \"/d \"}", "\"ruleId\": \"non-ascii\""})
        EXPECT_NE(r.Out.find(piece), std::string::npos) << piece << "\n" << r.Out;
    // A file without problems still yields a report, with an empty results array.
    EXPECT_NE(Run("--format sarif clean.bat").Out.find("\"results\": []"), std::string::npos);
}

// --fix applies three fixes in f.bat: /d for cd, quotes and %~1 in the if, and a colon before eof.
// Line endings, the double blank before goto, and the last line with its byte beyond ASCII and
// LF-only ending stay as they were. The output lists only what is still unfixed, so cd-without-d
// is gone while batch-without-call remains.
TEST_F(Check, FixWritesTheSafeFixesAndLeavesEverythingElse) {
    const std::string faulty = "@echo off\r\ncd %~dp0\r\nif %1==x  goto eof\r\nother.bat\r\necho \"\xe4\" & rem keep\n";
    Write("f.bat", faulty);
    Write("clean.bat", "echo\nx\r\n");
    const Result r = Run("--fix f.bat clean.bat");
    EXPECT_EQ(Read(m_dir / "f.bat"),
              "@echo off\r\ncd /d %~dp0\r\nif \"%~1\"==\"x\"  goto :eof\r\nother.bat\r\necho \"\xe4\" & rem keep\n");
    EXPECT_EQ(Read(m_dir / "clean.bat"), "echo\nx\r\n") << "a file without fixes is not written";
    EXPECT_NE(r.Err.find("f.bat: 3 problems fixed"), std::string::npos) << r.Err;
    EXPECT_NE(r.Out.find("[batch-without-call]"), std::string::npos)
        << "a fix that changes what runs waits for the user";
    EXPECT_EQ(r.Out.find("[cd-without-d]"), std::string::npos) << r.Out;
}
