/*
 * Checks the comma text that stores lists such as paths. SplitCommaText breaks at commas and at
 * unquoted blanks and trims blanks. Double quotes protect blanks and commas, a doubled quote
 * stands for one quote, and an unterminated quote takes the rest. JoinCommaText quotes only items
 * that need it, and splitting the joined text gives back the list.
 */
#include "settings/commatext.h"

#include <gtest/gtest.h>

namespace {

struct SplitCase {
    const char *name;
    QString text;
    QStringList items;
};

class CommaTextSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(CommaTextSplit, GivesTheItems) { EXPECT_EQ(SplitCommaText(GetParam().text), GetParam().items); }

INSTANTIATE_TEST_SUITE_P(
    Cases, CommaTextSplit,
    ::testing::Values(
        SplitCase{"empty_text_has_no_items", "", {}}, SplitCase{"blank_text_has_no_items", "   ", {}},
        SplitCase{"plain_items", "a,b,c", {"a", "b", "c"}},
        SplitCase{"blanks_around_commas_are_dropped", " a , b ", {"a", "b"}},
        SplitCase{"an_unquoted_blank_separates", "a b", {"a", "b"}},
        SplitCase{"quotes_keep_blanks_and_commas", "\"C:\\My Files\\x.xml\",\"a,b\"", {"C:\\My Files\\x.xml", "a,b"}},
        SplitCase{"doubled_quote_is_one_quote", "\"say \"\"hi\"\"\"", {"say \"hi\""}},
        SplitCase{"empty_item_between_commas", "a,,b", {"a", "", "b"}},
        SplitCase{"trailing_comma_gives_empty_item", "a,", {"a", ""}},
        SplitCase{"unterminated_quote_takes_the_rest", "\"abc", {"abc"}}),
    [](const ::testing::TestParamInfo<SplitCase> &info) { return std::string(info.param.name); });

TEST(CommaText, JoinQuotesOnlyWhereNeededAndSplitsBack) {
    const QStringList items = {"/opt/q/Language/Commands.xml", "C:\\My Files\\x.xml", "a,b", "say \"hi\"", ""};
    const QString joined = JoinCommaText(items);
    // The plain path stays bare. Items with a blank, a comma or a quote are quoted, and the empty
    // item is written as a pair of quotes so that it survives the round trip.
    EXPECT_EQ(joined, "/opt/q/Language/Commands.xml,\"C:\\My Files\\x.xml\",\"a,b\",\"say \"\"hi\"\"\",\"\"");
    EXPECT_EQ(SplitCommaText(joined), items);
    // An empty list joins to a null string.
    EXPECT_EQ(JoinCommaText({}), QString());
}

} // namespace
