// The message reader: whole streams and the same streams one byte at a time
// give the same bodies, and bytes that break the framing are skipped with a
// warning up to the next message.
#include "lsp/lspframing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// "body:<text>" for a body, "warning" for skipped bytes, in order.
std::vector<std::string> Read(const std::string &stream, qsizetype maxBody, bool byteByByte, bool &partial) {
    // The limit goes straight to the reader; the table below passes 1000000, so a length of
    // 1000001 is the smallest one refused.
    TQVXMessageReader reader(maxBody);
    std::vector<std::string> out;
    // Takes every frame Next() yields before more bytes arrive; a frame whose Warning is set
    // counts as "warning" whatever its Body holds.
    const auto drain = [&] {
        while (auto frame = reader.Next())
            out.push_back(frame->Warning.isEmpty() ? "body:" + frame->Body.toStdString() : "warning");
    };
    // Draining after each single byte makes every case also check that a split at any byte,
    // whether inside a header name, a length or a body, changes nothing.
    if (byteByByte) {
        for (const char c : stream) {
            reader.Append(QByteArrayView(&c, 1));
            drain();
        }
    } else {
        reader.Append(QByteArrayView(stream.data(), static_cast<qsizetype>(stream.size())));
        drain();
    }
    // Read only after all bytes are in, so it tells whether the stream stopped mid-message, as
    // with "Content-Length: 5" followed by just two body bytes.
    partial = reader.HoldsPartialMessage();
    return out;
}

// Partial defaults to false, so only the two cases where the stream stops inside a message set it.
struct Case {
    const char *Intent;
    std::string Stream;
    std::vector<std::string> Expected;
    bool Partial = false;
};

TEST(MessageReader, FindsEveryMessageAndResynchronisesAfterBrokenFraming) {
    // A whole two-byte message follows each broken input, so every case shows that reading resumes
    // at the next header.
    const std::string ok = "Content-Length: 2\r\n\r\n{}";
    const std::vector<Case> cases = {
        {"two messages back to back", ok + "Content-Length: 3\r\n\r\n[1]", {"body:{}", "body:[1]"}},
        {"other headers, any letter case, blanks around the value",
         "Content-Type: application/vscode-jsonrpc; charset=utf-8\r\ncontent-LENGTH:  4 \r\n\r\nnull",
         {"body:null"}},
        {"LF alone ends header lines too", "Content-Length: 2\n\n{}", {"body:{}"}},
        {"blank lines between messages", ok + "\r\n\r\n" + ok, {"body:{}", "body:{}"}},
        {"a body with line breaks and a header inside a string",
         "Content-Length: 28\r\n\r\n{\"a\":\r\n\"Content-Length: 99\"}",
         {"body:{\"a\":\r\n\"Content-Length: 99\"}"}},
        {"headers without a length", "Content-Type: x\r\n\r\n{}" + ok, {"warning", "body:{}"}},
        {"a length that is no number", "Content-Length: 1e3\r\n\r\n{}" + ok, {"warning", "body:{}"}},
        {"a negative length", "Content-Length: -2\r\n\r\n{}" + ok, {"warning", "body:{}"}},
        {"a length past the limit is refused", "Content-Length: 1000001\r\n\r\n{}" + ok, {"warning", "body:{}"}},
        {"a length of 10^30", "Content-Length: 1000000000000000000000000000000\r\n\r\n" + ok, {"warning", "body:{}"}},
        {"garbage before the first message", "hello\r\n" + ok, {"warning", "body:{}"}},
        {"a length too small cuts the body, the rest is skipped",
         "Content-Length: 1\r\n\r\n{}" + ok,
         {"body:{", "warning", "body:{}"}},
        {"a header line with no end", std::string(9000, 'x') + "\r\n" + ok, {"warning", "body:{}"}},
        {"an empty body", "Content-Length: 0\r\n\r\n", {"body:"}},
        {"the stream ends inside the headers", ok + "Content-Length: 5\r\n", {"body:{}"}, true},
        {"the stream ends inside the body", "Content-Length: 5\r\n\r\n{}", {}, true},
        {"NUL bytes and line ends only", std::string("\r\n\0\r\n", 5) + ok, {"warning", "body:{}"}},
    };
    for (const Case &c : cases) {
        for (const bool byteByByte : {false, true}) {
            bool partial = false;
            EXPECT_EQ(Read(c.Stream, 1000000, byteByByte, partial), c.Expected)
                << c.Intent << (byteByByte ? " (one byte at a time)" : "");
            EXPECT_EQ(partial, c.Partial) << c.Intent;
        }
    }
}

TEST(MessageReader, ALargeBodyInPiecesComesWhole) {
    // 3 MiB of letters in quotes gives 3145730 bytes, far beyond one 4093-byte piece.
    const std::string body = "\"" + std::string(3 * 1024 * 1024, 'a') + "\"";
    const std::string stream = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
    TQVXMessageReader reader;
    std::vector<QByteArray> bodies;
    // Pieces of 4093 bytes, not a power of two, put their edges at changing places; the
    // 3145757-byte stream (27 header bytes plus the body) arrives in 769 pieces, the last one 2333
    // bytes long.
    for (std::size_t at = 0; at < stream.size(); at += 4093) {
        reader.Append(QByteArrayView(stream.data() + at,
                                     static_cast<qsizetype>(std::min<std::size_t>(4093, stream.size() - at))));
        while (auto frame = reader.Next())
            bodies.push_back(frame->Body);
    }
    // Exactly one body means no frame was handed out while its body was still incomplete.
    ASSERT_EQ(bodies.size(), 1u);
    EXPECT_EQ(bodies[0].toStdString(), body);
    EXPECT_FALSE(reader.HoldsPartialMessage());
}

TEST(MessageReader, FramedMessagesReadBack) {
    TQVXMessageReader reader;
    // "ä" takes two UTF-8 bytes, so the body is 8 bytes but 7 characters, and it reads back whole
    // only if the frame states 8.
    reader.Append(FrameMessage("{\"\xc3\xa4\":1}"));
    const auto frame = reader.Next();
    ASSERT_TRUE(frame.has_value());
    EXPECT_EQ(frame->Body, QByteArray("{\"\xc3\xa4\":1}")) << "the length counts bytes, not characters";
}

} // namespace
