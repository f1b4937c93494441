// The Simple Mode list's rows, turned into text only when a view asks.

#include "ui/main/itemlistmodel.h"

#include <gtest/gtest.h>

namespace {

// Each row is the text between CR LF pairs, but the count passed to SetItems decides how many rows
// there are.
TEST(ItemListModel, RowsAreTheCrLfSeparatedItemsUpToTheRowCount) {
    struct Row {
        const char *name;
        std::string items;
        std::size_t rows;
        QStringList expected;
    };
    const Row rows[] = {
        {"each row ends with CR LF", "<i>a</i>\r\nb\r\n", 2, {"<i>a</i>", "b"}},
        {"the last row without CR LF", "a\r\nb", 2, {"a", "b"}},
        {"rows the text lacks are empty", "a\r\n", 3, {"a", "", ""}},
        {"more text than rows", "a\r\nb\r\nc\r\n", 2, {"a", "b"}},
        {"Windows-1252 bytes become their characters", "\xE4\r\n", 1, {QString(QChar(0xE4))}},
        {"no rows", "", 0, {}},
    };
    // A single model serves every case, so each SetItems must replace the previous rows
    // completely.
    TQVXItemListModel model;
    for (const Row &row : rows) {
        // The text goes in as bytes; the last case's 0xE4 byte becomes one character, as
        // Windows-1252 reads it.
        model.SetItems(row.items, row.rows);
        EXPECT_EQ(model.rowCount(), static_cast<int>(row.rows)) << row.name;
        EXPECT_EQ(model.Rows(), row.expected) << row.name;
        for (int i = 0; i < model.rowCount(); ++i)
            EXPECT_EQ(model.data(model.index(i)).toString(), row.expected[i]) << row.name;
    }
    // The last case left no rows, so index 5 is not valid and data() gives an empty QVariant.
    EXPECT_FALSE(model.data(model.index(5)).isValid());
    // A negative row gives an empty string rather than failing.
    EXPECT_EQ(model.Row(-1), "");
}

TEST(ItemListModel, EveryRowNamesTheRowThatShowsTheMostText) {
    TQVXItemListModel model;
    // The markup row shows only " a " and the last only "b", so "plain and longer" shows the most
    // text; tags are not counted.
    model.SetItems("<font color=\"#000000\"> <i> a </i> </font>\r\nplain and longer\r\n<i>b</i>", 3);
    for (int i = 0; i < model.rowCount(); ++i)
        EXPECT_EQ(model.data(model.index(i), TQVXItemListModel::WidestRowRole).toString(), "plain and longer") << i;
}

} // namespace
