// Simple Mode rows and the small text helpers.
#include "model/streamrows.h"
#include "model/textutils.h"
#include "testcatalogue.h"

#include <gtest/gtest.h>

#include <regex>

namespace {

// Every parameter value in a rendered row is wrapped in this pair, so the expected rows below are
// assembled from it rather than spelled out in full.
const std::string kValueOpen = "<i> <font color=\"#000000\"> ";
const std::string kValueClose = " </font> </i>";

// Parses a single line with the test catalogue and renders the resulting operator on its own, with
// no row map or script around it.
std::string RenderLine(const char *line) {
    TBATParser parser(&TestCatalogue());
    auto op = parser.ParseLine(line);
    return TBATParser::RenderItem(op.get());
}

// What a row reads: the markup without its tags, blanks collapsed.
std::string ShownText(const std::string &markup) {
    std::string shown;
    bool inTag = false;
    // Characters from a '<' through the next '>' are dropped, and a blank is kept only when
    // something other than a blank precedes it, so leading and doubled blanks vanish.
    for (char c : markup) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (inTag || (c == ' ' && (shown.empty() || shown.back() == ' ')))
            continue;
        else {
            // A comma that follows a blank takes that blank's place: "<b> List </b>, errors" reads
            // "List" then " " then the comma pops it, giving "List, errors".
            if (c == ',' && !shown.empty() && shown.back() == ' ') shown.pop_back();
            shown += c;
        }
    }
    // Blanks left before a closing tag at the end would otherwise trail the text.
    while (!shown.empty() && shown.back() == ' ')
        shown.pop_back();
    return shown;
}

} // namespace

TEST(RenderItem, Rows) {
    EXPECT_EQ(RenderLine("copy a b"), "<font color=\"#FF0000\"> Copy " + kValueOpen + "a" + kValueClose + " to " +
                                          kValueOpen + "b" + kValueClose + " </font>");
    EXPECT_EQ(RenderLine("echo a^<b"),
              "<font color=\"#339900\"> Print " + kValueOpen + "a&lt;b" + kValueClose + " </font>");
    // An operator with no Command renders its raw Text, with only the angle brackets escaped.
    TQVXOperator unknown;
    unknown.Text = "a > b";
    EXPECT_EQ(TBATParser::RenderItem(&unknown), "a &gt; b");
    // The caret and its line break do not reach the row; the value reads a, two blanks, b.
    EXPECT_EQ(RenderLine("echo a ^\r\nb"),
              "<font color=\"#339900\"> Print " + kValueOpen + "a  b" + kValueClose + " </font>")
        << "a row never holds a line break";
    // A null operator renders as an empty row instead of failing.
    EXPECT_EQ(TBATParser::RenderItem(nullptr), "");
    // The condition command has no colour; its row nests inside the IF's.
    EXPECT_EQ(RenderLine("if exist x del x"), "<font color=\"#1A64FF\"> If  file " + kValueOpen + "x" + kValueClose +
                                                  " exists then <font color=\"#0000FF\"> Delete " + kValueOpen + "x" +
                                                  kValueClose + " </font> else  </font>");
}

TEST(RenderItem, NestedRowsKeepEveryCommandsOwnTemplate) {
    // Many different commands in one line: each nested row must read as it
    // does alone, whatever order the templates are met in.
    const char *line = "if exist a (copy a b) else echo c & del d && md e || rd f | find \"g\" > h";
    TBATParser parser(&TestCatalogue());
    auto op = parser.ParseLine(line);
    const std::string row = TBATParser::RenderItem(op.get());
    // Walks the operator tree depth first with an explicit stack; each non-null sub-operator's own
    // row must appear verbatim inside the row of the whole line.
    std::vector<const TQVXOperator *> stack{op.get()};
    int nested = 0;
    while (!stack.empty()) {
        const TQVXOperator *o = stack.back();
        stack.pop_back();
        for (const auto &sub : o->SubOperators) {
            if (!sub) continue;
            ++nested;
            EXPECT_NE(row.find(TBATParser::RenderItem(sub.get())), std::string::npos)
                << TBATParser::RenderItem(sub.get());
            stack.push_back(sub.get());
        }
    }
    // The lower bound makes sure the walk really reached the chained and piped commands, so the
    // check cannot pass on a line that nests too little.
    EXPECT_GE(nested, 6);
    // The same line read as a script must build to exactly the row RenderItem gave, with no
    // separator added for a single row.
    parser.ParseText(line);
    EXPECT_EQ(parser.BuildItems(), row);
}

TEST(RenderItem, RedirectionsSayWhichStreamGoesWhere) {
    const struct {
        const char *Line;
        const char *Reads;
    } rows[] = {
        {"dir 2>nul", "List, errors into nul"},
        {"dir 2>>log.txt", "List, errors added to log.txt"},
        {"dir >out.txt 2>&1", "List, output into out.txt, errors into output"},
        {"dir 1>&2", "List, output into errors"},
        {"dir >&2", "List, output into errors"},
        {"sort 0<in.txt", "Sort, input from in.txt"},
        {"dir 3>f.txt", "List, stream 3 into f.txt"},
        {"dir > out.txt", "List, output into out.txt"},
        {"dir >> out.txt", "List, output added to out.txt"},
        {"sort < in.txt", "Sort, input from in.txt"},
    };
    // Rows are compared as ShownText, so only the words and their order are checked here, not the
    // markup.
    for (const auto &r : rows)
        EXPECT_EQ(ShownText(RenderLine(r.Line)), r.Reads) << r.Line;

    // The target is a value, the stream a word of the row, all in the command's colour.
    EXPECT_EQ(RenderLine("cls 2>nul"),
              "<font color=\"#FF9900\"> <font color=\"#339900\"> Clear the screen </font>, errors into " + kValueOpen +
                  "nul" + kValueClose + " </font>");
}

TEST(RenderItem, StreamWordsFollowTheInterfaceLanguage) {
    // The current words are saved and put back before any assertion, so a failing check cannot
    // leave the German words in place for later tests.
    const TQVXStreamWords english = StreamWords();
    TQVXStreamWords german;
    german.Into = "%1, %2 nach %3";
    german.Output = "Ausgabe";
    german.Errors = "Fehler";
    SetStreamWords(german);
    // With Into set to "%1, %2 nach %3", %1 receives the command's row, %2 the stream word and %3
    // the target, which is itself a stream word for "&1".
    const std::string row = ShownText(RenderLine("dir >out.txt 2>&1"));
    SetStreamWords(english);
    EXPECT_EQ(row, "List, Ausgabe nach out.txt, Fehler nach Ausgabe")
        << "every redirection of the line in one language";
    // Once the English words are restored, the same kind of line reads in English again.
    EXPECT_EQ(ShownText(RenderLine("dir 2>&1")), "List, errors into output");
}

TEST(RenderItem, ColourNames) {
    // Names are matched regardless of case, as "RED" shows.
    EXPECT_EQ(ColorFontTag("RED"), "<font color=\"#0000FF\"> ");
    EXPECT_EQ(ColorFontTag("gray"), "<font color=\"#555555\"> ");
    // An unknown name falls back to the same colour tag that kValueOpen carries.
    EXPECT_EQ(ColorFontTag("pink"), "<font color=\"#000000\"> ");
}

TEST(RenderItem, TemplatePlaceholders) {
    TQVXCommand cmd;
    cmd.Name = "t";
    // Traced: "<$0$>" gives "&lt;&gt;" because parameter 0 has no value, "$sub1$" gives nothing
    // because no second sub-operator exists, "$sub0$" gives "inner", and "$x$" and the lone "$"
    // give nothing, leaving the blanks between them.
    cmd.Short = "<$0$> $sub1$ $sub0$ $x$ $";
    auto p = std::make_unique<TQVXParam>();
    cmd.Params.push_back(std::move(p));
    TQVXOperator op;
    op.Command = &cmd;
    auto sub = std::make_unique<TQVXOperator>();
    sub->Text = "inner";
    op.SubOperators.push_back(std::move(sub));
    EXPECT_EQ(TBATParser::RenderItem(&op), "&lt;&gt;  inner  ") << "missing values, slots and bad names add nothing";
}

TEST(BuildItems, RowMapSkipsEmptyLinesUnlessShown) {
    TBATParser parser(&TestCatalogue());
    // Four lines are read: an empty one, cls, one of blanks only, and pause.
    const std::string rows = parser.ParseAndBuildItems("\r\ncls\r\n  \r\npause\r\n");
    // RowMap holds the operator index of each shown row, so with empty lines hidden only cls at
    // index 1 and pause at index 3 remain.
    EXPECT_EQ(parser.RowMap, (std::vector<int>{1, 3}));
    // Two rows are joined by a single newline.
    EXPECT_EQ(std::count(rows.begin(), rows.end(), '\n'), 1);
    parser.DisplayEmptyLines = true;
    parser.BuildItems();
    // With empty lines shown, every operator gets a row, the blank-only line included.
    EXPECT_EQ(parser.RowMap, (std::vector<int>{0, 1, 2, 3}));
}

TEST(TextUtils, Helpers) {
    // A run of @ collapses to one, and a single @ stays as it is.
    EXPECT_EQ(CollapseAt("a@@@b"), "a@b");
    EXPECT_EQ(CollapseAt("a@b"), "a@b");
    EXPECT_EQ(JoinWithBlanks({"a"}), "a");
    EXPECT_EQ(JoinWithBlanks({}), "");
    EXPECT_EQ(JoinWithBlanks({"a", "b"}), "a b");
    EXPECT_EQ(JoinWithTrailingBlanks({"a", "b"}), "a b ");
    EXPECT_EQ(HtmlEscapeAngles("<a>&"), "&lt;a&gt;&");
    // The comparison words are recognised regardless of case, and % and %% count among them.
    for (const char *w : {"==", "%", "%%", "EQU", "neq", "Lss", "leq", "gtr", "geq"})
        EXPECT_TRUE(IsComparison(w)) << w;
    EXPECT_FALSE(IsComparison("="));
    EXPECT_TRUE(IsIntInArray(3, {1, 3}));
    EXPECT_FALSE(IsIntInArray(2, {}));
    EXPECT_TRUE(IsDigitOrMinus('-'));
    EXPECT_FALSE(IsDigitOrMinus('+'));

    // The year is worked out here the same way, at test time, so the expectation follows the
    // clock.
    const std::string year = std::to_string(1900 + [] {
        std::time_t t = std::time(nullptr);
        return std::localtime(&t)->tm_year;
    }());
    // Only the upper-case %YEAR% and %Owner% are replaced; %year% is left as written.
    EXPECT_EQ(ExpandCopyrightPlaceholders("(c) %YEAR% %year% by %Owner%", "Ann"), "(c) " + year + " %year% by Ann");

    TQVXParam required;
    required.Needful = true;
    // The name is "required" when Needful is set, then "par", the index, a dash and ten digits.
    EXPECT_TRUE(std::regex_match(MakeParamRowName(3, required), std::regex("requiredpar3-[0-9]{10}")));
    EXPECT_TRUE(std::regex_match(MakeParamRowName(0, TQVXParam{}), std::regex("par0-[0-9]{10}")));
}
