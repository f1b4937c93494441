#pragma once
// Splits a console stream into the pieces the panel shows: a piece begins a new
// line, or it is the whole current last line again, grown by newly arrived
// characters (a prompt without a line end completed by later text); a form feed
// (cls into a pipe) clears.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

struct TQVXOutputPiece {
    enum Kind { NewLine, SameLine, Clear };
    Kind What = NewLine;
    QByteArray Text;       // without the line end
    bool Complete = false; // the line ended here: its text is final
};

class TQVXOutputSplitter {
  public:
    void Feed(QByteArrayView chunk, QList<TQVXOutputPiece> &out);
    // The stream ended: an open line is final as it stands.
    void Finish(QList<TQVXOutputPiece> &out);
    // The user answers on the open line: its text so far, which is no longer
    // open, so the output that follows begins a new line. False when no line is open.
    bool TakeOpenLine(QByteArray &line);

  private:
    void Emit(QList<TQVXOutputPiece> &out, bool complete);

    QByteArray m_line;           // the open line so far
    bool m_shown = false;        // part of the open line was already given out
    qsizetype m_shownLength = 0; // how much of it
};
