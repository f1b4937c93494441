// Hostile and odd input: the parser must neither crash nor hang nor lose lines.
#include "common/scripttest.h"
#include "testcatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

std::size_t Lines(const std::string& text) {
    TBATParser parser(&TestCatalogue());
    parser.ParseText(text);
    return static_cast<std::size_t>(parser.Operators.Count());
}

} // namespace

TEST(Robustness, OddInputKeepsEveryCharacter) {
    std::mt19937 rng(12345);
    std::string garbage;
    for (int i = 0; i < 200000; ++i) garbage += static_cast<char>(rng() & 0xFF);
    std::string mixed;
    const char* pieces[] = {"if ", "for ", "%%a ", "in ", "(", ")", " do ", "&", "|", ">", "<", "^", "\"", "'", "==", "\t", " ",
                            "else ", "not ", "/i ", "2>", "&1", "rem ", ":", "@", "echo ", "set ", "x=", "\r\n", "\n", "\r"};
    for (int i = 0; i < 40000; ++i) mixed += pieces[rng() % std::size(pieces)];
    struct Case {
        const char* name;
        std::string text;
    } cases[] = {
        {"binary garbage", garbage},
        {"NUL bytes", std::string("echo a\0b\r\n\0\0\r\nif \0==\0 echo \0\r\n", 28)},
        {"a 1 MB line", "echo " + std::string(1 << 20, 'x') + "\r\n"},
        {"a 1 MB line of arguments", "dir" + [] { std::string s; for (int i = 0; i < 200000; ++i) s += " a"; return s; }() + "\r\n"},
        {"10,000 carets", std::string(10000, '^') + "\r\necho ^" + std::string(9999, '^') + "\r\n"},
        {"unbalanced quotes", "echo \"a & b\r\nif \"x==\"y echo \"\r\nfor %%a in (\"x) do echo \"\r\n"},
        {"deep nesting", [] { std::string s; for (int i = 0; i < 5000; ++i) s += "if a==a "; return s + "echo x\r\n"; }()},
        {"thousands of operators", [] { std::string s = "echo a"; for (int i = 0; i < 20000; ++i) s += " & echo a"; return s + "\r\n"; }()},
        {"random constructs", mixed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string once = RoundTrip(c.text);
        EXPECT_TRUE(scripttest::NonBlankCharacters(once) == scripttest::NonBlankCharacters(c.text)) << "characters were lost or added";
        // Compared as a flag so that a failure does not print megabytes.
        EXPECT_TRUE(RoundTrip(once) == once) << "writing back twice changed the text";
        EXPECT_EQ(Lines(once), Lines(c.text));
    }
}
