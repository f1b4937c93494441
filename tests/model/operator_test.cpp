// The operator model and the text written for each operator shape.
#include "describe.h"
#include "testcatalogue.h"

#include <gtest/gtest.h>

namespace {

// Looks the name up in the shared test catalogue, so every operator built by these helpers points
// at the same command objects the parser uses.
const TQVXCommand *Cmd(const char *name) { return TestCatalogue().FindCommand(name); }

// A null name leaves Command null; such operators carry their whole line in Text and stand for
// unknown commands, empty lines or broken labels in the tests below.
std::unique_ptr<TQVXOperator> Make(const char *name) {
    auto op = std::make_unique<TQVXOperator>();
    op->Command = name ? Cmd(name) : nullptr;
    return op;
}

// Sets the value of parameter i as a dialog would (no script text behind it).
void Set(TQVXOperator &op, int index, const std::string &text, bool lineBreak = false) {
    TQVXOperatorParameterValue v;
    v.Text = text;
    v.LineBreak = lineBreak;
    // The final true lets SetValue add a value when the parameter has none yet; Operator.Lookups
    // shows that with false nothing is added.
    op.SetValue(op.Command->GetParam(index), v, true);
}

// The condition left==right as a dialog builds it.
std::unique_ptr<TQVXOperator> Comparison(const std::string &left, const std::string &right) {
    // Parameter 0 of the comparison is the left operand and parameter 1 the right, which Describe
    // prints as ==(left=…,right=…).
    auto op = Make("==");
    Set(*op, 0, left);
    Set(*op, 1, right);
    return op;
}

std::unique_ptr<TQVXOperator> Unknown(const std::string &text) {
    // With no command the generator writes Text as it stands, so these operators let a test fix an
    // exact piece of output such as the redirect target nul below.
    auto op = Make(nullptr);
    op->Text = text;
    return op;
}

} // namespace

// EscapeValue puts a caret before each |, &, < and > outside double quotes and leaves quoted
// stretches alone. UnescapeText drops a caret before those characters, turns ^^ into ^, and keeps
// a caret before an ordinary letter ("a^b") or inside quotes.
TEST(Escaping, Table) {
    struct Case {
        const char *text;
        const char *escaped;
    } escapes[] = {{"a|b&c", "a^|b^&c"}, {"plain", "plain"}, {"<x>", "^<x^>"}, {"\"a|b\" c|d", "\"a|b\" c^|d"}};
    for (const auto &c : escapes)
        EXPECT_EQ(EscapeValue(std::string_view(c.text)), c.escaped) << c.text;
    struct Unescape {
        const char *text;
        const char *plain;
    } unescapes[] = {
        {"a^|b", "a|b"}, {"a^^|b", "a^|b"}, {"a^b", "a^b"}, {"^<a^>b^&c^|", "<a>b&c|"}, {"\"a^|b\"", "\"a^|b\""}};
    for (const auto &c : unescapes)
        EXPECT_EQ(UnescapeText(c.text), c.plain) << c.text;
}

// Values keeps the order in which values were set, not parameter order: dst is set first and stays
// in slot 0 after src is added and after it is replaced. ValueByIndex goes by parameter index and
// gives null below 0 or at ParamCount; ValueByText compares case-sensitively.
TEST(Operator, Lookups) {
    auto op = Make("copy");
    EXPECT_EQ(op->ValueByIndex(0), nullptr);
    op->SetValue(Cmd("copy")->GetParam(1), {}, false);
    EXPECT_TRUE(op->Values.empty()) << "without the flag nothing is added";
    Set(*op, 1, "dst");
    Set(*op, 0, "src");
    Set(*op, 1, "dst2");
    ASSERT_EQ(op->Values.size(), 2u);
    EXPECT_EQ(op->Values[0].Text, "dst2") << "a replaced value keeps its place";
    EXPECT_EQ(op->ValueByIndex(0)->Text, "src");
    EXPECT_EQ(op->ValueByIndex(Cmd("copy")->ParamCount()), nullptr);
    EXPECT_EQ(op->ValueByIndex(-1), nullptr);
    EXPECT_EQ(op->ValueOf(Cmd("copy")->GetParam(0))->Text, "src");
    EXPECT_EQ(op->ValueByText("dst2"), &op->Values[0]);
    EXPECT_EQ(op->ValueByText("DST2"), nullptr);
}

// Assign makes new operators at every level, so the copy has other pointers but the same Describe
// text and Indent, and it still works after the source list is cleared.
TEST(Operator, AssignCopiesEveryLevel) {
    TBATParser parser(&TestCatalogue());
    parser.ParseText("  if not a==b (echo x) else echo y\r\n\tcopy a ^\r\n b\r\n");
    // The parser splits a line at its pipe first, so the pipe goes into the ELSE slot by hand.
    parser.Operators.Get(0)->SubOperators[2] = parser.ParseLine("dir | more");
    TQVXOperatorList copy;
    copy.Assign(parser.Operators);
    ASSERT_EQ(copy.Count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_NE(copy.Get(i), parser.Operators.Get(i));
        EXPECT_EQ(Describe(copy.Get(i)), Describe(parser.Operators.Get(i)));
        EXPECT_EQ(copy.Get(i)->Indent, parser.Operators.Get(i)->Indent);
    }
    // The ELSE value and the not word are values of the IF; its three sub-operators are the
    // condition, the block in parentheses and the pipe put in by hand above.
    EXPECT_EQ(Describe(copy.Get(0)), "if([not]=not,else=else)[==(left=a,right=b);(echo(text=x));|[dir;more]]");
    // The caret continuation of the copy line is kept as LineBreak on its first value, and Assign
    // carries that flag over.
    EXPECT_TRUE(copy.Get(1)->ValueByIndex(0)->LineBreak);
    parser.Operators.Clear();
    TQVXOperatorList again;
    again.Assign(copy);
    EXPECT_EQ(again.Count(), 2);

    // An IF with two empty sub-operator slots checks that Assign copies a null slot as null
    // instead of dropping it.
    auto withSlots = Make("if");
    withSlots->SubOperators.resize(2);
    TQVXOperatorList one;
    one.Add(std::move(withSlots));
    TQVXOperatorList slots;
    slots.Assign(one);
    ASSERT_EQ(slots.Get(0)->SubOperators.size(), 2u);
    EXPECT_EQ(slots.Get(0)->SubOperators[0], nullptr);
}

// Insert at 1 gives a,b,c and Exchange(0,2) gives c,b,a; Delete(1) then removes b. An index past
// the end is ignored by Delete and gives null from Get.
TEST(Operator, ListEditing) {
    TQVXOperatorList list;
    list.Add(Unknown("a"));
    list.Add(Unknown("c"));
    list.Insert(1, Unknown("b"));
    list.Exchange(0, 2);
    ASSERT_EQ(list.Count(), 3);
    EXPECT_EQ(list.Get(0)->Text, "c");
    EXPECT_EQ(list.Get(2)->Text, "a");
    list.Delete(1);
    list.Delete(7);
    EXPECT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Get(5), nullptr);
}

// The IF writes two blanks between its condition and the command that follows, which every
// expected IF line here shows.
TEST(Generator, ShapesBuiltInDialogs) {
    auto ifOp = Make("if");
    Set(*ifOp, 1, "not");
    ifOp->SubOperators.push_back(Comparison("a", "b"));
    auto then = Make("echo");
    Set(*then, 0, "x");
    ifOp->SubOperators.push_back(std::move(then));
    EXPECT_EQ(ifOp->GetLine(), "if not a==b  echo x");
    auto elseOp = Make("echo");
    Set(*elseOp, 0, "y");
    ifOp->SubOperators.push_back(std::move(elseOp));
    EXPECT_EQ(ifOp->GetLine(), "if not a==b  echo x else echo y");
    // cmd sees an else only after a command in parentheses, which the IF editor asks for.
    ifOp->SubOperators[1]->Block = true;
    ifOp->SubOperators[2]->Block = true;
    EXPECT_EQ(ifOp->GetLine(), "if not a==b  (echo x) else (echo y)");
    // Inside the parentheses a value's own parenthesis would end the block; quoted ones are literal.
    Set(*ifOp->SubOperators[1], 0, "Found it & done > ok (1)");
    Set(*ifOp->SubOperators[2], 0, "\"(quoted)\" a)b");
    EXPECT_EQ(ifOp->GetLine(), "if not a==b  (echo Found it ^& done ^> ok ^(1^)) else (echo \"(quoted)\" a^)b)");
    // A loop's set keeps its parentheses in a block; its command's values are escaped.
    auto loop = Make("for");
    // Parameters 6 to 9 of the catalogue's FOR take the loop variable, the in word, the set and
    // the do word.
    Set(*loop, 6, "%%f");
    Set(*loop, 7, "in");
    Set(*loop, 8, "(a b)");
    Set(*loop, 9, "do");
    auto body = Make("echo");
    Set(*body, 0, "(%%f)");
    loop->SubOperators.push_back(std::move(body));
    // Block on the loop wraps the whole loop in parentheses where it stands inside the chain.
    loop->Block = true;
    auto loopChain = Make("&");
    loopChain->SubOperators.push_back(std::move(loop));
    loopChain->SubOperators.push_back(Unknown("echo done"));
    // The set value keeps its own parentheses, while the body's value (%%f) is escaped to ^(%%f^)
    // because it lies inside the block.
    EXPECT_EQ(loopChain->GetLine(), "(for %%f in (a b) do echo ^(%%f^)) & echo done");

    auto emptyNot = Make("if");
    Set(*emptyNot, 1, "");
    emptyNot->SubOperators.push_back(Comparison("a", "b"));
    // An empty not value still leaves its blank, giving two blanks after if, and an IF with no
    // command after its condition ends there.
    EXPECT_EQ(emptyNot->GetLine(), "if  a==b");

    auto pipe = Make("|");
    pipe->SubOperators.push_back(Make("dir"));
    pipe->SubOperators.push_back(Make("more"));
    EXPECT_EQ(pipe->GetLine(), "dir | more");
    auto chain = Make("&");
    chain->SubOperators.push_back(Make("cls"));
    chain->SubOperators.push_back(Make("dir"));
    EXPECT_EQ(chain->GetLine(), "cls & dir");
    chain->Command = Cmd("&&");
    // Only the command changes the symbol between the two sub-operators; the sub-operators are
    // written the same way.
    EXPECT_EQ(chain->GetLine(), "cls && dir");

    auto redirect = Make(">");
    auto hi = Make("echo");
    Set(*hi, 0, "hi");
    redirect->SubOperators.push_back(std::move(hi));
    Set(*redirect, 0, "out.txt");
    // A redirection writes its sub-operator, then the symbol, then the file value.
    EXPECT_EQ(redirect->GetLine(), "echo hi > out.txt");
    redirect->SubOperators.push_back(Unknown("nul"));
    EXPECT_EQ(redirect->GetLine(), "echo hi > nul") << "a target operator wins over the value";

    auto equ = Make("equ");
    Set(*equ, 0, "5");
    Set(*equ, 1, "7");
    // A comparison word goes between its two values; with the second value removed the line ends
    // after the word, with no trailing blank.
    EXPECT_EQ(equ->GetLine(), "5 equ 7");
    equ->Values.pop_back();
    EXPECT_EQ(equ->GetLine(), "5 equ");

    auto copy = Make("copy");
    Set(*copy, 0, "a", true);
    Set(*copy, 1, "b");
    // A value with LineBreak is followed by a caret and CR LF, and the next value keeps its blank
    // on the new line.
    EXPECT_EQ(copy->GetLine(), "copy a ^\r\n b");

    auto echo = Make("echo");
    Set(*echo, 0, "a|b & \"c|d\"");
    // Only the unquoted | and & get carets; the quoted "c|d" is written as set.
    EXPECT_EQ(echo->GetLine(), "echo a^|b ^& \"c|d\"");
    echo->NoEcho = true;
    echo->Indent = "  ";
    // Indent comes first, then the @ that NoEcho adds.
    EXPECT_EQ(echo->GetLine(), "  @echo a^|b ^& \"c|d\"");

    auto at = Unknown("@foo");
    at->NoEcho = true;
    // Text that already starts with @ is written once, as @foo, while an empty Text with NoEcho
    // gives a lone @.
    EXPECT_EQ(at->GetLine(), "@foo");
    auto bare = Unknown("");
    bare->NoEcho = true;
    EXPECT_EQ(bare->GetLine(), "@");
    auto empty = Make(nullptr);
    empty->IsEmptyLine = true;
    empty->Indent = "  ";
    // An empty line writes only its indent.
    EXPECT_EQ(empty->GetLine(), "  ");
    EXPECT_EQ(Make("pause")->GetLine(), "pause");
}

// A FOR built with twelve values writes only the first ten, v0 to v9, before its sub-operator.
TEST(Generator, ForWritesAtMostTenValues) {
    auto cmd = std::make_unique<TQVXCommand>();
    cmd->Name = "for";
    for (int i = 0; i < 12; ++i) {
        auto p = std::make_unique<TQVXParam>();
        p->Name = "p" + std::to_string(i);
        cmd->Params.push_back(std::move(p));
    }
    TQVXOperator op;
    op.Command = cmd.get();
    for (int i = 0; i < 12; ++i) {
        TQVXOperatorParameterValue v;
        v.Text = "v" + std::to_string(i);
        op.SetValue(cmd->GetParam(i), v, true);
    }
    op.SubOperators.push_back(Unknown("x"));
    EXPECT_EQ(op.GetLine(), "for v0 v1 v2 v3 v4 v5 v6 v7 v8 v9 x");
}

// The stray value is pushed straight into Values without a parameter, so the label has no name
// value and GetText throws a GeneratorError whose message ends with the label's Text.
TEST(Generator, LabelWithoutItsNameIsAnError) {
    auto label = Make(":");
    label->Text = "broken";
    TQVXOperatorParameterValue stray;
    stray.Text = "x";
    label->Values.push_back(stray);
    try {
        label->GetText();
        FAIL() << "expected an error";
    } catch (const GeneratorError &e) {
        EXPECT_STREQ(e.what(), "ERROR Creating Professional View FOR: broken");
    }
}

TEST(Generator, TryGetScriptTextReportsAnOperatorThatCannotBeWritten) {
    // Four lines are written in two halves on two threads; a failure in either
    // half comes back as the message, in UTF-8 where the script has other bytes.
    const struct {
        const char *name;
        int broken; // the line replaced by a label without its name
        const char *labelText;
        const char *error;
    } rows[] = {
        {"in the first half", 0, "broken", "ERROR Creating Professional View FOR: broken"},
        {"in the second half", 3, "broken", "ERROR Creating Professional View FOR: broken"},
        {"non-ASCII script bytes", 2, "br\xE4k", "ERROR Creating Professional View FOR: br\xC3\xA4k"},
    };
    for (const auto &row : rows) {
        TBATParser parser(&TestCatalogue());
        // With a threshold of 2 the four parsed lines are written in two halves, so the rows put
        // the broken label at index 0 in the first half and at index 3 in the second.
        parser.ParallelThreshold = 2;
        parser.ParseText("echo a\r\necho b\r\necho c\r\necho d\r\n");
        auto label = Make(":");
        label->Text = row.labelText;
        TQVXOperatorParameterValue stray;
        stray.Text = "x";
        label->Values.push_back(stray);
        // Deleting and then inserting at the same index swaps the parsed echo for the broken label
        // without moving the other lines.
        parser.Operators.Delete(row.broken);
        parser.Operators.Insert(row.broken, std::move(label));
        // TryGetScriptText does not throw; it returns an empty result whose error() holds the
        // generator's message.
        const auto text = parser.TryGetScriptText();
        EXPECT_FALSE(text) << row.name;
        EXPECT_EQ(text.error(), row.error) << row.name;
    }
    TBATParser parser(&TestCatalogue());
    parser.ParallelThreshold = 2;
    // The Generated form ends every line with CR LF, so LF line ends and the missing end after the
    // last line both come back as CR LF.
    parser.ParseText("echo a\necho b\necho c\necho d");
    const auto text = parser.TryGetScriptText(TQVXTextForm::Generated);
    ASSERT_TRUE(text) << text.error();
    EXPECT_EQ(*text, "echo a\r\necho b\r\necho c\r\necho d\r\n");
}

// Parsing removes the caret, so Text holds a&b; an edited value is escaped again on output, and
// putting back the parsed text brings back the original line with its caret.
TEST(Generator, EditedValuesAreEscapedAndUneditedOnesKeepTheirText) {
    TBATParser parser(&TestCatalogue());
    auto op = parser.ParseLine("echo a^&b \"<c>\"");
    EXPECT_EQ(op->ValueByIndex(0)->Text, "a&b \"<c>\"");
    op->ValueByIndex(0)->Text = "x&y";
    EXPECT_EQ(op->GetLine(), "echo x^&y");
    op->ValueByIndex(0)->Text = "a&b \"<c>\"";
    EXPECT_EQ(op->GetLine(), "echo a^&b \"<c>\"");
}
