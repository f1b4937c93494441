// Hostile and odd input: the parser must neither crash nor hang nor lose lines.
#include "common/scripttest.h"
#include "testcatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

// The operator count after parsing stands for the number of logical lines the text holds.
std::size_t Lines(const std::string &text) {
    TBATParser parser(&TestCatalogue());
    parser.ParseText(text);
    return static_cast<std::size_t>(parser.Operators.Count());
}

} // namespace

TEST(Robustness, OddInputKeepsEveryCharacter) {
    // The fixed seed makes the random input the same on every run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    std::string garbage;
    for (int i = 0; i < 200000; ++i)
        garbage += static_cast<char>(rng() & 0xFF);
    std::string mixed;
    const char *pieces[] = {"if ",  "for ", "%%a ", "in ",   "(",    ")",  " do ",  "&",    "|",   ">",  "<",
                            "^",    "\"",   "'",    "==",    "\t",   " ",  "else ", "not ", "/i ", "2>", "&1",
                            "rem ", ":",    "@",    "echo ", "set ", "x=", "\r\n",  "\n",   "\r"};
    // Random sequences of batch fragments hit combinations of quotes, carets, brackets and line
    // ends that hand-written cases miss.
    for (int i = 0; i < 40000; ++i)
        mixed += pieces[rng() % std::size(pieces)];
    struct Case {
        const char *name;
        std::string text;
    } cases[] = {
        {"binary garbage", garbage},
        {"NUL bytes", std::string("echo a\0b\r\n\0\0\r\nif \0==\0 echo \0\r\n", 28)},
        {"a 1 MB line", "echo " + std::string(1 << 20, 'x') + "\r\n"},
        {"a 1 MB line of arguments", "dir" +
                                         [] {
                                             std::string s;
                                             for (int i = 0; i < 200000; ++i)
                                                 s += " a";
                                             return s;
                                         }() +
                                         "\r\n"},
        {"10,000 carets", std::string(10000, '^') + "\r\necho ^" + std::string(9999, '^') + "\r\n"},
        {"unbalanced quotes", "echo \"a & b\r\nif \"x==\"y echo \"\r\nfor %%a in (\"x) do echo \"\r\n"},
        {"deep nesting",
         [] {
             std::string s;
             for (int i = 0; i < 5000; ++i)
                 s += "if a==a ";
             return s + "echo x\r\n";
         }()},
        {"thousands of operators",
         [] {
             std::string s = "echo a";
             for (int i = 0; i < 20000; ++i)
                 s += " & echo a";
             return s + "\r\n";
         }()},
        {"random constructs", mixed},
        {"1 MB of nested IF on one line",
         [] {
             std::string s;
             // Grows in whole "if a==a " steps until the line holds at least 1 << 20 bytes, so
             // nesting depth scales with that size.
             while (s.size() < (1 << 20))
                 s += "if a==a ";
             return s;
         }()},
        {"1 MB of nested FOR on one line",
         [] {
             std::string s;
             while (s.size() < (1 << 20))
                 s += "for %%a in (x) do ";
             return s;
         }()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Written back once in the generated form.
        const std::string once = RoundTrip(c.text);
        // The generator may rewrite blanks, but every other character must survive in its order.
        EXPECT_TRUE(scripttest::NonBlankCharacters(once) == scripttest::NonBlankCharacters(c.text))
            << "characters were lost or added";
        // Compared as a flag so that a failure does not print megabytes.
        EXPECT_TRUE(RoundTrip(once) == once) << "writing back twice changed the text";
        // Parsing the written-back text must give as many operators as the original did, so no
        // line was joined or split.
        EXPECT_EQ(Lines(once), Lines(c.text));
    }
}

namespace {

// The delivered command set, with which the fuzzer found these faults.
const TQVXCommandList &DeliveredCommands() {
    // The set is built on the first call and never deleted, so every later call returns the same
    // loaded object.
    static const TQVXCommandList *catalogue = [] {
        auto *c = new TQVXCommandList;
        c->LoadFromPath(std::string(QUIVEX_SOURCE_DATA) + "/Language/Commands.xml");
        return c;
    }();
    return *catalogue;
}

// Returns the generated form, and when lines is given, stores the operator count there as well.
std::string WrittenBack(const TQVXCommandList &catalogue, std::string_view text, int *lines = nullptr) {
    TBATParser parser(&catalogue);
    parser.ParseText(text);
    if (lines) *lines = parser.Operators.Count();
    return parser.GetScriptText(TQVXTextForm::Generated);
}

struct WriteBackCase {
    const char *intent;
    std::string text;
    std::string written;
};

// Each case is written back as given, and that text again unchanged, with as many logical lines.
void ExpectWrittenBack(const TQVXCommandList &catalogue, const WriteBackCase &c) {
    SCOPED_TRACE(c.intent);
    int before = 0, after = 0;
    // The first pass must give the expected text exactly.
    const std::string once = WrittenBack(catalogue, c.text, &before);
    EXPECT_EQ(once, c.written);
    // The second pass must be a fixed point: reading the generated text and writing it again
    // changes nothing.
    EXPECT_EQ(WrittenBack(catalogue, once, &after), once);
    // Both passes must see the same number of logical lines.
    EXPECT_EQ(after, before);
}

} // namespace

TEST(Robustness, FaultsFoundByFuzzingStayMended) {
    const WriteBackCase cases[] = {
        {"a lone @", "@", "@\r\n"},
        {"a caret before two empty lines keeps every line end, so echo b still runs", "echo a^\r\n\r\n\r\necho b\r\n",
         "echo a^\r\n\r\n\r\necho b\r\n"},
        {"the same after a label", ":a^\n\n\na", ":a^\r\n\r\n\r\na\r\n"},
        {"the same after goto, before a blank line", "goto a^\n\n\n ", "goto a^\r\n\r\n\r\n \r\n"},
        {"a caret before one empty line", "echo a ^\r\n\r\necho b\r\necho c", "echo a ^\r\n\r\necho b\r\necho c\r\n"},
        {"% as a command word does not swap its argument", "% gtr", "% gtr\r\n"},
        {"nor does it lose the no-echo @", "@% @", "@% @\r\n"},
        {"equ as a command word", "equ a", "equ a\r\n"},
        {"the other comparison words", "%% x\r\n== a\r\nNEQ a b\r\nlss 1\r\nleq\r\ngtr x y\r\ngeq q",
         "%% x\r\n== a\r\nNEQ a b\r\nlss 1\r\nleq\r\ngtr x y\r\ngeq q\r\n"},
        {"the label command is no IF condition", "if : a a a echo", "if : a a a echo\r\n"},
        {"nor is for", "if not for % % ()", "if not for % % ()\r\n"},
        {"IF writes two blanks before its command, once", "if a==a echo x", "if a==a  echo x\r\n"},
        {"and keeps them", "if a==a  echo x", "if a==a  echo x\r\n"},
    };
    // Every case runs against both the small test set and the delivered one, since a fault can
    // hide in either.
    for (const TQVXCommandList *catalogue : {&TestCatalogue(), &DeliveredCommands()})
        for (const auto &c : cases)
            ExpectWrittenBack(*catalogue, c);
}

TEST(Robustness, ALoneAtReadsNothingBeyondTheLine) {
    // The character after the view is a colon: read, it would make a label of nothing.
    const std::string buffer = "@:";
    TBATParser parser(&TestCatalogue());
    std::unique_ptr<TQVXOperator> op;
    // The view covers only the "@"; the colon after it in the buffer must not be read.
    ASSERT_NO_THROW(op = parser.ParseLine(std::string_view(buffer.data(), 1)));
    // A lone @ matches no command.
    EXPECT_EQ(op->Command, nullptr);
    // The line is written back as the single character it was read from.
    EXPECT_EQ(op->GetLine(), "@");
}

TEST(Robustness, ForeignCommandSetsCannotChangeTheScript) {
    // A set as a user may write one: a comparison that takes numbers only on
    // its left, a label command with two parameters, an unordered command
    // whose patterns accept the same tokens in either order.
    TQVXCommandList foreign;
    // The set is read from inline XML instead of a file.
    foreign.LoadFromData(R"(<commands format_version="2.0">
      <command name="if" maxparamcount="3"><params><param0 name="/i" type="boolean" allowedvalues="/i"/>
        <param1 name="[not]" type="boolean" allowedvalues="not"/><param2 name="else" type="boolean" allowedvalues="else"/></params></command>
      <command name="geq" maxparamcount="2" ordered="0"><params><param0 name="left" type="string" parsingpattern="$integer$"/>
        <param1 name="right" type="string" parsingpattern="$string$"/></params></command>
      <command name=":" maxparamcount="2"><params><param0 name="a" type="string" parsingpattern="$string$"/>
        <param1 name="b" type="string" parsingpattern="$string$"/></params></command>
      <command name="find" maxparamcount="2" ordered="0"><params><param0 name="text" type="string" parsingpattern="&quot;$string$&quot;"/>
        <param1 name="file" type="string" parsingpattern="$string$"/></params></command>
      <command name="echo" maxparamcount="1" ordered="1"><params><param0 name="text" type="string" parsingpattern="$string$"/></params></command>
    </commands>)");
    // All five commands must load, or the cases below would not test what they claim.
    ASSERT_EQ(foreign.Count(), 5);
    const WriteBackCase cases[] = {
        {"an operand the comparison rejects is not stretched over the comparison word", "if a geq b echo x",
         "if a geq b  echo x\r\n"},
        {"operands it takes", "if 1 geq b echo x", "if 1 geq b  echo x\r\n"},
        {"a double-colon comment stays writable", "::comment", "::comment\r\n"},
        {"a label of two words keeps both", ":a b", ":a b\r\n"},
        {"values that would read differently once moved stay where they are", "find /c \"x\" f", "find /c \"x\" f\r\n"},
    };
    for (const auto &c : cases)
        ExpectWrittenBack(foreign, c);

    // A label command whose first parameter is named twice: the comment lands
    // in the second, which a label is not written from.
    TQVXCommandList twice;
    // Both parameters carry the index param0, so the second one is named twice.
    twice.LoadFromData(R"(<commands><command name=":" maxparamcount="2"><params>
      <param0 name="a" type="string" parsingpattern="$string$"/><param0 name="b" type="string" parsingpattern="$string$"/>
      </params></command></commands>)");
    // The label here cannot be rebuilt from its values, so its text is written back as read.
    ExpectWrittenBack(twice, {"a label that cannot be written from its values stays text", "::comment\r\n:a b",
                              "::comment\r\n:a b\r\n"});
}
