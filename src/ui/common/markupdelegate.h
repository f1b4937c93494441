#pragma once
// Paints the rows of the Simple Mode list: the small markup of italics, nested
// font colours ("#BBGGRR", blue first) and the escaped angle brackets.

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>
#include <QWidget>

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

class QPainter;

// Paints a row's markup from the left of rect, vertically centred; runs without
// a colour, and every run of a selected row, take `plain`; the others their
// family's colour for `background`.
void PaintMarkup(QPainter *painter, const QRect &rect, const QString &markup, const QFont &font, const QColor &plain,
                 const QColor &background, bool selected);

// A label that shows one row's markup exactly as the Simple Mode list does; the
// whole row is its tooltip when it does not fit.
class TQVXMarkupLabel : public QWidget {
    Q_OBJECT
  public:
    explicit TQVXMarkupLabel(QWidget *parent = nullptr);
    void SetMarkup(const QString &markup);
    const QString &Markup() const { return m_markup; }
    // The row without its tags, as the user reads it.
    QString PlainText() const;
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent *event) override;

  private:
    QString m_markup;
};

class TQVXMarkupDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // A model that names its widest row under this role gives every row that width.
    static constexpr int WidestRowRole = Qt::UserRole + 1;

    // Every row keeps room for a picture of this size before its text, so rows
    // with and without one stand aligned.
    void ReserveDecoration(QSize size) { m_decoration = size; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    // As wide as the drawn row, or the list's widest row where the model names it (WidestRowRole).
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

  protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

  private:
    QSize m_decoration;
};
