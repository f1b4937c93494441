// Large scripts are parsed, shown and written back in two halves, and the
// operators of a parse share memory that lives as long as any of them.
#include "describe.h"
#include "testcatalogue.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace {

// Every construct, with continuations and empty lines that fall on the split
// of the halves for some line counts.
std::string MixedScript(int lines) {
    static const char *const kLines[] = {
        "@echo off",
        "if /i \"%1\"==\"x\" (echo a) else echo b",
        "for /f \"tokens=1\" %%a in (list.txt) do echo %%a >> out.txt",
        "dir /b 2>nul | find \"x\" && echo found || echo none",
        "echo one ^",
        "two",
        "",
        "rem a comment & more",
        ":label",
        "unknown /x \"y\"",
        "    ",
        "echo a^",
        "",
        "b",
    };
    std::string out;
    for (int i = 0; i < lines; ++i) {
        out += kLines[i % std::size(kLines)];
        out += (i % 3 == 0) ? "\n" : "\r\n";
    }
    return out;
}

struct Result {
    std::vector<std::string> Operators;
    std::string Rows;
    std::vector<int> RowMap;
    std::string Script;
    std::string AsRead;
};

Result Parse(const std::string &text, std::size_t threshold, bool showEmptyLines) {
    TBATParser parser(&TestCatalogue());
    parser.ParallelThreshold = threshold;
    parser.DisplayEmptyLines = showEmptyLines;
    // Twice, so that the second parse also frees the first one's operators in halves.
    parser.ParseText("echo earlier\r\nif a==b echo c\r\n" + text);
    parser.ParseText(text);
    Result r;
    for (int i = 0; i < parser.Operators.Count(); ++i)
        r.Operators.push_back(Describe(parser.Operators.Get(i)));
    r.Rows = parser.BuildItems();
    r.RowMap = parser.RowMap;
    r.Script = parser.GetScriptText(TQVXTextForm::Generated);
    r.AsRead = parser.GetScriptText();
    return r;
}

} // namespace

TEST(LargeScript, HalvesGiveTheSameResultAsOnePiece) {
    for (int lines : {2, 3, 5, 14, 15, 101, 2000}) {
        for (bool showEmpty : {false, true}) {
            SCOPED_TRACE(std::to_string(lines) + (showEmpty ? " lines, empty lines shown" : " lines"));
            const std::string text = MixedScript(lines);
            const Result whole = Parse(text, std::numeric_limits<std::size_t>::max(), showEmpty);
            const Result halves = Parse(text, 1, showEmpty);
            EXPECT_EQ(halves.Operators, whole.Operators);
            EXPECT_EQ(halves.Rows, whole.Rows);
            EXPECT_EQ(halves.RowMap, whole.RowMap);
            EXPECT_EQ(halves.Script, whole.Script);
            EXPECT_EQ(whole.AsRead, text);
            EXPECT_EQ(halves.AsRead, text);
            EXPECT_EQ(RoundTrip(whole.Script), whole.Script);
        }
    }
}

TEST(LargeScript, OperatorsOutliveTheirParseAndCanBeEditedAndCloned) {
    std::vector<std::unique_ptr<TQVXOperator>> kept;
    {
        TBATParser parser(&TestCatalogue());
        parser.ParallelThreshold = 1;
        parser.ParseText("echo first\r\nif a==b echo inner & echo chained\r\nfor %%a in (x y) do echo %%a\r\n");
        kept = parser.Operators.Release();
        // A reparse and the parser's end must leave the released operators alone.
        parser.ParseText("echo other\r\n");
    }
    ASSERT_EQ(kept.size(), 3u);
    TQVXOperator &echo = *kept[0];
    const std::string longText(500, 'x');
    echo.SetValue(
        echo.Command->GetParam(0),
        [&] {
            TQVXOperatorParameterValue v;
            v.Text = longText;
            return v;
        }(),
        true);
    EXPECT_EQ(echo.GetText(), "echo " + longText);

    std::unique_ptr<TQVXOperator> copy = kept[1]->Clone();
    const std::string expected = kept[1]->GetText();
    kept[2]->SubOperators.push_back(std::move(kept[1])); // moved between trees before its list ends
    kept.clear();
    EXPECT_EQ(copy->GetText(), expected);
    EXPECT_EQ(copy->GetText(), "if a==b  echo inner & echo chained"); // IF writes two blanks
}
