// The editor's text commands without a window: block commands, search and
// replace, the parameter hint, and the outline of labels and bracketed blocks.

#include "model/blockcommands.h"
#include "model/parameterhint.h"
#include "model/scriptoutline.h"
#include "model/textsearch.h"
#include "testcatalogue.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using C = TQVXBlockCommand;

// One table row: the line before the command, the line expected after it, and a name that is
// printed when the row fails.
struct BlockCase {
    const char *Name;
    C Command;
    const char *Line;
    const char *Expected;
};

// The rows cover words that only contain rem or echo, markers behind @, indents, and blank lines.
// For example, Uncomment on "rem   x" removes rem and exactly one blank, which gives "  x".
TEST(BlockCommands, EachCommandOnTrickyLines) {
    const BlockCase cases[] = {
        {"comment: plain line", C::Comment, "echo a", "rem echo a"},
        {"comment: a comment gets one more level", C::Comment, "rem b", "rem rem b"},
        {"comment: REM in capitals too", C::Comment, "REM b", "rem REM b"},
        {"comment: a :: comment too", C::Comment, ":: note", "rem :: note"},
        {"comment: rem inside a word is no comment", C::Comment, "del premium.txt", "rem del premium.txt"},
        {"comment: remark is no comment", C::Comment, "remark", "rem remark"},
        {"comment: indent is kept in front", C::Comment, "    dir", "    rem dir"},
        {"comment: @rem too", C::Comment, "@rem x", "rem @rem x"},
        {"comment: blank line stays", C::Comment, "   ", "   "},
        {"uncomment: rem and one blank go", C::Uncomment, "rem x", "x"},
        {"uncomment: REM in capitals", C::Uncomment, "REM x", "x"},
        {"uncomment: only one blank goes", C::Uncomment, "rem   x", "  x"},
        {"uncomment: indent stays", C::Uncomment, "  rem x", "  x"},
        {"uncomment: :: marker goes", C::Uncomment, ":: x", "x"},
        {"uncomment: echo line stays", C::Uncomment, "echo x", "echo x"},
        {"uncomment: lorem is no comment", C::Uncomment, "echo lorem", "echo lorem"},
        {"uncomment: remark is no comment", C::Uncomment, "remark", "remark"},
        {"uncomment: only the first of two levels goes", C::Uncomment, "rem rem x", "rem x"},
        {"uncomment: rem behind @ is not a level it added", C::Uncomment, "@rem x", "@rem x"},
        {"uncomment: bare rem", C::Uncomment, "rem", ""},
        {"echo: plain line", C::Echo, "dir", "echo dir"},
        {"echo: @echo off gets a level", C::Echo, "@echo off", "echo @echo off"},
        {"echo: an echo gets one more level", C::Echo, "echo a", "echo echo a"},
        {"echo: echo. is another word", C::Echo, "echo.", "echo echo."},
        {"echo: echoes is another word", C::Echo, "echoes", "echo echoes"},
        {"unecho: echo and one blank go", C::Unecho, "echo dir", "dir"},
        {"unecho: capitals", C::Unecho, "ECHO dir", "dir"},
        {"unecho: word inside stays", C::Unecho, "call :echoit", "call :echoit"},
        {"unecho: echo. stays", C::Unecho, "echo.", "echo."},
        {"unecho: echo after @ stays", C::Unecho, "@echo off", "@echo off"},
        {"unecho: only the first of two levels goes", C::Unecho, "echo echo a", "echo a"},
        {"at: plain line", C::At, "dir", "@dir"},
        {"at: indented", C::At, "\tdir", "\t@dir"},
        {"at: a silent line gets one more @", C::At, "@echo off", "@@echo off"},
        {"un-at: the @ goes", C::UnAt, "@dir", "dir"},
        {"un-at: a following blank stays", C::UnAt, "@ dir", " dir"},
        {"un-at: @ inside the line stays", C::UnAt, "echo user@host", "echo user@host"},
        {"un-at: indented", C::UnAt, "  @dir", "  dir"},
        {"un-at: only one @ goes", C::UnAt, "@@echo off", "@echo off"},
    };
    // Each row is a single line without a break, so only the per-line function is exercised here.
    for (const auto &c : cases)
        EXPECT_EQ(ApplyBlockCommand(c.Command, c.Line), c.Expected) << c.Name;
}

// For each apply/undo pair, every sample line must come back unchanged. The samples include blank
// lines, tabs, a lone @, and lines that already carry the marker.
TEST(BlockCommands, EachOppositeRestoresEveryLineAndEveryLevel) {
    const std::vector<std::string> lines = {"echo a",      "rem b",
                                            "REM c",       "del premium.txt",
                                            "echo lorem",  "  @echo off",
                                            "@echo off",   "echo.",
                                            "@ dir",       "echo user@host",
                                            "\tif x==y (", "\t\techo\ttab",
                                            " \t rem\tx",  ":: note",
                                            "::note",      "\t:: note",
                                            ":label",      "",
                                            "   ",         "\t",
                                            "echo",        "remark",
                                            "@rem x",      "@",
                                            "@@dir",       "rem",
                                            "ECHO. text",  "  set a=b & echo c"};
    // The second member of each pair undoes the first.
    const std::pair<C, C> pairs[] = {{C::Comment, C::Uncomment}, {C::Echo, C::Unecho}, {C::At, C::UnAt}};
    for (const auto &[apply, undo] : pairs) {
        for (const std::string &line : lines) {
            const bool blank = line.find_first_not_of(" \t") == std::string::npos;
            // Two levels in and two out, so a level never merges with what the line already had.
            const std::string once = ApplyBlockCommand(apply, line);
            // Applying twice stacks levels. For example, "rem b" becomes "rem rem b" and then "rem
            // rem rem b". Undoing the second result must give "rem rem b" again, not strip a level
            // that belonged to the line itself.
            const std::string twice = ApplyBlockCommand(apply, once);
            EXPECT_EQ(once == line, blank) << line;
            EXPECT_EQ(ApplyBlockCommand(undo, twice), once) << line;
            EXPECT_EQ(ApplyBlockCommand(undo, once), line) << line;
        }
        // The same lines, joined with CRLF and with a break after the last one, test the
        // whole-text function's round trip as well.
        std::string text;
        for (const std::string &line : lines)
            text += line + "\r\n";
        EXPECT_EQ(ApplyBlockCommandToLines(undo, ApplyBlockCommandToLines(apply, text)), text);
    }
}

TEST(BlockCommands, LinesKeepTheirBreaks) {
    EXPECT_EQ(ApplyBlockCommandToLines(C::Comment, "echo a\r\nrem b\r\n"), "rem echo a\r\nrem rem b\r\n");
    // The last line without a break stays without one; other breaks stay as they were.
    EXPECT_EQ(ApplyBlockCommandToLines(C::Comment, "a\nb\rc\r\nd"), "rem a\nrem b\rrem c\r\nrem d");
    // A single line with no break gains no break.
    EXPECT_EQ(ApplyBlockCommandToLines(C::Echo, "dir"), "echo dir");
    // The empty middle line passes through Unecho untouched, and both CRLF breaks are kept.
    EXPECT_EQ(ApplyBlockCommandToLines(C::Unecho, "echo dir\r\n\r\necho x"), "dir\r\n\r\nx");
    // Empty text stays empty and gains no "rem".
    EXPECT_EQ(ApplyBlockCommandToLines(C::Comment, ""), "");
}

// In "Dir dir dirs xdir DIR" the words start at 0, 4, 8, 13 and 18, and the "dir" inside "xdir"
// sits at 14. The options are written as {match case, whole word}.
TEST(TextSearch, WholeWordAndCase) {
    const std::string text = "Dir dir dirs xdir DIR";
    const TQVXSearchOptions none, caseOnly{true, false}, word{false, true}, both{true, true};
    EXPECT_EQ(FindForward(text, "dir", 0, none), 0U);
    EXPECT_EQ(FindForward(text, "dir", 0, caseOnly), 4U);
    // Starting at 5 with whole words, the matches at 8 ("dirs") and 14 (inside "xdir") are
    // rejected. "DIR" at 18 matches without case.
    EXPECT_EQ(FindForward(text, "dir", 5, word), 18U);
    EXPECT_EQ(FindForward(text, "DIR", 0, both), 18U);
    EXPECT_EQ(FindForward(text, "xdi", 0, word), std::string::npos);
    EXPECT_EQ(FindBackward(text, "dir", text.size(), word), 18U);
    EXPECT_EQ(FindBackward(text, "dir", 17, word), 4U);
    EXPECT_EQ(FindBackward(text, "dir", 17, caseOnly), 14U);
    // An empty search text finds nothing, rather than matching at the start.
    EXPECT_EQ(FindForward(text, "", 0, none), std::string::npos);
    // Letters of the code page fold like ASCII ones.
    EXPECT_EQ(FindForward("gr\xC4\xDF"
                          "e",
                          "\xE4\xDF", 0, none),
              2U);
}

// Replacing "a" with "aa" in "a aa a" makes four replacements, giving "aa aaaa aa". A search that
// rescanned its own output would count more or never end.
TEST(TextSearch, ReplaceAllCountsAndDoesNotSearchItsReplacements) {
    const TQVXSearchOptions none, word{false, true};
    auto r = ReplaceAllMatches("a aa a", "a", "aa", none);
    EXPECT_EQ(r.Text, "aa aaaa aa");
    EXPECT_EQ(r.Count, 4);
    r = ReplaceAllMatches("copy copying COPY", "copy", "xcopy", word);
    // With whole words, "copying" is left alone and "COPY" matches without case, so the count is
    // 2.
    EXPECT_EQ(r.Text, "xcopy copying xcopy");
    EXPECT_EQ(r.Count, 2);
    r = ReplaceAllMatches("nothing", "x", "y", none);
    EXPECT_EQ(r.Text, "nothing");
    EXPECT_EQ(r.Count, 0);
}

// Here the last argument is the direction. From row 4 going backward with case on, row 3 is found.
// Going forward, "Dir" in row 0 would not match and row 2 would.
TEST(TextSearch, SimpleModeRows) {
    const std::vector<std::string> rows = {"Dir of c:", "", "<b>dir</b> x", "echo dir here", "DIRS"};
    const auto row = [&](int r) { return std::string_view(rows[static_cast<std::size_t>(r)]); };
    const int n = static_cast<int>(rows.size());
    EXPECT_EQ(FindRow(n, row, -1, "dir", {}, true), 0) << "no row selected: the first row is searched";
    EXPECT_EQ(FindRow(n, row, 0, "dir", {}, true), 2);
    // "<b>dir</b>" has markup, not blanks, beside the word, so the whole-word search passes row 2
    // and stops at row 3.
    EXPECT_EQ(FindRow(n, row, 0, "dir", {false, true}, true), 3) << "whole word: blanks on both sides";
    EXPECT_EQ(FindRow(n, row, 4, "dir", {true, false}, false), 3);
    EXPECT_EQ(FindRow(n, row, 3, "nowhere", {}, false), -1);
    // Forward from row 4 finds nothing in rows 0 to 3, and the start row is not checked again, so
    // the result is -1.
    EXPECT_EQ(FindRow(n, row, 4, "DIRS", {true, false}, true), -1) << "the find row itself is not searched again";
}

// Part counts the blanks between the command word and the column. For example, "copy a b " at
// column 9 has three blanks, so Part is 3. "  copy x" at column 100 gives 1: leading blanks are
// not counted and the column may lie past the end of the line.
TEST(ParameterHint, WalksLeftToTheCommandAndCountsBlanks) {
    const TQVXCommandList &commands = TestCatalogue();
    struct Case {
        const char *Line;
        int Column;
        const char *Word;
        int Part;
    } cases[] = {
        {"copy ", 5, "copy", 1},
        {"copy a b ", 9, "copy", 3},
        {"copy a b", 8, "copy", 2},
        {"  copy x", 100, "copy", 1},
        {"copy", 4, "copy", 0},
        {"xyz abc ", 8, "", 0},
        {"", 0, "", 0},
        {"COPY a ", 7, "COPY", 2},
    };
    for (const auto &c : cases) {
        const TQVXParameterHint hint = FindParameterHint(c.Line, c.Column, commands);
        EXPECT_EQ(hint.Word, c.Word) << c.Line;
        // A non-empty expected word means a command must be found. An empty one, as for "xyz" or
        // an empty line, means no command.
        if (*c.Word) {
            ASSERT_NE(hint.Command, nullptr) << c.Line;
            EXPECT_EQ(hint.Part, c.Part) << c.Line;
        } else {
            EXPECT_EQ(hint.Command, nullptr) << c.Line;
        }
    }
}

TEST(ParameterHint, LineAndItsParts) {
    const TQVXCommand *copy = TestCatalogue().FindCommand("copy");
    ASSERT_NE(copy, nullptr);
    ASSERT_GE(copy->ParamCount(), 2);
    const std::string line = ParameterHintLine(*copy);
    // rfind with position 0 is a starts-with check. The line must begin with the quoted command
    // name, then a comma, a blank and the quoted first parameter name.
    EXPECT_EQ(line.rfind("\"" + copy->Name + "\", \"" + copy->Params[0]->Name + "\"", 0), 0U) << line;
    std::size_t begin = 0, end = 0;
    ASSERT_TRUE(ParameterHintPart(line, 1, begin, end));
    EXPECT_EQ(line.substr(begin, end - begin), "\"" + copy->Params[0]->Name + "\"");
    // Part 1 is the first parameter's quoted name. A part number one past the last parameter is
    // reported as missing.
    EXPECT_FALSE(ParameterHintPart(line, copy->ParamCount() + 1, begin, end));
}

// Returns one fold entry per line, including an empty line after the final break.
std::vector<TQVXFoldLine> Folds(std::string_view text) { return ScriptOutline(text).Folds; }

TEST(ScriptOutline, FoldsFollowBracketsOutsideQuotesCaretsAndComments) {
    const std::string script = "@echo off\r\n"                  // 0
                               "if exist a (\r\n"               // 1 header
                               "  echo \"(not a block\"\r\n"    // 2
                               "  echo a^(b\r\n"                // 3
                               "  for %%f in (*.txt) do (\r\n"  // 4 header
                               "    rem ( inside a comment\r\n" // 5
                               "    echo %%f\r\n"               // 6
                               "  )\r\n"                        // 7
                               ") else (\r\n"                   // 8 header
                               "  :: )\r\n"                     // 9
                               "  echo (text\r\n"               // 10
                               ")\r\n"                          // 11
                               "echo done)\r\n"                 // 12
                               "set \"x=(\"\r\n"                // 13
                               "(\r\n"                          // 14 header
                               "echo x)\r\n"                    // 15 an echo's bracket ends the block
                               "echo after";                    // 16
    const std::vector<TQVXFoldLine> expected = {{0, false}, {0, true},  {1, false}, {1, false}, {1, true},  {2, false},
                                                {2, false}, {1, false}, {0, true},  {1, false}, {1, false}, {0, false},
                                                {0, false}, {0, false}, {0, true},  {0, false}, {0, false}};
    const std::vector<TQVXFoldLine> folds = Folds(script);
    ASSERT_EQ(folds.size(), expected.size());
    for (std::size_t i = 0; i < folds.size(); ++i) {
        EXPECT_EQ(folds[i].Level, expected[i].Level) << "line " << i;
        EXPECT_EQ(folds[i].Header, expected[i].Header) << "line " << i;
    }
    // Text ending in a break has one more line than it has breaks, and empty text still counts as
    // one line.
    EXPECT_EQ(Folds("a\r\n").size(), 2U) << "the empty line after the last break is a line too";
    EXPECT_EQ(Folds("").size(), 1U);
}

TEST(ScriptOutline, LabelsAndJumps) {
    const std::string script = ":start\r\n"
                               "  :: not a label\r\n"
                               "if x==y goto :End\r\n"
                               "   :loop rest\r\n"
                               "call :loop & goto start\r\n"
                               "goto :eof\r\n"
                               "call other.bat\r\n"
                               "rem goto start\r\n"
                               ":end";
    const TQVXScriptOutline outline = ScriptOutline(script);
    const std::vector<TQVXLabel> labels = {{"start", 0}, {"loop", 3}, {"end", 8}};
    EXPECT_EQ(outline.Labels, labels);
    EXPECT_EQ(LabelIndexAtLine(labels, 0), 0);
    EXPECT_EQ(LabelIndexAtLine(labels, 7), 1);
    EXPECT_EQ(LabelIndexAtLine(labels, 100), 2);
    // A line before the first label belongs to no label, so the result is -1.
    EXPECT_EQ(LabelIndexAtLine({{"late", 5}}, 2), -1);
    // The label is found without regard to case, so "END" finds "end".
    EXPECT_EQ(FindLabel(labels, "END"), 2);
    EXPECT_EQ(FindLabel(labels, "nowhere"), -1);

    const auto jumps = JumpsOfLine("call :loop & goto start");
    ASSERT_EQ(jumps.size(), 2U);
    EXPECT_EQ(jumps[0].Label, "loop");
    // Begin and End span ":loop", including the colon. It runs from 5 to 10 in "call :loop & goto
    // start", with End one past the last character.
    EXPECT_EQ(jumps[0].Begin, 5);
    EXPECT_EQ(jumps[0].End, 10);
    EXPECT_EQ(jumps[1].Label, "start");
    EXPECT_EQ(JumpsOfLine("if x==y goto :End")[0].Label, "End");
    // ":eof", a call of another file, a comment line, and goto inside a longer word ("autogoto")
    // yield no jumps.
    EXPECT_TRUE(JumpsOfLine("goto :eof").empty());
    EXPECT_TRUE(JumpsOfLine("call other.bat").empty());
    EXPECT_TRUE(JumpsOfLine("rem goto start").empty());
    EXPECT_TRUE(JumpsOfLine("echo autogoto x").empty());
}

} // namespace
