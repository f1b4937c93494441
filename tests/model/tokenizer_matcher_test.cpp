// Tokens, patterns, allowed values and the two ways of matching parameters.
#include "describe.h"
#include "model/matcher.h"
#include "testcatalogue.h"

#include <gtest/gtest.h>

using Texts = std::vector<std::string>;

TEST(Tokenize, Table) {
    struct Case {
        const char *word;
        const char *text;
        Texts tokens;
    } cases[] = {
        {"copy", "a  \"b c\"  d", {"a", "\"b c\"", "d"}},
        {"if", "x==y", {"x", "==", "y"}},
        {"if", "\"%1\"==\"\"", {"\"%1\"", "==", "\"\""}},
        {"echo", "a^", {"a"}},
        {"echo", "a^\"b", {"a^\"b"}},
        {"set", "x=\"a b\" y", {"x=\"a b\"", "y"}},
        {"echo", "a ^\r\nb", {"a", "^\r\n", "b"}},
        {"echo", " \t a \t ", {"a"}},
        {"echo", "say\"hi there\"now", {"say", "\"hi there\"", "now"}},
        {"echo", "", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        TQVXTokenList tokens;
        // The command word is passed with the text, so splitting can depend on the command.
        Tokenize(c.text, c.word, tokens);
        EXPECT_EQ(TokenTexts(tokens), c.tokens);
        // Each token other than a continuation must carry offsets that cut exactly its Text out of
        // the input, so the original bytes can be found again.
        for (const auto &t : tokens) {
            if (t.IsContinuation()) continue;
            EXPECT_EQ(std::string(c.text).substr(t.Begin, t.End - t.Begin), t.Text);
        }
    }
}

TEST(Tokenize, OffsetsFollowTheBase) {
    TQVXTokenList tokens;
    // The base 10 is added to each offset: "cd" sits at 4..6 in the text and reports 14..16.
    Tokenize("ab  cd", "echo", tokens, 10);
    ASSERT_EQ(tokens.size(), 2u);
    EXPECT_EQ(tokens[1].Begin, 14u);
    EXPECT_EQ(tokens[1].End, 16u);
}

TEST(MatchesPattern, Table) {
    struct Case {
        const char *token;
        const char *pattern;
        bool matches;
    } cases[] = {
        {"12:30", "$time$", true},
        {"12:30", "$integer$", false},
        {"\"my file.txt\"", "$string$", true},
        {"%1", "$integer$", true},
        {"!x!", "/a:$string$", true},
        {"x.txt", "$string$.txt", true},
        {"x.doc", "$string$.txt", false},
        {"\"x.txt\"", "$string$.txt", true},
        {"/a:anything", "/a:$string$", true},
        {"x/a:y", "/a:$string$", false},
        {"", "/s", true},
        {"abc", "", true},
        {"/S", "/s", true},
        {"/x", "/s", false},
        {"2024/01/02", "$date$", true},
        {"01.02.2024", "$date$", true},
        {"abc", "$integer$", false},
        {"42", "$integer$", true},
        {"5x", "$integer$x", true},
        {"x", "$unknown$", false},
    };
    // The table shows the following: $string$ accepts quoted text; the literal parts of a pattern
    // compare regardless of case; a %1 or !x! reference is accepted even where an integer or a
    // prefix is expected; an empty token matches "/s"; an empty pattern matches anything; and an
    // unknown placeholder matches nothing.
    for (const auto &c : cases)
        EXPECT_EQ(MatchesPattern(c.token, c.pattern), c.matches) << c.token << " ~ " << c.pattern;
}

TEST(IsAllowedValue, Table) {
    // The allowed list is split on '|' and compared regardless of case.
    EXPECT_TRUE(IsAllowedValue("on", "ON|OFF"));
    EXPECT_FALSE(IsAllowedValue("", "ON|OFF"));
    // An empty list allows any non-empty value, but an empty value is never allowed, not even by
    // an empty list.
    EXPECT_TRUE(IsAllowedValue("anything", ""));
    EXPECT_FALSE(IsAllowedValue("of", "ON|OFF"));
    // An empty entry between two bars does not stop later entries from matching.
    EXPECT_TRUE(IsAllowedValue("b", "a||b"));
    EXPECT_FALSE(IsAllowedValue("", ""));
}

namespace {

// A command built in code: name, ordered flag, and (name, kind, pattern, allowed) per parameter.
struct ParamSpec {
    const char *name;
    TQVXParamType kind;
    const char *pattern;
    const char *allowed;
};

std::unique_ptr<TQVXCommand> MakeCommand(const char *name, bool ordered, std::initializer_list<ParamSpec> params) {
    auto cmd = std::make_unique<TQVXCommand>();
    cmd->Name = name;
    cmd->Ordered = ordered;
    for (const auto &p : params) {
        auto param = std::make_unique<TQVXParam>();
        param->Name = p.name;
        param->ParamType = p.kind;
        param->ParsingPattern = p.pattern;
        param->AllowedValues = p.allowed;
        cmd->Params.push_back(std::move(param));
    }
    // The maximum equals the number of parameters built, so each of them can take a value.
    cmd->MaxParamCount = cmd->ParamCount();
    return cmd;
}

} // namespace

TEST(MatchCommand, OrderedGivesTheLastParameterTheRest) {
    auto cmd = MakeCommand(
        "x", true, {{"a", TQVXParamType::String, "$string$", ""}, {"b", TQVXParamType::String, "$string$", ""}});
    // In ordered matching, a takes "1" and the last parameter b takes all the rest, joined here
    // with single blanks because only texts are given.
    auto op = MatchCommand(Texts{"1", "2", "3", "4", "5"}, cmd.get());
    EXPECT_EQ(Describe(op.get()), "x(a=1,b=2 3 4 5)");
    // In a line the rest keeps its own blanks.
    TQVXTokenList tokens;
    const std::string line = "x 1 2   3";
    // The text after "x " is tokenized with base 2, so the offsets point into the whole line and
    // the rest can be cut from it with its own blanks.
    Tokenize(std::string_view(line).substr(2), "x", tokens, 2);
    EXPECT_EQ(Describe(MatchCommand(tokens, cmd.get(), line).Operator.get()), "x(a=1,b=2   3)");
    // A null command gives a null operator.
    EXPECT_EQ(MatchCommand(Texts{}, nullptr), nullptr);
}

TEST(MatchCommand, OrderedNeverGoesBack) {
    auto cmd =
        MakeCommand("x", true, {{"n", TQVXParamType::Integer, "$integer$", ""}, {"s", TQVXParamType::List, "", "/q"}});
    // Each token carries its text and its begin and end offsets in "/q 7".
    TQVXTokenList tokens{{"/q", 0, 2}, {"7", 3, 4}};
    const auto match = MatchCommand(tokens, cmd.get(), "/q 7");
    // "/q" fills the second parameter, and ordered matching does not step back to the first one
    // for "7".
    EXPECT_FALSE(match.Complete) << "7 cannot go back to the integer parameter";
}

TEST(MatchCommand, UnorderedTakesTheFirstOfTwoCandidates) {
    auto cmd = MakeCommand("x", false, {{"/s", TQVXParamType::Boolean, "", "/s|/S"}});
    // Both tokens fit the single parameter's allowed values.
    TQVXTokenList tokens{{"/S", 0, 2}, {"/s", 3, 5}};
    const auto match = MatchCommand(tokens, cmd.get(), "/S /s");
    // The first token takes the parameter.
    EXPECT_EQ(Describe(match.Operator.get()), "x(/s=/S)");
    EXPECT_FALSE(match.Complete) << "the second /s has no place left";
}

TEST(MatchCommand, LongLinesNeverTakeATokenTwice) {
    auto cmd = MakeCommand("x", false,
                           {{"/a", TQVXParamType::Boolean, "", "/a"}, {"rest", TQVXParamType::String, "$string$", ""}});
    // The line holds 300 "w" tokens followed by "/a".
    Texts texts(300, "w");
    texts.push_back("/a");
    auto op = MatchCommand(texts, cmd.get());
    ASSERT_NE(op->ValueByIndex(0), nullptr);
    // "/a" goes to the boolean parameter even though it comes last.
    EXPECT_EQ(op->ValueByIndex(0)->Text, "/a");
    ASSERT_NE(op->ValueByIndex(1), nullptr);
    EXPECT_EQ(op->ValueByIndex(1)->Text.find("/a"), std::string::npos);
    // The rest holds the 300 "w" tokens joined by single blanks, 599 characters in all, with "/a"
    // taken only once.
    EXPECT_EQ(op->ValueByIndex(1)->Text.size(), 300u * 2 - 1);
}

TEST(MatchCommand, UnorderedPassesPreferPatternsOverPlainStrings) {
    auto cmd = MakeCommand("x", false,
                           {{"file", TQVXParamType::String, "$string$", ""},
                            {"attr", TQVXParamType::String, "/a:$string$", ""},
                            {"n", TQVXParamType::Integer, "$integer$", ""}});
    // The tokens are offered in an order that differs from the parameters' order.
    TQVXTokenList tokens{{"doc.txt", 0, 7}, {"/a:h", 8, 12}, {"12", 13, 15}};
    const auto match = MatchCommand(tokens, cmd.get(), "doc.txt /a:h 12");
    EXPECT_TRUE(match.Complete);
    // Each token lands on the parameter whose specific pattern fits, instead of the first $string$
    // parameter taking them all.
    EXPECT_EQ(Describe(match.Operator.get()), "x(file=doc.txt,attr=/a:h,n=12)");
}

TEST(MatchCommand, TouchingTokensMayNotBecomeSeparateValues) {
    // "a"b is one argument to cmd; written as "a" b it would be two.
    auto cmd = MakeCommand(
        "x", true, {{"p", TQVXParamType::String, "$string$", ""}, {"q", TQVXParamType::String, "$string$", ""}});
    const std::string line = "\"a\"b";
    TQVXTokenList tokens;
    // The quoted part and the "b" after it become two tokens with no blank between them.
    Tokenize(line, "x", tokens);
    ASSERT_EQ(tokens.size(), 2u);
    // Filling p and q from them would write them apart, so the match counts as incomplete.
    EXPECT_FALSE(MatchCommand(tokens, cmd.get(), line).Complete);
}
