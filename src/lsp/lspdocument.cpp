/*
 * Holds one open document's text together with an index of where each line starts. Converts
 * between UTF-16 offsets into that text and protocol positions counted either in UTF-16 units or
 * in UTF-8 bytes. SetText and Replace keep m_lineStarts in step with the text; Replace reindexes
 * only from shortly before the change. Offset and PositionOf are the two directions of the
 * conversion. ParamsToUtf16 applies the first to a request's position and range. ResultFromUtf16
 * walks a result's JSON and applies the second to each range that belongs to this document.
 */
#include "lsp/lspdocument.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// The UTF-8 bytes of the code point that starts at text[i], and its UTF-16 units.
int Utf8Bytes(QStringView text, qsizetype i, int &units) {
    // A unit below 0x80 is one byte and one below 0x800 is two. A valid surrogate pair is four
    // bytes over two units. Every other unit, including a lone surrogate, counts as three bytes in
    // one unit. For example, 'é' (U+00E9) is two bytes and one unit.
    const char16_t c = text[i].unicode();
    units = 1;
    if (c < 0x80) return 1;
    if (c < 0x800) return 2;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode())) {
        units = 2;
        return 4;
    }
    return 3;
}

// The UTF-16 units of a line that the first `count` units of the encoding reach, never inside a code point.
qsizetype UnitsOf(QStringView line, qint64 count, TQVXPositionEncoding encoding) {
    // Each code point is counted whole and the walk stops before the one that would pass `count`.
    // Example in UTF-8 with the line "aé": a count of 2 stops at index 1, because 'a' uses 1 and
    // 'é' would bring the total to 3. A count of 3 reaches index 2, the end of the line.
    if (count <= 0) return 0;
    qsizetype i = 0;
    qint64 used = 0;
    while (i < line.size()) {
        int units = 1;
        const int bytes = Utf8Bytes(line, i, units);
        used += encoding == TQVXPositionEncoding::Utf8 ? bytes : units;
        if (used > count) break;
        i += units;
    }
    return i;
}

// In UTF-16 the count is simply the length. In UTF-8 the bytes of each code point are summed, so a
// surrogate pair adds 4.
qint64 CountIn(QStringView piece, TQVXPositionEncoding encoding) {
    if (encoding == TQVXPositionEncoding::Utf16) return piece.size();
    qint64 bytes = 0;
    for (qsizetype i = 0; i < piece.size();) {
        int units = 1;
        bytes += Utf8Bytes(piece, i, units);
        i += units;
    }
    return bytes;
}

bool IsPosition(const QJsonValue &value) {
    return value.isObject() && value.toObject().value(QLatin1String("line")).isDouble();
}

bool IsRange(const QJsonObject &object) {
    return IsPosition(object.value(QLatin1String("start"))) && IsPosition(object.value(QLatin1String("end")));
}

// `ours` says whether the ranges met at this level belong to this document, and ResultFromUtf16
// starts it as true. Each range of ours goes to a UTF-16 offset and back out through LspRange in
// the client's encoding, which also clamps it into the text. Objects carrying a "uri" decide
// `ours` afresh for their members.
QJsonValue ConvertRanges(const TQVXLspDocument &document, const QJsonValue &value, bool ours,
                         TQVXPositionEncoding encoding) {
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &item : value.toArray())
            out.append(ConvertRanges(document, item, ours, encoding));
        return out;
    }
    if (!value.isObject()) return value;
    QJsonObject object = value.toObject();
    if (IsRange(object)) {
        // A range of another document is returned as it stands, and its members are not visited.
        if (!ours) return object;
        return LspRange(
            document, document.Offset(object.value(QLatin1String("start")).toObject(), TQVXPositionEncoding::Utf16),
            document.Offset(object.value(QLatin1String("end")).toObject(), TQVXPositionEncoding::Utf16), encoding);
    }
    // A location names its document; links name the target's and start in this one.
    if (object.value(QLatin1String("uri")).isString())
        ours = object.value(QLatin1String("uri")).toString() == document.Uri();
    // A link's target ranges follow its targetUri. Its originSelectionRange is always in this
    // document, whatever the enclosing `ours` was.
    const bool targetOurs = object.value(QLatin1String("targetUri")).toString() == document.Uri();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString key = it.key();
        if (key == QLatin1String("changes") && it->isObject()) {
            // A workspace edit's changes are keyed by the document.
            QJsonObject changes = it->toObject();
            for (auto c = changes.begin(); c != changes.end(); ++c)
                *c = ConvertRanges(document, *c, c.key() == document.Uri(), encoding);
            *it = changes;
        } else if (key == QLatin1String("targetRange") || key == QLatin1String("targetSelectionRange")) {
            *it = ConvertRanges(document, *it, targetOurs, encoding);
        } else if (key == QLatin1String("originSelectionRange")) {
            *it = ConvertRanges(document, *it, true, encoding);
        } else {
            *it = ConvertRanges(document, *it, ours, encoding);
        }
    }
    return object;
}

} // namespace

// IndexLines(0) records offset 0 as the first line start, so even an empty text has one line.
TQVXLspDocument::TQVXLspDocument(QString uri, int version, QString text)
    : m_uri(std::move(uri)), m_version(version), m_text(std::move(text)) {
    IndexLines(0);
}

QStringView TQVXLspDocument::Line(int line) const {
    if (line < 0 || line >= LineCount()) return {};
    const qsizetype start = m_lineStarts[static_cast<std::size_t>(line)];
    // The last line runs to the end of the text and has no line end to strip.
    if (line + 1 == LineCount()) return QStringView(m_text).mid(start);
    // Every line but the last ends with one LF, CR LF or CR.
    qsizetype end = m_lineStarts[static_cast<std::size_t>(line) + 1] - 1;
    if (m_text[end] == u'\n' && end > start && m_text[end - 1] == u'\r') --end;
    return QStringView(m_text).mid(start, end - start);
}

void TQVXLspDocument::SetText(int version, QString text) {
    m_version = version;
    m_text = std::move(text);
    m_lineStarts.clear();
    IndexLines(0);
}

void TQVXLspDocument::Replace(int version, qsizetype from, qsizetype to, const QString &text) {
    // An offset past the text is moved to its end, and a `to` before `from` becomes `from`, which
    // turns the call into an insertion.
    from = std::clamp<qsizetype>(from, 0, m_text.size());
    to = std::clamp<qsizetype>(to, from, m_text.size());
    m_version = version;
    m_text.replace(from, to - from, text);
    // The lines before the change keep their starts; one more is redone, as a CR at its end may now pair with a LF.
    const auto line = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), from) - m_lineStarts.begin() - 1;
    const std::size_t keep = line > 0 ? static_cast<std::size_t>(line) - 1 : 0;
    const qsizetype start = m_lineStarts[keep];
    m_lineStarts.resize(keep);
    IndexLines(start);
}

// `from` is always pushed as a line start. A CR followed by an LF does not end a line itself; the
// LF does, so CR LF yields one start. A line end at the very end of the text adds an empty last
// line.
void TQVXLspDocument::IndexLines(qsizetype from) {
    m_lineStarts.push_back(from);
    const QChar *text = m_text.constData();
    const qsizetype size = m_text.size();
    for (qsizetype i = from; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || (c == u'\r' && (i + 1 == size || text[i + 1] != u'\n'))) m_lineStarts.push_back(i + 1);
    }
}

// A negative line maps to the text's start and a line past the last maps to its end. The character
// is clamped by UnitsOf to the line without its line end.
qsizetype TQVXLspDocument::Offset(int line, qint64 character, TQVXPositionEncoding encoding) const {
    if (line < 0) return 0;
    if (line >= LineCount()) return m_text.size();
    const qsizetype start = m_lineStarts[static_cast<std::size_t>(line)];
    return start + UnitsOf(Line(line), character, encoding);
}

// A missing "line" or "character" reads as 0. A negative line is clamped to -1, which Offset maps
// to 0.
qsizetype TQVXLspDocument::Offset(const QJsonObject &position, TQVXPositionEncoding encoding) const {
    const double line = position.value(QLatin1String("line")).toDouble();
    const double character = position.value(QLatin1String("character")).toDouble();
    // Numbers beyond int are clamped before conversion, which would be undefined for them.
    return Offset(static_cast<int>(std::clamp(line, -1.0, 2e9)), static_cast<qint64>(std::clamp(character, 0.0, 9e15)),
                  encoding);
}

TQVXLspPosition TQVXLspDocument::PositionOf(qsizetype offset, TQVXPositionEncoding encoding) const {
    offset = std::clamp<qsizetype>(offset, 0, m_text.size());
    const auto line = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset) - m_lineStarts.begin() - 1;
    const qsizetype start = m_lineStarts[static_cast<std::size_t>(line)];
    // An offset inside the line end stands at the end of the line.
    const QStringView text = Line(static_cast<int>(line));
    const qsizetype units = std::min(offset - start, text.size());
    return {static_cast<int>(line), CountIn(text.left(units), encoding)};
}

QJsonObject TQVXLspDocument::Position(qsizetype offset, TQVXPositionEncoding encoding) const {
    const TQVXLspPosition p = PositionOf(offset, encoding);
    return {{QStringLiteral("line"), p.Line}, {QStringLiteral("character"), static_cast<double>(p.Character)}};
}

// The column is spent code point by code point, and line ends count one byte per unit, which is
// how it reaches into later lines. Example with the line "é…": a column of 1 stops before 'é' when
// `end` is false, but goes past it when `end` is true.
qsizetype TQVXLspDocument::OffsetOfUtf8(int line, qint64 byteColumn, bool end) const {
    if (line < 0) return 0;
    if (line >= LineCount()) return m_text.size();
    qsizetype i = m_lineStarts[static_cast<std::size_t>(line)];
    while (byteColumn > 0 && i < m_text.size()) {
        int units = 1;
        byteColumn -= Utf8Bytes(m_text, i, units);
        if (byteColumn < 0 && !end) break;
        i += units;
    }
    return i;
}

// A `to` before `from` is raised to `from`, so the range is empty rather than reversed.
QJsonObject LspRange(const TQVXLspDocument &document, qsizetype from, qsizetype to, TQVXPositionEncoding encoding) {
    return {{QStringLiteral("start"), document.Position(from, encoding)},
            {QStringLiteral("end"), document.Position(std::max(from, to), encoding)}};
}

// Each position is clamped by its round trip through Offset. A range is replaced only when both
// its start and end have a numeric line. Every other key is copied unchanged.
QJsonObject ParamsToUtf16(const TQVXLspDocument &document, const QJsonObject &params, TQVXPositionEncoding encoding) {
    QJsonObject out = params;
    const auto utf16 = [&](const QJsonValue &position) {
        return document.Position(document.Offset(position.toObject(), encoding), TQVXPositionEncoding::Utf16);
    };
    if (IsPosition(params.value(QLatin1String("position"))))
        out.insert(QStringLiteral("position"), utf16(params.value(QLatin1String("position"))));
    const QJsonObject range = params.value(QLatin1String("range")).toObject();
    if (IsRange(range))
        out.insert(QStringLiteral("range"),
                   QJsonObject{{QStringLiteral("start"), utf16(range.value(QLatin1String("start")))},
                               {QStringLiteral("end"), utf16(range.value(QLatin1String("end")))}});
    return out;
}

// For a UTF-16 client the result is returned untouched, without any clamping.
QJsonValue ResultFromUtf16(const TQVXLspDocument &document, const QJsonValue &result, TQVXPositionEncoding encoding) {
    if (encoding == TQVXPositionEncoding::Utf16) return result;
    return ConvertRanges(document, result, true, encoding);
}
