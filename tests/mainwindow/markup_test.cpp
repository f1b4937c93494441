// The Simple Mode row markup as the list painter reads it.

#include "ui/main/itemlistmodel.h"
#include "ui/main/markupdelegate.h"

#include <QApplication>
#include <QFontMetrics>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// MarkupColor reads the six hex digits as blue, green and red pairs. For "#339900", blue is 0x33,
// green is 0x99 and red is 0x00, so the result is QColor(0, 0x99, 0x33). A value too short to hold
// three pairs, such as "#12", gives no colour.
TEST(RowMarkup, ColoursAreBlueGreenRedAndNest) {
    EXPECT_EQ(MarkupColor("#0000FF"), QColor(255, 0, 0));
    EXPECT_EQ(MarkupColor("#FF0000"), QColor(0, 0, 255));
    EXPECT_EQ(MarkupColor("#339900"), QColor(0, 0x99, 0x33));
    EXPECT_EQ(MarkupColor("#12"), std::nullopt);

    // Each run carries the innermost open font colour and whether an <i> is open. When the inner
    // </font> closes, the colour falls back to the outer blue-coded red. The "&lt;" entity is
    // decoded to "<" inside the run's text.
    const auto runs =
        ParseRowMarkup("<font color=\"#0000FF\"> Copy <i> <font color=\"#000000\"> a&lt;b </font> </i> to </font>");
    const std::vector<TQVXMarkupRun> expected = {
        {" Copy ", QColor(255, 0, 0), false}, {" ", QColor(255, 0, 0), true},     {" a<b ", QColor(0, 0, 0), true},
        {" ", QColor(255, 0, 0), true},       {" to ", QColor(255, 0, 0), false},
    };
    EXPECT_EQ(runs, expected);
}

// None of these rows has a usable font tag, so every run must come out uncoloured. Joining the
// texts of all the runs must give what the user sees.
TEST(RowMarkup, PlainTextAndBrokenTags) {
    const struct {
        const char *name;
        QString markup;
        QString text;
    } rows[] = {
        {"unknown command with brackets", "a &gt; b", "a > b"},
        {"unknown tag dropped", "<b>x</b>", "x"},
        {"unclosed tag shown", "a <font", "a <font"},
        {"lone ampersand kept", "a & b", "a & b"},
    };
    // Concatenating the runs rebuilds the visible text. An entity is decoded, an unknown tag
    // disappears, and a tag with no closing '>' and a bare '&' stay literally in the text.
    for (const auto &row : rows) {
        QString shown;
        for (const auto &run : ParseRowMarkup(row.markup)) {
            shown += run.Text;
            EXPECT_FALSE(run.Color) << row.name;
        }
        EXPECT_EQ(shown, row.text) << row.name;
    }
}

TEST(RowMarkup, RowsAreAsWideAsWhatIsDrawnAndTheWidestRowSetsTheListsWidth) {
    const QFont font;
    const QString markup = "<font color=\"#0000FF\"> Copy <i> <font color=\"#000000\"> a </font> </i> </font>";
    // RowMarkupWidth measures only the text that is drawn. Blanks on both sides of each tag are
    // counted, which gives " Copy   a  ".
    const int drawn = RowMarkupWidth(markup, font);
    const QFontMetrics metrics(font);
    EXPECT_GE(drawn, metrics.horizontalAdvance(" Copy   a  "));
    // Measuring the raw markup, tags included, must give more than twice the drawn width, which
    // shows that tags add no width.
    EXPECT_LT(drawn, metrics.horizontalAdvance(markup) / 2) << "tags take no room";

    TQVXItemListModel model;
    // SetItems takes the script text and a row count. Here the first row is the markup and the
    // second is just "x".
    model.SetItems(markup.toStdString() + "\r\nx", 2);
    TQVXMarkupDelegate delegate;
    QStyleOptionViewItem option;
    option.font = font;
    // Both rows, even the short "x" row, must report a width of at least the widest drawn row and
    // within 40 pixels of it, so one width serves the whole list.
    for (int row = 0; row < 2; ++row) {
        const int width = delegate.sizeHint(option, model.index(row)).width();
        EXPECT_GE(width, drawn) << row;
        EXPECT_LT(width, drawn + 40) << row;
    }
}

// The painter's options as a view hands them to its style.
struct RowPainter : TQVXMarkupDelegate {
    using TQVXMarkupDelegate::initStyleOption;
    // Builds the options that a view would build for a 300-by-20 row at the given row's height
    // offset. It then asks the application style where it would put that item's text, so the left
    // edge reflects any decoration the delegate adds.
    int TextLeft(const TQVXItemListModel &model, int row) const {
        QStyleOptionViewItem option;
        option.rect = QRect(0, 20 * row, 300, 20);
        initStyleOption(&option, model.index(row));
        return QApplication::style()->subElementRect(QStyle::SE_ItemViewItemText, &option).left();
    }
};

// Row 1 is given a problem entry, which makes the delegate show a marker in front of that row.
TEST(RowMarkup, RowsWithAndWithoutAProblemMarkerStartTheirTextAtOneIndent) {
    TQVXItemListModel model;
    model.SetItems("echo a\r\ngoto nowhere\r\necho b", 3);
    model.SetProblems({{1, {true, QStringLiteral("no label")}}});
    RowPainter reserving;
    // Reserving a 14-by-14 decoration slot makes every row keep room for a marker whether it has
    // one or not.
    reserving.ReserveDecoration(QSize(14, 14));
    EXPECT_EQ(reserving.TextLeft(model, 0), reserving.TextLeft(model, 1));
    EXPECT_EQ(reserving.TextLeft(model, 2), reserving.TextLeft(model, 1));
    EXPECT_GE(reserving.TextLeft(model, 0), 14) << "the room is before the text";
    // Without the reserved room the marker pushes its row's text aside.
    const RowPainter plain;
    // Without a reservation only the problem row gets a decoration, so its text starts further
    // right than row 0's text.
    EXPECT_LT(plain.TextLeft(model, 0), plain.TextLeft(model, 1));
}

} // namespace
