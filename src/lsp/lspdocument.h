#pragma once
// An open document of the language server: its text as the client sent it, its
// lines as the protocol counts them, and the conversion of positions between
// the client's encoding and the UTF-16 code units the features work in.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <string_view>
#include <vector>

// How the client counts characters in a line: UTF-16 code units, or bytes of UTF-8.
enum class TQVXPositionEncoding { Utf16, Utf8 };

struct TQVXLspPosition {
    int Line = 0;
    qint64 Character = 0;
};

class TQVXLspDocument {
  public:
    TQVXLspDocument(QString uri, int version, QString text);

    const QString &Uri() const { return m_uri; }
    int Version() const { return m_version; }
    const QString &Text() const { return m_text; }
    int LineCount() const { return static_cast<int>(m_lineStarts.size()); }
    // The line without its line end; empty for a line that does not exist.
    QStringView Line(int line) const;

    // The whole text replaced, or the UTF-16 offsets [from, to) of it.
    void SetText(int version, QString text);
    void Replace(int version, qsizetype from, qsizetype to, const QString &text);
    void SetVersion(int version) { m_version = version; }

    // The UTF-16 offset of a line and a character in the encoding; both are clamped into the text,
    // a character inside a code point counts from that code point's start.
    qsizetype Offset(int line, qint64 character, TQVXPositionEncoding encoding) const;
    // The offset of a protocol position object ({"line", "character"}).
    qsizetype Offset(const QJsonObject &position, TQVXPositionEncoding encoding) const;
    // The protocol position of a UTF-16 offset, counted in the encoding.
    TQVXLspPosition PositionOf(qsizetype offset, TQVXPositionEncoding encoding) const;
    QJsonObject Position(qsizetype offset, TQVXPositionEncoding encoding) const;
    // The UTF-16 offset of a byte offset in the text's UTF-8 form given as a line and a byte column; the
    // column may reach past the line's end into the following lines, as the diagnostics' edits do. A column
    // inside a code point stands before it, or after it for the end of a range.
    qsizetype OffsetOfUtf8(int line, qint64 byteColumn, bool end = false) const;

  private:
    void IndexLines(qsizetype from);

    QString m_uri;
    int m_version = 0;
    QString m_text;
    // UTF-16 offset where each line starts; LF, CR LF and CR each end a line.
    std::vector<qsizetype> m_lineStarts;
};

// A range object from two UTF-16 offsets, counted in the encoding.
QJsonObject LspRange(const TQVXLspDocument &document, qsizetype from, qsizetype to, TQVXPositionEncoding encoding);

// The request's params with its "position" and "range" turned from the client's encoding into UTF-16, clamped
// into the text, so the features see UTF-16 only.
QJsonObject ParamsToUtf16(const TQVXLspDocument &document, const QJsonObject &params, TQVXPositionEncoding encoding);
// A result with every range in it ({"start", "end"} positions) turned from UTF-16 into the client's encoding;
// ranges of other documents are left as they are, since only this one's text is known.
QJsonValue ResultFromUtf16(const TQVXLspDocument &document, const QJsonValue &result, TQVXPositionEncoding encoding);
