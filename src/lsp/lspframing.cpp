#include "lsp/lspframing.h"

#include <algorithm>

namespace {

constexpr char HeaderName[] = "content-length";
constexpr qsizetype HeaderNameLength = sizeof HeaderName - 1;
// Headers are a line or two; more bytes without the blank line mean the stream is not framed.
constexpr qsizetype MaxHeaderBytes = 8192;

bool StartsWithHeaderName(const QByteArray &buffer, qsizetype at) {
    if (buffer.size() - at < HeaderNameLength) return false;
    for (qsizetype i = 0; i < HeaderNameLength; ++i) {
        char c = buffer[at + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != HeaderName[i]) return false;
    }
    return true;
}

// The value of a header as a length: decimal digits only, nothing else but blanks.
qint64 ParseLength(QByteArrayView value) {
    value = value.trimmed();
    if (value.isEmpty() || value.size() > 18) return -1;
    qint64 n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return -1;
        n = n * 10 + (c - '0');
    }
    return n;
}

} // namespace

void TQVXMessageReader::Append(QByteArrayView bytes) { m_buffer.append(bytes); }

TQVXFrame TQVXMessageReader::Resync(const QString &warning) {
    // The search starts just after the broken header's first byte, so a message whose header follows
    // the remains of a cut body is found, and every resync moves on.
    m_pos = std::clamp<qsizetype>(m_headerStart + 1, 0, m_buffer.size());
    m_state = State::Resync;
    m_length = -1;
    return {{}, warning};
}

void TQVXMessageReader::Compact() {
    // Headers are read again from their start by a resync, so they stay until the body begins.
    const qsizetype done = m_state == State::Headers ? std::min(m_pos, m_headerStart) : m_pos;
    // Moving the rest down only when most of the buffer is read keeps a long stream linear; the room a
    // large message took is given back once it is read.
    if (done == m_buffer.size()) {
        m_buffer.clear();
    } else if (done > 65536 && done * 2 > m_buffer.size()) {
        m_buffer.remove(0, done);
        if (m_buffer.capacity() > 4 * m_buffer.size() + 65536) m_buffer.squeeze();
    } else {
        return;
    }
    m_headerStart -= done;
    m_pos -= done;
}

std::optional<TQVXFrame> TQVXMessageReader::Next() {
    for (;;) {
        switch (m_state) {
        case State::Resync: {
            qsizetype at = m_pos;
            while (at < m_buffer.size() && !StartsWithHeaderName(m_buffer, at))
                ++at;
            if (at >= m_buffer.size()) {
                // A header name split across two reads is kept for the next one.
                m_pos = std::max(m_pos, m_buffer.size() - (HeaderNameLength - 1));
                Compact();
                return std::nullopt;
            }
            m_pos = at;
            m_headerStart = at;
            m_state = State::Headers;
            break;
        }
        case State::Headers: {
            // Blank lines between messages are allowed.
            if (m_length < 0 && m_pos == m_headerStart) {
                while (m_pos < m_buffer.size() && (m_buffer[m_pos] == '\r' || m_buffer[m_pos] == '\n'))
                    ++m_pos;
                m_headerStart = m_pos;
            }
            const qsizetype end = m_buffer.indexOf('\n', m_pos);
            if ((end < 0 ? m_buffer.size() : end) - m_headerStart > MaxHeaderBytes)
                return Resync(QStringLiteral("skipped %1 bytes without a message header").arg(MaxHeaderBytes));
            if (end < 0) {
                Compact();
                return std::nullopt;
            }
            QByteArrayView line(m_buffer.constData() + m_pos, end - m_pos);
            if (line.endsWith('\r')) line.chop(1);
            m_pos = end + 1;
            if (line.isEmpty()) {
                if (m_length < 0) return Resync(QStringLiteral("a message header without Content-Length"));
                m_state = State::Body;
                break;
            }
            const qsizetype colon = line.indexOf(':');
            if (colon <= 0)
                return Resync(QStringLiteral("not a message header: \"%1\"")
                                  .arg(QString::fromUtf8(line.first(std::min<qsizetype>(line.size(), 80)))));
            if (line.first(colon).trimmed().compare(QByteArrayView(HeaderName), Qt::CaseInsensitive) == 0) {
                const qint64 length = ParseLength(line.sliced(colon + 1));
                if (length < 0)
                    return Resync(QStringLiteral("a Content-Length that is not a number: \"%1\"")
                                      .arg(QString::fromUtf8(line.sliced(colon + 1).first(
                                                                 std::min<qsizetype>(line.size() - colon - 1, 40)))
                                               .trimmed()));
                if (length > m_maxBody)
                    return Resync(QStringLiteral("refused a message of %1 bytes; at most %2 are read")
                                      .arg(length)
                                      .arg(m_maxBody));
                m_length = length;
            }
            // Other headers (Content-Type) say nothing the body does not: it is UTF-8 JSON.
            break;
        }
        case State::Body: {
            if (m_buffer.size() - m_pos < m_length) {
                Compact();
                return std::nullopt;
            }
            TQVXFrame frame{m_buffer.mid(m_pos, static_cast<qsizetype>(m_length)), {}};
            m_pos += static_cast<qsizetype>(m_length);
            m_length = -1;
            m_state = State::Headers;
            m_headerStart = m_pos;
            Compact();
            return frame;
        }
        }
    }
}

bool TQVXMessageReader::HoldsPartialMessage() const {
    if (m_state == State::Body) return true;
    if (m_state == State::Resync) return false;
    // Header lines already read, or anything but line ends after them.
    if (m_pos > m_headerStart) return true;
    for (qsizetype i = m_pos; i < m_buffer.size(); ++i)
        if (const char c = m_buffer[i]; c != '\r' && c != '\n' && c != ' ' && c != '\t') return true;
    return false;
}

QByteArray FrameMessage(const QByteArray &json) {
    return "Content-Length: " + QByteArray::number(json.size()) + "\r\n\r\n" + json;
}
