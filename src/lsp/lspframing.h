#pragma once
// The framing of language-server messages: "Content-Length" headers, a blank
// line, then that many bytes of JSON. The reader takes the stream in any pieces
// and finds its way back to the next message after bytes that break the framing.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// The largest body read; a larger one is skipped, which keeps a wrong header from claiming all memory.
inline constexpr qsizetype LspMaxBodyBytes = 64 * 1024 * 1024;

// One thing read from the stream: a message body, or a warning for bytes that were skipped.
struct TQVXFrame {
    QByteArray Body;
    // Not empty when bytes were skipped; Body is empty then.
    QString Warning;
};

class TQVXMessageReader {
  public:
    explicit TQVXMessageReader(qsizetype maxBody = LspMaxBodyBytes) : m_maxBody(maxBody) {}

    void Append(QByteArrayView bytes);
    // The next body or warning from the bytes so far; nothing while the next message is incomplete.
    std::optional<TQVXFrame> Next();
    // Whether part of a message is held, as when the stream ends in the middle of one.
    bool HoldsPartialMessage() const;

  private:
    enum class State { Headers, Body, Resync };
    // Gives up on the current message and looks for the next "Content-Length" header from m_pos on.
    TQVXFrame Resync(const QString &warning);
    void Compact();

    qsizetype m_maxBody;
    QByteArray m_buffer;
    qsizetype m_pos = 0;
    State m_state = State::Headers;
    qsizetype m_headerStart = 0;
    qint64 m_length = -1;
};

// The message with its header, ready to write.
QByteArray FrameMessage(const QByteArray &json);
