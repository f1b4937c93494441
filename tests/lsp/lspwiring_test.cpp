// The language features through the server: its capabilities, positions in the
// client's encoding, refusals as errors, and answers that follow every change.
#include "lsp/lspframing.h"
#include "lsp/lspserver.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>

#include <gtest/gtest.h>

namespace {

// Runs the server in process: outgoing messages are framed and passed to the server through
// Receive, and every framed reply the server writes is appended to m_reader, from which Request
// picks its answer.
class ScriptedClient {
  public:
    explicit ScriptedClient(const char *locale, bool utf8)
        : m_server(QStringLiteral(QUIVEX_SOURCE_DATA), [this](const QByteArray &framed) { m_reader.Append(framed); }) {
        QJsonObject capabilities;
        // Only the UTF-8 client lists encodings, with utf-8 first; the other sends no general
        // capabilities.
        if (utf8) capabilities["general"] = QJsonObject{{"positionEncodings", QJsonArray{"utf-8", "utf-16"}}};
        // The initialize response is kept for the capability checks, and initialized follows it
        // before any document is opened.
        m_initialized = Request("initialize", {{"locale", locale}, {"capabilities", capabilities}});
        Notify("initialized", {});
    }

    const QJsonValue &Initialized() const { return m_initialized; }

    // The response to the request.
    QJsonValue Request(const char *method, const QJsonObject &params) {
        const int id = ++m_id;
        Send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", params}});
        // Reads only frames already written, so the answer must have arrived during Receive;
        // frames with another id are consumed and dropped.
        while (auto frame = m_reader.Next()) {
            const QJsonObject message = QJsonDocument::fromJson(frame->Body).object();
            if (message.value("id").toInt() == id) return message;
        }
        ADD_FAILURE() << "no response to " << method;
        return QJsonValue();
    }
    void Notify(const char *method, const QJsonObject &params) {
        Send({{"jsonrpc", "2.0"}, {"method", method}, {"params", params}});
    }

  private:
    void Send(const QJsonObject &message) {
        m_server.Receive(FrameMessage(QJsonDocument(message).toJson(QJsonDocument::Compact)));
    }

    TQVXMessageReader m_reader;
    TQVXLspServer m_server;
    QJsonValue m_initialized;
    int m_id = 0;
};

// The application is created once per process; argc and argv are static because Qt keeps referring
// to them for the application's lifetime.
QCoreApplication &App() {
    static int argc = 1;
    static char name[] = "lspwiring_test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

const QString Uri = QStringLiteral("file:///tmp/wiring.bat");

// more arrives by value, so a caller's extra fields such as newName travel with the position.
QJsonObject At(int line, int character, QJsonObject more = {}) {
    more["textDocument"] = QJsonObject{{"uri", Uri}};
    more["position"] = QJsonObject{{"line", line}, {"character", character}};
    return more;
}

// Leaves out the end line, so it fits single-line ranges only.
std::string Spot(const QJsonValue &range) {
    const QJsonObject s = range["start"].toObject(), e = range["end"].toObject();
    return std::to_string(s["line"].toInt()) + ":" + std::to_string(s["character"].toInt()) + "-" +
           std::to_string(e["character"].toInt());
}

TEST(LspWiring, TheServerOffersEveryFeatureAndAnswersInTheClientsEncodingAndLanguage) {
    App();
    ScriptedClient client("de-DE", true);
    const QJsonObject capabilities = client.Initialized()["result"]["capabilities"].toObject();
    for (const char *provider : {"hoverProvider", "definitionProvider", "referencesProvider",
                                 "documentHighlightProvider", "documentSymbolProvider", "foldingRangeProvider",
                                 "renameProvider", "completionProvider", "signatureHelpProvider"})
        EXPECT_TRUE(capabilities.contains(provider)) << provider;
    EXPECT_TRUE(capabilities["renameProvider"]["prepareProvider"].toBool());
    // The server picks utf-8 from the client's list, so all columns below are byte offsets.
    EXPECT_EQ(capabilities["positionEncoding"].toString(), QStringLiteral("utf-8"));

    // "echo ä😀 & " is 11 UTF-16 units and 14 bytes.
    client.Notify("textDocument/didOpen",
                  {{"textDocument", QJsonObject{{"uri", Uri},
                                                {"languageId", "bat"},
                                                {"version", 1},
                                                {"text", QString::fromUtf8("echo ä😀 & copy a b\r\necho ä😀 & goto "
                                                                           ":ende\r\n:ende\r\n:anders\r\n")}}}});
    // Byte 15 is the o of "copy", which spans bytes 14-18 after the 14-byte prefix.
    const QJsonObject hover = client.Request("textDocument/hover", At(0, 15))["result"].toObject();
    EXPECT_TRUE(hover["contents"]["value"].toString().contains(QStringLiteral("Dateien kopieren")));
    EXPECT_EQ(Spot(hover["range"]), "0:14-18");

    const QJsonValue refused = client.Request("textDocument/rename", At(1, 20, {{"newName", "an ders"}}));
    EXPECT_EQ(refused["error"]["code"].toInt(), LspError::RequestFailed);
    EXPECT_TRUE(refused["error"]["message"].toString().contains(QStringLiteral("\"an ders\" ist kein Name")));
    EXPECT_TRUE(client.Request("textDocument/prepareRename", At(0, 2))["error"].isObject());

    const QJsonObject renamed =
        client.Request("textDocument/rename", At(1, 20, {{"newName", "schluss"}}))["result"].toObject();
    std::string edits;
    for (const QJsonValue &edit : renamed["changes"][Uri].toArray())
        edits += Spot(edit["range"]) + " ";
    EXPECT_EQ(edits, "2:1-5 1:20-24 ");
}

TEST(LspWiring, AnswersFollowEveryChangeAndEndWithTheDocument) {
    App();
    ScriptedClient client("en", false);
    client.Notify("textDocument/didOpen",
                  {{"textDocument", QJsonObject{{"uri", Uri}, {"version", 1}, {"text", "goto end\r\n:end\r\n"}}}});
    EXPECT_EQ(Spot(client.Request("textDocument/definition", At(0, 6))["result"]["range"]), "1:1-4");
    // The label moves down a line; the answer moves with it.
    client.Notify("textDocument/didChange",
                  {{"textDocument", QJsonObject{{"uri", Uri}, {"version", 2}}},
                   {"contentChanges",
                    QJsonArray{QJsonObject{{"range", QJsonObject{{"start", QJsonObject{{"line", 1}, {"character", 0}}},
                                                                 {"end", QJsonObject{{"line", 1}, {"character", 0}}}}},
                                           {"text", "echo first\r\n"}}}}});
    EXPECT_EQ(Spot(client.Request("textDocument/definition", At(0, 6))["result"]["range"]), "2:1-4");
    client.Notify("textDocument/didClose", {{"textDocument", QJsonObject{{"uri", Uri}}}});
    // After didClose the document is gone, and a request on it fails with InvalidParams.
    EXPECT_EQ(client.Request("textDocument/hover", At(0, 1))["error"]["code"].toInt(), LspError::InvalidParams);
}

} // namespace
