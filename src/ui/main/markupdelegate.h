#pragma once
// Paints the rows of the Simple Mode list: the small markup of italics, nested
// font colours ("#BBGGRR", blue first) and the escaped angle brackets.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>
#include <vector>

// A piece of a row shown in one style; no colour means the list's text colour.
struct TQVXMarkupRun {
    QString Text;
    std::optional<QColor> Color;
    bool Italic = false;
    bool operator==(const TQVXMarkupRun &) const = default;
};

// Splits a row's markup into runs; unknown tags are dropped, an unclosed tag
// shows as text.
std::vector<TQVXMarkupRun> ParseRowMarkup(const QString &markup);
// The width the painter draws the row in, in pixels: its runs, not its tags.
int RowMarkupWidth(const QString &markup, const QFont &font);
// "#0000FF" is red: the digits are blue, green, red.
std::optional<QColor> MarkupColor(const QString &digits);

class TQVXMarkupDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // As wide as the drawn row, or the list's widest row where the model names it (WidestRowRole).
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
