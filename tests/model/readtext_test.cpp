// Operators keep the text they were read from: unchanged ones are written back
// byte for byte, changed and new ones come from the generator.
#include "testcatalogue.h"

#include <gtest/gtest.h>

namespace {

std::string AsRead(std::string_view text) {
    TBATParser parser(&TestCatalogue());
    parser.ParseText(text);
    return parser.GetScriptText();
}

} // namespace

TEST(ReadText, UnchangedTextIsWrittenBackByteForByte) {
    const char *const texts[] = {
        "",
        "\n\n",
        "if a==b goto x\r\ndel /q /s *.tmp\r\ndir /o:n /b\r\n",
        "echo\tx\r\necho.\ty\r\ncall echo   x\r\n",
        "if 1==1 echo \"a  echo b\"\r\nset v=%v: =_%\r\n",
        "find \"l\"^\r\nx.txt\r\n",
        "find \"l\"^\nx.txt\n",
        "echo a\rb\r\n",
        "if\tnot  exist\t\"a b\"   echo   x\r\n",
        "@echo off\nset x=1  \n\n   \n\techo tab\n",
        "echo a\r\necho b",
        "echo a\r\r\n",
        "copy a  b\r\nrem x ^\r\n\r\nmore\r\n",
        "echo \xE4\xF6 ^& \"%~1\" ^| x ^\r\n",
    };
    for (const char *text : texts)
        EXPECT_EQ(AsRead(text), text);
}

TEST(ReadText, TheGeneratedFormKeepsTheGeneratorsRules) {
    TBATParser parser(&TestCatalogue());
    parser.ParseText("if a==b goto x\ndir /s *.txt\necho a\rb");
    EXPECT_EQ(parser.GetScriptText(TQVXTextForm::Generated), "if a==b  goto x\r\ndir *.txt /s\r\necho a\rb\r\n");
}

TEST(ReadText, NewLinesTakeTheLineEndMostLinesHave) {
    const struct {
        const char *text;
        const char *lineEnd;
        const char *written; // after an added echo b
    } cases[] = {
        {"echo a\n", "\n", "echo a\necho b\n"},
        {"echo a\r\n", "\r\n", "echo a\r\necho b\r\n"},
        {"echo a\necho c\r\n", "\r\n", "echo a\necho c\r\necho b\r\n"},
        {"echo a\necho c\necho d\r\n", "\n", "echo a\necho c\necho d\r\necho b\n"},
        // The last line gets a line end once another follows it.
        {"echo a\necho c", "\n", "echo a\necho c\necho b\n"},
        {"echo a", "\r\n", "echo a\r\necho b\r\n"},
        {"", "\r\n", "echo b\r\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TBATParser parser(&TestCatalogue());
        parser.ParseText(c.text);
        EXPECT_EQ(parser.LineEnd, c.lineEnd);
        parser.Operators.Add(parser.ParseLine("echo b"));
        EXPECT_EQ(parser.GetScriptText(), c.written);
    }
}

TEST(ReadText, AReplacedOperatorIsGeneratedAndACopyKeepsTheText) {
    TBATParser parser(&TestCatalogue());
    parser.ParseText("if a==b goto x\ndir /s *.txt\necho  last");
    TQVXOperatorList &ops = parser.Operators;

    // An undo step's copy put back writes the bytes the operator was read from.
    auto copy = ops.Get(0)->Clone();
    ops.Delete(0);
    ops.Insert(0, std::move(copy));
    EXPECT_EQ(parser.GetScriptText(), "if a==b goto x\ndir /s *.txt\necho  last");

    // A replacement is a change, even when it brings the old text along.
    ops.Replace(1, ops.Get(1)->Clone());
    EXPECT_EQ(parser.GetScriptText(), "if a==b goto x\ndir *.txt /s\necho  last");
    EXPECT_EQ(ops.Get(1)->ScriptLine(), "dir *.txt /s");
    EXPECT_EQ(ops.Get(0)->ScriptLine(), "if a==b goto x");

    // Moved up, the last line is followed by another and gets a line end.
    ops.Move(2, 0);
    EXPECT_EQ(parser.GetScriptText(), "echo  last\nif a==b goto x\ndir *.txt /s\n");
}
