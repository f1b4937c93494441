// Positions in open documents: lines as the protocol counts them, columns in
// UTF-16 code units or UTF-8 bytes, clamping of positions outside the text,
// and incremental edits that keep the lines right.
#include "lsp/lspdocument.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

#include <random>

namespace {

// Short names for the two encodings a client can choose.
constexpr auto Utf16 = TQVXPositionEncoding::Utf16;
constexpr auto Utf8 = TQVXPositionEncoding::Utf8;

// "a\u00e4\U0001F600b": a, ä (2 bytes, 1 unit), the emoji (4 bytes, 2 units), b.
const QString Mixed = QStringLiteral("x\r\na\u00e4\U0001F600b\ny\rz");

TEST(LspDocument, ColumnsInEitherEncodingMeetAtTheSameOffset) {
    const TQVXLspDocument doc(QStringLiteral("file:///m.bat"), 1, Mixed);
    // CR LF, LF and a lone CR each end a line, giving four lines.
    ASSERT_EQ(doc.LineCount(), 4);
    EXPECT_EQ(doc.Line(1), QStringView(u"a\u00e4\U0001F600b"));
    struct Case {
        const char *Intent;
        int Line;
        qint64 Character;
        TQVXPositionEncoding Encoding;
        qsizetype Offset;
    };
    // Offsets are in QString units: after the emoji is 3 + 4, as UTF-16 column 4 (1 + 1 + 2) or
    // UTF-8 column 7 (1 + 2 + 4); a column inside a character goes to that character's start.
    const Case cases[] = {
        {"after the emoji in UTF-16", 1, 4, Utf16, 3 + 4},
        {"after the emoji in UTF-8", 1, 7, Utf8, 3 + 4},
        {"before the emoji in UTF-8, after the two bytes of \u00e4", 1, 3, Utf8, 3 + 2},
        {"inside the emoji counts from its start (UTF-16)", 1, 3, Utf16, 3 + 2},
        {"inside the emoji counts from its start (UTF-8)", 1, 5, Utf8, 3 + 2},
        {"inside \u00e4 (UTF-8)", 1, 2, Utf8, 3 + 1},
        {"past the end of a line stops before its LF", 1, 99, Utf16, 3 + 5},
        {"past the end of a CR LF line stops before the CR", 0, 5, Utf8, 1},
        {"a CR alone ends a line", 3, 1, Utf16, Mixed.size()},
        {"a line past the last is the end of the text", 40, 0, Utf16, Mixed.size()},
        {"a negative line is the start", -3, 2, Utf8, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(doc.Offset(c.Line, c.Character, c.Encoding), c.Offset) << c.Intent;
        // Back to a position: a clamped one gives the valid position it stands for.
        const QJsonObject back = doc.Position(c.Offset, c.Encoding);
        EXPECT_EQ(doc.Offset(back, c.Encoding), c.Offset) << c.Intent;
    }
    // The same offset 3 + 4 is column 7 in UTF-8 and 4 in UTF-16.
    EXPECT_EQ(QJsonDocument(doc.Position(3 + 4, Utf8)).toJson(QJsonDocument::Compact),
              QByteArray(R"({"character":7,"line":1})"));
    EXPECT_EQ(QJsonDocument(doc.Position(3 + 4, Utf16)).toJson(QJsonDocument::Compact),
              QByteArray(R"({"character":4,"line":1})"));
}

TEST(LspDocument, ByteColumnsOfTheAnalysisReachIntoLaterLines) {
    const TQVXLspDocument doc(QStringLiteral("file:///m.bat"), 1, Mixed);
    // OffsetOfUtf8 takes a byte column; the third argument true takes a column inside a character
    // to that character's end instead of its start.
    EXPECT_EQ(doc.OffsetOfUtf8(1, 3), 3 + 2) << "after \u00e4";
    EXPECT_EQ(doc.OffsetOfUtf8(1, 4), 3 + 2) << "inside the emoji, as a start";
    EXPECT_EQ(doc.OffsetOfUtf8(1, 4, true), 3 + 4) << "inside the emoji, as an end";
    EXPECT_EQ(doc.OffsetOfUtf8(0, 3), 3) << "past x and its CR LF, at the start of the next line";
    EXPECT_EQ(doc.OffsetOfUtf8(9, 0), Mixed.size());
}

TEST(LspDocument, EditsKeepTheLinesOfAFreshDocument) {
    // Random edits that join and split CR LF pairs; the lines must always be those of the text read anew.
    std::mt19937 random(7);
    const QString pieces[] = {QStringLiteral("\r"), QStringLiteral("\n"),     QStringLiteral("\r\n"),
                              QStringLiteral("ab"), QStringLiteral("\u00e4"), QString()};
    TQVXLspDocument doc(QStringLiteral("file:///e.bat"), 0, QStringLiteral("one\r\ntwo\nthree\r"));
    for (int i = 1; i <= 3000; ++i) {
        const qsizetype size = doc.Text().size();
        // from is anywhere in [0, size] and to is at most two past it, clamped to size; with the
        // empty piece the edit can insert, delete or replace.
        const qsizetype from = static_cast<qsizetype>(random() % (size + 1));
        const qsizetype to = std::min<qsizetype>(size, from + static_cast<qsizetype>(random() % 3));
        doc.Replace(i, from, to, pieces[random() % std::size(pieces)]);
        // A document built anew from the edited text is the reference; every line start must match
        // it after each edit.
        const TQVXLspDocument fresh(doc.Uri(), i, doc.Text());
        ASSERT_EQ(doc.LineCount(), fresh.LineCount()) << "edit " << i;
        for (int line = 0; line < doc.LineCount(); ++line)
            ASSERT_EQ(doc.Offset(line, 0, Utf16), fresh.Offset(line, 0, Utf16)) << "edit " << i << " line " << line;
    }
    // The version is the one passed to the last Replace, 3000.
    EXPECT_EQ(doc.Version(), 3000);
}

TEST(LspDocument, ResultsGetTheClientsColumnsOnlyForThisDocument) {
    const TQVXLspDocument doc(QStringLiteral("file:///m.bat"), 1, Mixed);
    const QJsonObject position{{QStringLiteral("line"), 1}, {QStringLiteral("character"), 4}};
    const QJsonObject range{{QStringLiteral("start"), position}, {QStringLiteral("end"), position}};
    const QJsonObject result{
        {QStringLiteral("range"), range},
        {QStringLiteral("other"),
         QJsonObject{{QStringLiteral("uri"), QStringLiteral("file:///o.bat")}, {QStringLiteral("range"), range}}},
        {QStringLiteral("changes"),
         QJsonObject{{QStringLiteral("file:///m.bat"), QJsonArray{QJsonObject{{QStringLiteral("range"), range}}}},
                     {QStringLiteral("file:///o.bat"), QJsonArray{QJsonObject{{QStringLiteral("range"), range}}}}}}};
    const QByteArray out = QJsonDocument(ResultFromUtf16(doc, result, Utf8).toObject()).toJson(QJsonDocument::Compact);
    const QByteArray seven = R"({"end":{"character":7,"line":1},"start":{"character":7,"line":1}})";
    const QByteArray four = R"({"end":{"character":4,"line":1},"start":{"character":4,"line":1}})";
    // Only this document's ranges turn UTF-16 column 4 into UTF-8 column 7; those of o.bat keep 4.
    EXPECT_EQ(out, R"({"changes":{"file:///m.bat":[{"range":)" + seven + R"(}],"file:///o.bat":[{"range":)" + four +
                       R"(}]},"other":{"range":)" + four + R"(,"uri":"file:///o.bat"},"range":)" + seven + "}");

    const QJsonObject params{
        {QStringLiteral("position"), QJsonObject{{QStringLiteral("line"), 1}, {QStringLiteral("character"), 7}}}};
    // ParamsToUtf16 goes the other way for request params: UTF-8 column 7 becomes UTF-16 column 4.
    EXPECT_EQ(ParamsToUtf16(doc, params, Utf8).value(QStringLiteral("position")).toObject(), position);
}

} // namespace
