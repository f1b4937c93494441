/*
 * Turns a row's small markup into styled runs and then measures or draws them, for list rows and
 * for a single-line label. ParseRowMarkup is the one parser: RowMarkupWidth sums the runs'
 * advances, PaintMarkup draws them from left to right, and PlainText joins their text. The
 * delegate lets the style draw the item with its text removed, then paints the runs into the
 * style's text rect. Its sizeHint measures the same runs, so the list's width follows what is
 * drawn. A valid size given to ReserveDecoration reaches both paint and sizeHint through
 * initStyleOption.
 */
#include "ui/common/markupdelegate.h"

#include "ui/common/theme.h"

#include <QApplication>
#include <QPainter>
#include <QRegularExpression>

// The six digits are read as one hex number whose low byte is red: "#FF8000" gives 0xFF8000, so
// red is 0x00, green 0x80 and blue 0xFF. Surrounding blanks and one leading '#' are ignored.
// Anything that fails to parse, or is not exactly six digits long, gives no colour.
std::optional<QColor> MarkupColor(const QString &digits) {
    QString hex = digits.trimmed();
    if (hex.startsWith(QLatin1Char('#'))) hex.remove(0, 1);
    bool ok = false;
    const uint value = hex.toUInt(&ok, 16);
    if (!ok || hex.size() != 6) return std::nullopt;
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
                  static_cast<int>((value >> 16) & 0xFF));
}

// One pass over the text, keeping a stack of colours and an italic depth. Text gathers until a tag
// or the end, and then flush turns it into a run in the style that was current up to that point.
std::vector<TQVXMarkupRun> ParseRowMarkup(const QString &markup) {
    static const QRegularExpression colorAttr(QStringLiteral("color\\s*=\\s*\"?([^\"\\s>]*)"),
                                              QRegularExpression::CaseInsensitiveOption);
    std::vector<TQVXMarkupRun> runs;
    std::vector<std::optional<QColor>> colors;
    // This is a depth, not a flag, so nested <i> tags need as many </i> to end the italics; a
    // stray </i> never takes it below zero.
    int italic = 0;
    QString text;
    auto flush = [&] {
        if (text.isEmpty()) return;
        TQVXMarkupRun run{text, colors.empty() ? std::nullopt : colors.back(), italic > 0};
        // Neighbouring runs in the same style are merged, so an unknown tag splits no run: "a<b>b"
        // gives the single run "ab".
        if (!runs.empty() && runs.back().Color == run.Color && runs.back().Italic == run.Italic)
            runs.back().Text += run.Text;
        else
            runs.push_back(run);
        text.clear();
    };
    for (qsizetype i = 0; i < markup.size();) {
        const QChar c = markup[i];
        // Only &lt; and &gt; are decoded; any other ampersand stays in the text as it is.
        if (c == QLatin1Char('&')) {
            if (markup.mid(i, 4) == QLatin1String("&lt;")) {
                text += QLatin1Char('<');
                i += 4;
                continue;
            }
            if (markup.mid(i, 4) == QLatin1String("&gt;")) {
                text += QLatin1Char('>');
                i += 4;
                continue;
            }
        }
        if (c == QLatin1Char('<')) {
            const qsizetype end = markup.indexOf(QLatin1Char('>'), i);
            // With no closing bracket, the rest of the row, from the '<' on, is shown as text.
            if (end < 0) {
                text += markup.mid(i);
                break;
            }
            const QString tag = markup.mid(i + 1, end - i - 1).trimmed();
            const QString name = tag.section(QLatin1Char(' '), 0, 0).toLower();
            flush();
            if (name == QLatin1String("i")) {
                ++italic;
            } else if (name == QLatin1String("/i")) {
                italic = std::max(0, italic - 1);
            } else if (name == QLatin1String("font")) {
                const auto match = colorAttr.match(tag);
                // A font tag without a readable colour repeats the current one, so it still pushes
                // an entry and its </font> pops the right one: in <font
                // color="#0000FF">x<font>y</font></font>z the runs are "xy" in red and "z" plain.
                std::optional<QColor> color = colors.empty() ? std::nullopt : colors.back();
                if (match.hasMatch())
                    if (auto parsed = MarkupColor(match.captured(1))) color = parsed;
                colors.push_back(color);
            } else if (name == QLatin1String("/font")) {
                if (!colors.empty()) colors.pop_back();
            }
            i = end + 1;
            continue;
        }
        text += c;
        ++i;
    }
    flush();
    return runs;
}

namespace {

// Room the painter leaves around the text: its own indent and the style's item margins.
constexpr int TextIndent = 4 + 2;

QFont RunFont(const QFont &font, const TQVXMarkupRun &run) {
    QFont runFont = font;
    runFont.setItalic(run.Italic);
    return runFont;
}

} // namespace

int RowMarkupWidth(const QString &markup, const QFont &font) {
    int width = 0;
    for (const TQVXMarkupRun &run : ParseRowMarkup(markup))
        width += QFontMetrics(RunFont(font, run)).horizontalAdvance(run.Text);
    return width;
}

void TQVXMarkupDelegate::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const {
    QStyledItemDelegate::initStyleOption(option, index);
    if (!m_decoration.isValid()) return;
    // A row without a picture lays out as if it had one, so its text starts where the others' does.
    option->features |= QStyleOptionViewItem::HasDecoration;
    option->decorationSize = m_decoration;
}

void TQVXMarkupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    // The markup is taken out of the option, so the style draws the background, the selection and
    // any picture but not the raw tags.
    const QString markup = opt.text;
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    // The background and the selection in the system's colours.
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const bool selected = opt.state & QStyle::State_Selected;
    const QColor plain = opt.palette.color(QPalette::Active, selected ? QPalette::HighlightedText : QPalette::Text);
    // The text rect is narrowed by 4 pixels on the left and 2 on the right, the same 4 + 2 that
    // TextIndent adds to the width in sizeHint.
    const QRect rect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget).adjusted(4, 0, -2, 0);
    PaintMarkup(painter, rect, markup, opt.font, plain, opt.palette.color(QPalette::Active, QPalette::Base), selected);
}

void PaintMarkup(QPainter *painter, const QRect &rect, const QString &markup, const QFont &base, const QColor &plain,
                 const QColor &background, bool selected) {
    painter->save();
    painter->setClipRect(rect);
    int x = rect.left();
    for (const TQVXMarkupRun &run : ParseRowMarkup(markup)) {
        const QFont font = RunFont(base, run);
        painter->setFont(font);
        // Coloured runs take whatever FamilyDisplayColour returns for the run's colour and the
        // background. In a selected row every run uses plain.
        painter->setPen(selected || !run.Color ? plain : FamilyDisplayColour(*run.Color, background));
        const QFontMetrics metrics(font);
        const int width = metrics.horizontalAdvance(run.Text);
        painter->drawText(QRect(x, rect.top(), width + 1, rect.height()), Qt::AlignVCenter | Qt::AlignLeft, run.Text);
        x += width;
        // Once x passes the right edge nothing more can show inside the clip, so the remaining
        // runs are skipped.
        if (x > rect.right()) break;
    }
    painter->restore();
}

TQVXMarkupLabel::TQVXMarkupLabel(QWidget *parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void TQVXMarkupLabel::SetMarkup(const QString &markup) {
    m_markup = markup;
    const QString plain = PlainText();
    // The tooltip carries the whole row only when its plain width exceeds the widget's width less
    // the 4 pixels paintEvent leaves on each side. The width used is the one at this call.
    setToolTip(QFontMetrics(font()).horizontalAdvance(plain) > width() - 8 ? plain : QString());
    updateGeometry();
    update();
}

QString TQVXMarkupLabel::PlainText() const {
    QString text;
    for (const TQVXMarkupRun &run : ParseRowMarkup(m_markup))
        text += run.Text;
    return text;
}

QSize TQVXMarkupLabel::sizeHint() const { return {200, QFontMetrics(font()).height() + 8}; }

void TQVXMarkupLabel::paintEvent(QPaintEvent *) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
    PaintMarkup(&painter, rect().adjusted(4, 0, -4, 0), m_markup, font(), palette().color(QPalette::Text),
                palette().color(QPalette::Base), false);
}

QSize TQVXMarkupDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString markup = opt.text;
    // The base measures the text as it is, tags and all; the list's width follows what is drawn.
    opt.text.clear();
    QSize size = QStyledItemDelegate::sizeHint(opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // The margin is the focus margin plus one, applied on both sides. With a focus margin of 2 and
    // no picture, a row 100 pixels wide gets 100 + 6 + 2 × 3 = 112.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, widget) + 1;
    int width = RowMarkupWidth(markup, opt.font);
    if (const QVariant widest = index.data(TQVXMarkupDelegate::WidestRowRole); widest.isValid())
        width = std::max(width, RowMarkupWidth(widest.toString(), opt.font));
    const int decoration =
        m_decoration.isValid()
            ? m_decoration.width() + style->pixelMetric(QStyle::PM_FocusFrameHMargin, &opt, widget) * 2
            : 0;
    size.setWidth(width + TextIndent + 2 * margin + decoration);
    size.setHeight(std::max(size.height(), QFontMetrics(opt.font).height() + 6));
    return size;
}
