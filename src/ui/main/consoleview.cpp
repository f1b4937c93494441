/*
 * Paints a console transcript one row per line inside a scroll area. The vertical scroll bar's
 * value is the index of the top line, so scrolling moves by whole lines and only rows in view are
 * drawn. SetTranscript swaps the source and drops the selection. TranscriptChanged and resizes
 * recompute both ranges and pin the view to the bottom only when the bar sat at its maximum
 * beforehand. The selection is two line indexes, anchor and current, set by mouse and keys and
 * read by painting, SelectedText and Copy.
 */
#include "ui/main/consoleview.h"

#include "documents/consoletranscript.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

TQVXConsoleView::TQVXConsoleView(QWidget *parent) : QAbstractScrollArea(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
}

// With no transcript this is 0, which makes the paint loop and the selection code see an empty
// range.
int TQVXConsoleView::Count() const { return m_transcript ? m_transcript->Count() : 0; }
// Kept at least 1 so VisibleLines and LineAt never divide by zero.
int TQVXConsoleView::LineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }
// Never below 1. A viewport 100 px high with 15 px lines gives 6.
int TQVXConsoleView::VisibleLines() const { return std::max(1, viewport()->height() / LineHeight()); }
int TQVXConsoleView::FirstVisibleLine() const { return verticalScrollBar()->value(); }

void TQVXConsoleView::SetTranscript(const TQVXConsoleTranscript *transcript, int firstLine) {
    m_transcript = transcript;
    // Indexes selected in the previous transcript would mark unrelated lines in this one.
    m_anchor = m_current = -1;
    // The range is set before the value, so firstLine is not clamped to the old transcript's
    // range.
    UpdateScrollBars(false);
    verticalScrollBar()->setValue(firstLine);
    viewport()->update();
}

void TQVXConsoleView::TranscriptChanged() {
    QScrollBar *v = verticalScrollBar();
    // Read before the range grows, because afterwards the old value would sit below the new
    // maximum.
    const bool atEnd = v->value() >= v->maximum();
    // A transcript that shrank, for example one that was cleared, drops a selection whose anchor
    // now lies past its end.
    if (m_anchor >= Count()) m_anchor = m_current = -1;
    UpdateScrollBars(atEnd);
    viewport()->update();
}

void TQVXConsoleView::UpdateScrollBars(bool followEnd) {
    QScrollBar *v = verticalScrollBar();
    v->setRange(0, std::max(0, Count() - VisibleLines()));
    v->setPageStep(VisibleLines());
    v->setSingleStep(1);
    if (followEnd) v->setValue(v->maximum());
    const int longest = m_transcript ? m_transcript->LongestLine() : 0;
    QScrollBar *h = horizontalScrollBar();
    const int charWidth = fontMetrics().horizontalAdvance(QLatin1Char('M'));
    // The width is estimated as the longest line times the width of 'M', plus 8 px of padding. For
    // 100 characters of 8 px in a 600 px viewport the range is 0..208.
    h->setRange(0, std::max(0, longest * charWidth + 8 - viewport()->width()));
    h->setPageStep(viewport()->width());
    h->setSingleStep(charWidth);
}

void TQVXConsoleView::paintEvent(QPaintEvent *) {
    QPainter painter(viewport());
    const int height = LineHeight();
    const int first = FirstVisibleLine();
    // One or two rows past the full ones are drawn so a partly shown bottom row is painted. With
    // an empty or missing transcript last is -1, so the loop never touches m_transcript.
    const int last = std::min(Count() - 1, first + VisibleLines() + 1);
    // Text starts 4 px in and moves left as the horizontal bar scrolls.
    const int x = 4 - horizontalScrollBar()->value();
    // Orders anchor and current so a drag upward selects the same rows as a drag downward.
    const int low = std::min(m_anchor, m_current), high = std::max(m_anchor, m_current);
    for (int i = first; i <= last; ++i) {
        const QRect row(0, (i - first) * height, viewport()->width(), height);
        const bool selected = m_anchor >= 0 && i >= low && i <= high;
        if (selected) painter.fillRect(row, palette().highlight());
        painter.setPen(palette().color(selected ? QPalette::HighlightedText : QPalette::Text));
        painter.drawText(row.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextExpandTabs,
                         m_transcript->Line(i));
    }
}

void TQVXConsoleView::resizeEvent(QResizeEvent *event) {
    QAbstractScrollArea::resizeEvent(event);
    // A resize changes VisibleLines and so the maximum. The view stays at the end only if it was
    // there already.
    const bool atEnd = verticalScrollBar()->value() >= verticalScrollBar()->maximum();
    UpdateScrollBars(atEnd);
}

int TQVXConsoleView::LineAt(int y) const {
    return std::clamp(FirstVisibleLine() + y / LineHeight(), 0, std::max(0, Count() - 1));
}

void TQVXConsoleView::mousePressEvent(QMouseEvent *event) {
    if (event->button() != Qt::LeftButton || Count() == 0) return;
    const int line = LineAt(event->position().toPoint().y());
    // Shift extends from the existing anchor. A plain click, or Shift with no selection, starts a
    // new one.
    if (!(event->modifiers() & Qt::ShiftModifier) || m_anchor < 0) m_anchor = line;
    m_current = line;
    viewport()->update();
}

void TQVXConsoleView::mouseMoveEvent(QMouseEvent *event) {
    // Dragging only extends a selection that a press started.
    if (!(event->buttons() & Qt::LeftButton) || m_anchor < 0) return;
    m_current = LineAt(event->position().toPoint().y());
    viewport()->update();
}

QString TQVXConsoleView::SelectedText() const {
    if (m_anchor < 0 || !m_transcript) return QString();
    QStringList lines;
    // The bound stops at Count, because current may point past the end after the transcript
    // shrank.
    for (int i = std::min(m_anchor, m_current); i <= std::max(m_anchor, m_current) && i < Count(); ++i)
        lines << m_transcript->Line(i);
    return lines.join(QLatin1Char('\n'));
}

void TQVXConsoleView::SelectAll() {
    if (Count() == 0) return;
    m_anchor = 0;
    m_current = Count() - 1;
    viewport()->update();
}

void TQVXConsoleView::Copy() const {
    const QString text = SelectedText();
    // An empty result leaves the clipboard as it was.
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

void TQVXConsoleView::keyPressEvent(QKeyEvent *event) {
    if (event->matches(QKeySequence::Copy)) {
        Copy();
    } else if (event->matches(QKeySequence::SelectAll)) {
        SelectAll();
    } else if (event->matches(QKeySequence::MoveToStartOfDocument)) {
        // Home and End of document move the view only, not the selection.
        verticalScrollBar()->setValue(0);
    } else if (event->matches(QKeySequence::MoveToEndOfDocument)) {
        verticalScrollBar()->setValue(verticalScrollBar()->maximum());
    } else {
        QAbstractScrollArea::keyPressEvent(event);
    }
}
