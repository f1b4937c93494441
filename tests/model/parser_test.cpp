// Lines of script text: what the parser makes of them and what comes back.
#include "describe.h"
#include "testcatalogue.h"

#include <gtest/gtest.h>

namespace {

// intent labels the trace, shape is what Describe prints for the parsed operator, and written is
// the expected GetLine.
struct LineCase {
    const char *intent;
    const char *line;
    const char *shape;
    const char *written; // nullptr: written back unchanged
};

// In shapes, name(param=value) lists values, [a;b] lists sub-operators, ?(…) is an unknown line
// with its text, - is an empty line, _ is an empty sub-operator slot, and (…) marks a block. An
// ampersand in a command name is printed doubled, so & shows as && and && as &&&&.
const LineCase kLines[] = {
    // Commands and their values.
    {"echo keeps the blanks of its text", "echo a   b", "echo(text=a   b)", nullptr},
    {"escaped operator is not compound; the value shows it plain", "echo a^&b", "echo(text=a&b)", nullptr},
    {"gap after the command word survives", "echo   a^&b", "echo(text=a&b)", nullptr},
    {"command word keeps its letter case", "ECHO Hi", "echo(text=Hi)", nullptr},
    {"quoted operators stay text, without added carets", "echo \"Usage: x <file>\"", "echo(text=\"Usage: x <file>\")",
     nullptr},
    {"quoted pipe is not compound", "echo \"a|b\"", "echo(text=\"a|b\")", nullptr},
    {"separate arguments keep the blanks between them", "copy a  b", "copy(source=a,target=b)", nullptr},
    {"unordered arguments come out in catalogue order, each with its blanks", "dir /s  *.txt", "dir(path=*.txt,/s=/s)",
     "dir  *.txt /s"},
    {"a tab before the text stays", "echo \tx", "echo(text=x)", nullptr},
    {"a token no parameter takes keeps the line as text", "timeout /t 5", "?(timeout /t 5)", nullptr},
    {"an accepted value is matched", "timeout 5", "timeout(seconds=5)", nullptr},
    {"@ in a value is script text", "echo user@@@host", "echo(text=user@@@host)", nullptr},
    {"a doubled no-echo prefix stays as text", "@@echo x", "?(@@echo x)", nullptr},
    {"trailing blanks are part of a set", "set x=abc   ", "set(assignment=x=abc)", nullptr},
    {"rem keeps its text whole", "rem a  b > c", "rem(text=a  b > c)", nullptr},
    {"REM with extra blanks", "REM   spaced", "rem(text=spaced)", nullptr},
    // Labels.
    {"label", ":start", ":(name=start)", nullptr},
    {"label with a blank after the colon", ": spaced label", ":(name=spaced label)", nullptr},
    {"double-colon comment", ":: note > here", ":(name=: note > here)", nullptr},
    {"a colon without a name is a label an editor can write", ":", ":(name=)", nullptr},
    {"the blanks of a nameless label stay", ":  ", ":(name=)", nullptr},
    // Blank and odd lines.
    {"four spaces are an empty line", "    ", "-", nullptr},
    {"tab then spaces make the whole line the command word", "\t  echo x", "?(  echo x)", nullptr},
    {"unknown command keeps everything", "foo   a   b", "?(foo   a   b)", nullptr},
    // Redirections.
    {"redirection without blanks", "dir>out.txt", ">(file=out.txt)[dir]", nullptr},
    {"a single quote does not hide an operator", "echo it's>x", ">(file=x)[echo(text=it's)]", nullptr},
    {"unknown command redirected", "a>b", ">(file=b)[?(a)]", nullptr},
    {"handle 2 stays with its symbol", "dir 2>nul", ">(file=nul)[dir]", nullptr},
    {"append with handle 1", "echo x 1>>log", ">>(file=log)[echo(text=x)]", nullptr},
    {"two redirections nest", "dir >nul 2>&1", ">(file=&1)[>(file=nul)[dir]]", nullptr},
    {"a digit inside a word is no handle", "echo a2>x", ">(file=x)[echo(text=a2)]", nullptr},
    {"input redirection", "sort < in.txt", "<(file=in.txt)[sort]", nullptr},
    {"words after the target keep the line as text", "echo a > f b", "?(echo a > f b)", nullptr},
    // Pipes and chains.
    {"single ampersand", "cls & dir", "&&[cls;dir]", nullptr},
    {"double ampersand", "cd x && dir", "&&&&[cd(path=x);dir]", nullptr},
    {"chain without blanks", "echo a&echo b", "&&[echo(text=a);echo(text=b)]", nullptr},
    {"pipe into a redirection", "a | b > c", "|[?(a);>(file=c)[?(b)]]", nullptr},
    {"redirection binds tighter than a pipe", "dir > x | more", "|[>(file=x)[dir];more]", nullptr},
    {"operator first is not compound", "& dir", "?(& dir)", nullptr},
    // IF.
    {"exist condition", "if exist a.txt del a.txt", "if[exist(file=a.txt);del(files=a.txt)]",
     "if exist a.txt  del a.txt"},
    {"quoted comparison", "if \"%1\"==\"\" goto end", "if[==(left=\"%1\",right=\"\");goto(label=end)]",
     "if \"%1\"==\"\"  goto end"},
    {"else after a block", "if not errorlevel 1 (echo ok)  else  echo bad",
     "if([not]=not,else=else)[errorlevel(level=1);(echo(text=ok));echo(text=bad)]",
     "if not errorlevel 1  (echo ok)  else  echo bad"},
    {"both branches in parentheses, escaped parentheses and an operator inside them",
     "if exist \"a b\" (echo a^)b ^& c) else (echo \"(x)\" & echo d)",
     "if(else=else)[exist(file=\"a b\");(echo(text=a)b & c));(&&[echo(text=\"(x)\");echo(text=d)])]",
     "if exist \"a b\"  (echo a^)b ^& c) else (echo \"(x)\" & echo d)"},
    {"a redirection inside a branch stays there", "if a==b (echo x > o.txt) else (echo y)",
     "if(else=else)[==(left=a,right=b);(>(file=o.txt)[echo(text=x)]);(echo(text=y))]",
     "if a==b  (echo x > o.txt) else (echo y)"},
    {"a block in front of a chain is one command",
     "(for %%f in (a b) do if exist %%f (echo y) else (echo n)) & echo done",
     "&&[(for(variable=%%f,in=in,set=(a b),do=do)[if(else=else)[exist(file=%%f);(echo(text=y));(echo(text=n))]]);"
     "echo(text=done)]",
     "(for %%f in (a b) do if exist %%f  (echo y) else (echo n)) & echo done"},
    {"an if without else keeps its block", "if exist a (echo a)", "if[exist(file=a);(echo(text=a))]",
     "if exist a  (echo a)"},
    {"else after a plain command is echo's text", "if 1==1 echo a else copy x  y",
     "if[==(left=1,right=1);echo(text=a else copy x  y)]", "if 1==1  echo a else copy x  y"},
    {"a comparison operand that names a command stays an operand", "if %1==echo echo cmp",
     "if[==(left=%1,right=echo);echo(text=cmp)]", "if %1==echo  echo cmp"},
    {"comparison word with blanks", "if %n% EQU 5 echo five", "if[equ(left=%n%,right=5);echo(text=five)]",
     "if %n% EQU 5  echo five"},
    {"/i before not is written after it", "if /i not a==b echo x",
     "if(/i=/i,[not]=not)[==(left=a,right=b);echo(text=x)]", "if not /i a==b  echo x"},
    {"condition without a known test", "if x y z", "if[?(x y z);_]", nullptr},
    {"a command word later in the line", "if x y echo z", "if[?(x y);echo(text=z)]", "if x y  echo z"},
    {"an operand starting with = is kept apart from the ==", "if a== =b echo x", "if[==(left=a,right==b);echo(text=x)]",
     "if a == =b  echo x"},
    {"a lone operand cannot be written back", "if x", "?(if x)", nullptr},
    {"if alone", "if", "if[_;_]", nullptr},
    // FOR.
    {"plain for", "for %%f in (a.txt b.txt) do type %%f",
     "for(variable=%%f,in=in,set=(a.txt b.txt),do=do)[type(file=%%f)]", nullptr},
    {"for /f with options", "for /f \"tokens=1,2\" %%a in (x.txt) do echo %%a",
     "for(/f=/f,options=\"tokens=1,2\",variable=%%a,in=in,set=(x.txt),do=do)[echo(text=%%a)]", nullptr},
    {"for /r with a root", "FOR /R C:\\src %%f IN (*.c) DO echo %%f",
     "for(/r=/R,root=C:\\src,variable=%%f,in=IN,set=(*.c),do=DO)[echo(text=%%f)]", nullptr},
    {"a short for is kept as text", "for a b", "?(for a b)", nullptr},
    {"for without do after in is kept as text", "for %%a do x in y", "?(for %%a do x in y)", nullptr},
};

} // namespace

// One parser serves every line, so each ParseLine must not depend on the lines parsed before it.
TEST(Parser, LinesTakeTheirShapeAndWriteBack) {
    TBATParser parser(&TestCatalogue());
    for (const auto &c : kLines) {
        SCOPED_TRACE(c.intent);
        auto op = parser.ParseLine(c.line);
        EXPECT_EQ(Describe(op.get()), c.shape);
        EXPECT_EQ(op->GetLine(), c.written ? c.written : c.line);
    }
}

TEST(Parser, LineFields) {
    TBATParser parser(&TestCatalogue());
    // Indent and the @ are taken off before the rest becomes Text. The one value of an unknown
    // line has no parameter and holds everything after the first word, its leading blanks
    // included.
    auto unknown = parser.ParseLine("  @foo   a   b");
    EXPECT_EQ(unknown->Indent, "  ");
    EXPECT_TRUE(unknown->NoEcho);
    EXPECT_EQ(unknown->Text, "foo   a   b");
    ASSERT_EQ(unknown->Values.size(), 1u);
    EXPECT_EQ(unknown->Values[0].Param, nullptr);
    EXPECT_EQ(unknown->Values[0].Text, "  a   b");

    auto echoOff = parser.ParseLine("@echo off");
    EXPECT_TRUE(echoOff->NoEcho);
    EXPECT_EQ(echoOff->Command, TestCatalogue().FindCommand("echo"));

    // The blanks after the word go with the first value, so they move with it.
    auto gap = parser.ParseLine("echo   x");
    // The blanks after echo go into Before of the first value, not into Gap, and Text still shows
    // them.
    EXPECT_EQ(gap->Gap, "");
    EXPECT_EQ(gap->Values[0].Before, "   ");
    EXPECT_EQ(gap->Text, "  x");
    // The tab and blank before *.txt move with that value when dir writes its values in catalogue
    // order, and /s gets a single blank.
    EXPECT_EQ(parser.ParseLine("dir /s\t *.txt")->GetLine(), "dir\t *.txt /s");

    // Spaces and tabs together in front of the command word all go into Indent; compare the table
    // case where a tab comes before spaces.
    auto mixed = parser.ParseLine("  \t\techo x");
    EXPECT_EQ(mixed->Indent, "  \t\t");
}

// For example, "echo a ^", an empty line and "echo b" form one operator with "echo c" as the
// second, and "a\rb\nc\r\nd" gives a\rb, c and d.
TEST(Parser, LogicalLinesAndContinuations) {
    struct Case {
        const char *intent;
        const char *text;
        int operators;
    } cases[] = {
        {"continued line is one operator", "echo a ^\r\nb\r\necho c\r\n", 2},
        {"caret on the last line stands alone", "echo a\r\necho b ^", 2},
        {"an empty line after a caret is taken literally; the next line joins too", "echo a ^\r\n\r\necho b\r\necho c",
         2},
        {"two empty lines after a caret end it", "set nl=^\r\n\r\n\r\necho b\r\n", 2},
        {"an escaped caret does not continue", "echo a^^\r\necho b\r\n", 2},
        {"LF and CR LF end lines; a lone CR is part of its line, as cmd reads it", "a\rb\nc\r\nd", 3},
        {"no line end after the last line", "a\r\nb", 2},
        {"empty text", "", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.intent);
        TBATParser parser(&TestCatalogue());
        parser.ParseText(c.text);
        EXPECT_EQ(parser.Operators.Count(), c.operators);
    }
    TBATParser parser(&TestCatalogue());
    // The first value keeps its caret (a^) and its line break, and the generated text brings back
    // the continuation with the two blanks in front of b.
    parser.ParseText("copy a ^\r\n  b\r\n");
    ASSERT_EQ(parser.Operators.Count(), 1);
    EXPECT_EQ(Describe(parser.Operators.Get(0)), "copy(source=a^,target=b)");
    EXPECT_EQ(parser.GetScriptText(TQVXTextForm::Generated), "copy a ^\r\n  b\r\n");
}

TEST(Parser, ContinuationsThatCannotBeMovedKeepTheLine) {
    // Written in catalogue order, the continuation after /s would end the line.
    EXPECT_EQ(RoundTrip("dir /s ^\r\n*.txt\r\n"), "dir /s ^\r\n*.txt\r\n");
    // Two words joined by a continuation without blanks are one argument.
    EXPECT_EQ(RoundTrip("copy a^\r\nb c\r\n"), "copy a^\r\nb c\r\n");
}

// Every line end is written as CR LF, including one after a last line that had none, and empty
// text stays empty.
TEST(Parser, GeneratedTextIsLfFreeCrLf) {
    EXPECT_EQ(RoundTrip("echo a\necho b"), "echo a\r\necho b\r\n");
    EXPECT_EQ(RoundTrip(""), "");
}

// With a catalogue holding only echo, the IF, FOR, label, rem, pipe and redirection commands are
// not found, so each line becomes an operator with a null Command that writes its text unchanged.
// This happens even for "echo a > b", because the redirection has no command to build on.
TEST(Parser, MissingSpecialCommandsLeaveText) {
    TQVXCommandList bare;
    auto echo = std::make_unique<TQVXCommand>();
    echo->Name = "echo";
    bare.Add(std::move(echo));
    TBATParser parser(&bare);
    for (const char *line :
         {"if a==b echo x", "for %%a in (x y) do echo %%a", ":label", "rem hi", "dir | more", "echo a > b"}) {
        SCOPED_TRACE(line);
        auto op = parser.ParseLine(line);
        EXPECT_EQ(op->Command, nullptr);
        EXPECT_EQ(op->GetLine(), line);
    }
}

// A line counts as compound when it has &, |, < or > outside double quotes and not escaped by a
// caret. rem and :: lines never count, a single quote hides nothing, and an escaped quote ^"
// starts no quoted stretch.
TEST(Parser, CompoundTest) {
    struct Case {
        const char *line;
        bool compound;
    } cases[] = {
        {"echo a^&b", false},      {"echo \"a|b\"", false}, {"echo it's>x", true}, {"rem a > b", false},
        {"rem\ta > b", false},     {":: a > b", false},     {"dir>out.txt", true}, {"echo \"a\" & echo b", true},
        {"\"prog\" a > b", false}, {"echo ^\"a > b", true}, {"cls & dir", true},   {"echo plain", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IsCompoundLine(c.line), c.compound) << c.line;
}

// A quoted part and the word that touches it with no blank between form one argument: "a"b.txt is
// the source, and /c:"not found" is a single value.
TEST(Parser, TouchingTokensAreOneArgument) {
    TBATParser parser(&TestCatalogue());
    auto op = parser.ParseLine("copy \"a\"b.txt  c");
    EXPECT_EQ(Describe(op.get()), "copy(source=\"a\"b.txt,target=c)");
    EXPECT_EQ(op->GetLine(), "copy \"a\"b.txt  c");
    EXPECT_EQ(Describe(parser.ParseLine("find /c:\"not found\"").get()), "find(file=/c:\"not found\")");
}
