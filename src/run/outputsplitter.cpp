/*
 * Feed gathers bytes into the open line and hands each line end, and each grown partial line, to
 * Emit; a form feed clears. Emit decides whether a piece starts a new line or repeats the last
 * one. m_shown and m_shownLength record how much of the open line has already been given out.
 */
#include "run/outputsplitter.h"

// When nothing grew, a completing line marks the last piece complete if that piece holds the same
// text; otherwise a complete SameLine repeat carries the end.
void TQVXOutputSplitter::Emit(QList<TQVXOutputPiece> &out, bool complete) {
    if (m_shown && m_line.size() == m_shownLength) {
        // Nothing new to show; a line that ends now is final as it was shown.
        if (complete && !out.isEmpty() && out.last().What != TQVXOutputPiece::Clear && out.last().Text == m_line)
            out.last().Complete = true;
        else if (complete)
            out.append({TQVXOutputPiece::SameLine, m_line, true});
    } else {
        out.append({m_shown ? TQVXOutputPiece::SameLine : TQVXOutputPiece::NewLine, m_line, complete});
    }
    m_shown = !complete;
    m_shownLength = complete ? 0 : m_line.size();
    if (complete) m_line.clear();
}

void TQVXOutputSplitter::Feed(QByteArrayView chunk, QList<TQVXOutputPiece> &out) {
    const char *p = chunk.data();
    const char *end = p + chunk.size();
    while (p < end) {
        const char *stop = p;
        // A '\r' only ends the segment and is dropped, so "a\r\n" gives "a" and "ab\rcd" joins
        // into "abcd".
        while (stop < end && *stop != '\n' && *stop != '\f' && *stop != '\r')
            ++stop;
        m_line.append(p, stop - p);
        if (stop == end) break;
        if (*stop == '\n') {
            Emit(out, true);
        } else if (*stop == '\f') {
            out.append({TQVXOutputPiece::Clear, {}, false});
            m_line.clear();
            m_shown = false;
            m_shownLength = 0;
        }
        // A carriage return belongs to the line end that follows it.
        p = stop + 1;
    }
    // A partial line is given out only when it grew since it was last shown.
    if (!m_line.isEmpty() && (!m_shown || m_line.size() != m_shownLength)) Emit(out, false);
}

void TQVXOutputSplitter::Finish(QList<TQVXOutputPiece> &out) {
    if (!m_line.isEmpty() || m_shown) Emit(out, true);
}

bool TQVXOutputSplitter::TakeOpenLine(QByteArray &line) {
    if (!m_shown) return false;
    line = m_line;
    m_line.clear();
    m_shown = false;
    m_shownLength = 0;
    return true;
}
