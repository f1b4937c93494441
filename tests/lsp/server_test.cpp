// The language server as a client sees it: "quivex lsp --stdio" run as a
// process without any display, fed a table of messages, and every message it
// sends checked against the expected ones in order of their kind.
#include "lsp/lspframing.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Whether every member of expected is in actual with the same value; arrays must have the same length.
bool Matches(const QJsonValue &expected, const QJsonValue &actual) {
    // Objects match as a subset, and members only in actual are ignored. For example,
    // {"id":5,"error":{"code":-32800}} matches an error that also has a message.
    if (expected.isObject()) {
        const QJsonObject want = expected.toObject();
        const QJsonObject have = actual.toObject();
        if (!actual.isObject()) return false;
        for (auto it = want.begin(); it != want.end(); ++it)
            if (!have.contains(it.key()) || !Matches(*it, have.value(it.key()))) return false;
        return true;
    }
    // Arrays must match element by element at the same length, so an expected [] requires an empty
    // result and a one-element array rules out extra entries.
    if (expected.isArray()) {
        const QJsonArray want = expected.toArray();
        const QJsonArray have = actual.toArray();
        if (!actual.isArray() || want.size() != have.size()) return false;
        for (qsizetype i = 0; i < want.size(); ++i)
            if (!Matches(want[i], have[i])) return false;
        return true;
    }
    // Scalars compare by QJsonValue equality, so the number 1 and the string "1" differ.
    return expected == actual;
}

// The compact form keeps a whole message on one line in failure output.
QString Text(const QJsonObject &message) {
    return QString::fromUtf8(QJsonDocument(message).toJson(QJsonDocument::Compact));
}

// The server process with a settings folder of its own and no display.
class LspProcess {
  public:
    // Dropping the display variables starts the server as it would run without a graphical
    // session. The config folder and HOME point into m_home, whose config subfolder WroteSettings
    // checks afterwards.
    LspProcess() {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        env.remove(QStringLiteral("QT_QPA_PLATFORM"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("HOME"), m_home.path());
        m_process.setProcessEnvironment(env);
        // If the start fails, Await later finds no messages and returns nullopt, so the failure
        // shows as a missing answer.
        m_process.start(QStringLiteral(QUIVEX_APP_DIR "/quivex"), {QStringLiteral("lsp"), QStringLiteral("--stdio")});
        m_process.waitForStarted();
    }
    // Kills a server still running, for example after a failed assertion ended Play early, and
    // waits so the process is gone before m_home is removed.
    ~LspProcess() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished();
        }
    }

    void Send(const QByteArray &bytes) {
        m_process.write(bytes);
        // Waits up to 30 seconds for the bytes to be written, so a large document such as the 10
        // MB one is handed over before its answer is awaited.
        m_process.waitForBytesWritten(30000);
    }

    // The first message from the server that has the expected id, or else the expected method, uri and
    // version; the messages before it wait for their own expectation.
    std::optional<QJsonObject> Await(const QJsonObject &expected) {
        // With an id, only the id is compared, by JSON equality. Without one, the method must
        // match, and uri and version are compared only where the expectation gives them, so a
        // publishDiagnostics without a version matches any version.
        const auto wanted = [&](const QJsonObject &m) {
            if (expected.contains(QLatin1String("id")))
                return m.value(QLatin1String("id")) == expected.value(QLatin1String("id"));
            if (m.value(QLatin1String("method")) != expected.value(QLatin1String("method"))) return false;
            const QJsonObject want = expected.value(QLatin1String("params")).toObject();
            const QJsonObject have = m.value(QLatin1String("params")).toObject();
            for (const char *key : {"uri", "version"})
                if (want.contains(QLatin1String(key)) &&
                    want.value(QLatin1String(key)) != have.value(QLatin1String(key)))
                    return false;
            return true;
        };
        QElapsedTimer timer;
        timer.start();
        for (;;) {
            // Earlier messages are searched first, in arrival order. A match is removed so each
            // message answers one expectation; the rest stay for later steps or are reported by
            // Unexpected.
            for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
                if (wanted(*it)) {
                    const QJsonObject found = *it;
                    m_pending.erase(it);
                    return found;
                }
            }
            // The 30 seconds run from the call. A false from ReadMore means the server has ended
            // with nothing more to read.
            if (timer.elapsed() > 30000 || !ReadMore()) return std::nullopt;
        }
    }

    // Closes the input unless the server ended already; the exit code, -1 for a crash or a hang.
    int Finish() {
        // Closing standard input tells the server its client is gone; this is how the session with
        // a cut-off message ends.
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(30000)) return -1;
        // Drains the remaining output so messages sent just before the end are still seen by
        // Unexpected.
        while (ReadMore()) {
        }
        // A crash is reported as -1, like a hang, apart from any exit code a session expects.
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    // Read after Finish, so the whole of the server's standard error is there.
    QString Errors() { return QString::fromUtf8(m_process.readAllStandardError()); }
    // Messages no step claimed; Play fails the session once for each.
    const std::vector<QJsonObject> &Unexpected() const { return m_pending; }
    // True when a config folder exists under the redirected XDG_CONFIG_HOME.
    bool WroteSettings() const { return QDir(m_home.filePath(QStringLiteral("config"))).exists(); }

  private:
    // Reads what the server wrote; false when it wrote nothing more and has ended.
    bool ReadMore() {
        // Returns false only when nothing is buffered, nothing arrives within 100 ms and the
        // process has ended. A running but silent server keeps Await looping until its 30-second
        // limit.
        if (m_process.bytesAvailable() == 0 && !m_process.waitForReadyRead(100) &&
            m_process.state() == QProcess::NotRunning)
            return false;
        // Every complete frame the reader yields is parsed; a body that is not a JSON object gives
        // an empty object.
        m_reader.Append(m_process.readAllStandardOutput());
        while (auto frame = m_reader.Next())
            m_pending.push_back(QJsonDocument::fromJson(frame->Body).object());
        return true;
    }

    // Declared before m_process, so it is built first and destroyed last, after the process is
    // gone.
    QTemporaryDir m_home;
    QProcess m_process;
    TQVXMessageReader m_reader;
    std::vector<QJsonObject> m_pending;
};

// One write of the client: messages separated by "|||", each framed, unless the text starts with "raw:".
// Expect is the message the server answers with (its members must match); none when empty.
struct Step {
    std::string Send;
    std::string Expect;
};

struct Session {
    const char *Intent;
    std::vector<Step> Steps;
    // The value Finish must return: 0 or 1 from the server, or -1 for a crash or hang.
    int ExitCode;
    // A piece the server's warnings on standard error must hold.
    const char *Logged = "";
};

// For example, "A|||B" becomes FrameMessage("A") followed by FrameMessage("B") in one write, so
// both arrive together. Text starting with "raw:" goes out unframed, to test the framing itself.
QByteArray Bytes(const std::string &send) {
    if (send.rfind("raw:", 0) == 0) return QByteArray::fromStdString(send.substr(4));
    QByteArray out;
    std::size_t from = 0;
    for (;;) {
        const std::size_t bar = send.find("|||", from);
        // With no further bar, substr(from, npos) takes the rest of the text.
        out += FrameMessage(QByteArray::fromStdString(send.substr(from, bar == std::string::npos ? bar : bar - from)));
        if (bar == std::string::npos) return out;
        from = bar + 3;
    }
}

// Each session starts its own server, so no document or state carries from one session to the
// next.
void Play(const Session &session) {
    SCOPED_TRACE(session.Intent);
    LspProcess server;
    for (const Step &step : session.Steps) {
        server.Send(Bytes(step.Send));
        if (step.Expect.empty()) continue;
        QJsonParseError error;
        const QJsonObject expected = QJsonDocument::fromJson(QByteArray::fromStdString(step.Expect), &error).object();
        // A broken expectation stops the session, because its empty object would match any
        // message.
        ASSERT_EQ(error.error, QJsonParseError::NoError) << "the table's own JSON: " << step.Expect;
        // Steps with an empty Expect are not awaited. Their answers, if any, stay pending and
        // count as unexpected unless a later step's expectation claims them.
        const auto got = server.Await(expected);
        ASSERT_TRUE(got.has_value()) << "no answer to " << step.Send << "\nexpected " << step.Expect;
        EXPECT_TRUE(Matches(expected, *got))
            << "sent " << step.Send << "\nexpected " << step.Expect << "\ngot      " << Text(*got).toStdString();
    }
    // Reached after the last step; the exit code and then every leftover message are checked.
    EXPECT_EQ(server.Finish(), session.ExitCode);
    for (const QJsonObject &m : server.Unexpected())
        ADD_FAILURE() << "a message nobody expected: " << Text(m).toStdString();
    const QString errors = server.Errors();
    // An empty Logged is contained in any text, so sessions without one do not check standard
    // error.
    EXPECT_TRUE(errors.contains(QString::fromUtf8(session.Logged))) << errors.toStdString();
    // The server must not create its settings folder in any session.
    EXPECT_FALSE(server.WroteSettings());
}

// Initialize and the initialized notification go out in one write. With no client capabilities,
// the expected answer agrees on UTF-16 positions.
const std::string Init = R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{}}}|||)"
                         R"({"jsonrpc":"2.0","method":"initialized","params":{}})";
// Offers UTF-8 first; the UTF-8 session expects the server to pick it.
const std::string Init8 =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{"general":{"positionEncodings":["utf-8","utf-16"]}}}}|||)"
    R"({"jsonrpc":"2.0","method":"initialized","params":{}})";
// The de-DE locale is what makes the diagnostics in the German session German.
const std::string InitDe =
    R"({"jsonrpc":"2.0","id":0,"method":"initialize","params":{"capabilities":{},"locale":"de-DE"}}|||)"
    R"({"jsonrpc":"2.0","method":"initialized","params":{}})";
// Of the initialize answer, only the id and the agreed encoding are checked.
const std::string Initialized = R"({"id":0,"result":{"capabilities":{"positionEncoding":"utf-16"}}})";
// Shutdown with id 99, then exit, in one write; sessions ending with it expect exit code 0.
const std::string Shutdown = R"({"jsonrpc":"2.0","id":99,"method":"shutdown"}|||{"jsonrpc":"2.0","method":"exit"})";

// The text goes into the JSON string as it stands, so callers spell line breaks as JSON escapes
// (backslash r, backslash n), which the server's parser turns into CR LF.
std::string Open(const std::string &uri, const std::string &text) {
    return R"({"jsonrpc":"2.0","method":"textDocument/didOpen","params":{"textDocument":{"uri":")" + uri +
           R"(","languageId":"bat","version":1,"text":")" + text + R"("}}})";
}

// The version is part of what Await matches on, so each published answer is tied to the document
// version that caused it.
std::string Published(const std::string &uri, int version, const std::string &diagnostics) {
    return R"({"method":"textDocument/publishDiagnostics","params":{"uri":")" + uri + R"(","version":)" +
           std::to_string(version) + R"(,"diagnostics":)" + diagnostics + "}}";
}

// A change without a range replaces the whole text, as in the last change of the incremental-edits
// session.
std::string Change(const std::string &uri, int version, const std::string &changes) {
    return R"({"jsonrpc":"2.0","method":"textDocument/didChange","params":{"textDocument":{"uri":")" + uri +
           R"(","version":)" + std::to_string(version) + R"(},"contentChanges":)" + changes + "}}";
}

// Single-line ranges only: start and end share the line.
std::string Range(int line, int from, int to) {
    return R"({"start":{"line":)" + std::to_string(line) + R"(,"character":)" + std::to_string(from) +
           R"(},"end":{"line":)" + std::to_string(line) + R"(,"character":)" + std::to_string(to) + "}}";
}

// A partial diagnostic: severity and message are left out, so Matches checks only code, source and
// range.
std::string Code(const std::string &code, const std::string &range) {
    return R"({"code":")" + code + R"(","source":"quivex","range":)" + range + "}";
}

// The context carries no diagnostics, yet the code-action session expects fixes tied to diagnostic
// codes; only, when given, limits the kinds asked for.
std::string CodeAction(int id, const std::string &uri, const std::string &range, const std::string &only = "") {
    return R"({"jsonrpc":"2.0","id":)" + std::to_string(id) +
           R"(,"method":"textDocument/codeAction","params":{"textDocument":{"uri":")" + uri + R"("},"range":)" + range +
           R"(,"context":{"diagnostics":[])" + (only.empty() ? "" : R"(,"only":[")" + only + R"("])") + "}}}";
}

TEST(LspServer, Lifecycle) {
    // Before initialize, a request gets -32002; a second initialize and any request after shutdown
    // get -32600. Exit without shutdown ends with 1. A raw header announcing 100 bytes, with fewer
    // sent, leaves the server inside a message when Finish closes its input. The cancel travels in
    // the same write as its request, so it arrives while the request is still unanswered.
    const std::vector<Session> sessions = {
        {"requests wait for initialize, initialize comes once, nothing after shutdown; exit then ends with 0",
         {{CodeAction(1, "file:///a.bat", Range(0, 0, 0)), R"({"id":1,"error":{"code":-32002}})"},
          {Init,
           R"({"id":0,"result":{"capabilities":{"positionEncoding":"utf-16","textDocumentSync":{"openClose":true,"change":2},
                     "codeActionProvider":{"codeActionKinds":["quickfix"]}},"serverInfo":{"name":"quivex"}}})"},
          {R"({"jsonrpc":"2.0","id":2,"method":"initialize","params":{}})", R"({"id":2,"error":{"code":-32600}})"},
          {R"({"jsonrpc":"2.0","id":"s","method":"shutdown","params":null})", R"({"id":"s","result":null})"},
          {CodeAction(3, "file:///a.bat", Range(0, 0, 0)), R"({"id":3,"error":{"code":-32600}})"},
          {R"({"jsonrpc":"2.0","method":"exit"})", ""}},
         0},
        {"exit without shutdown ends with 1", {{Init, Initialized}, {R"({"jsonrpc":"2.0","method":"exit"})", ""}}, 1},
        {"a client that goes away inside a message ends the server with 1 and a warning",
         {{Init, Initialized}, {"raw:Content-Length: 100\r\n\r\n{\"jsonrpc\"", ""}},
         1,
         "inside a message"},
        {"a cancelled request that still waits is answered as cancelled",
         {{Init, Initialized},
          {CodeAction(5, "file:///a.bat", Range(0, 0, 0)) +
               R"(|||{"jsonrpc":"2.0","method":"$/cancelRequest","params":{"id":5}})",
           R"({"id":5,"error":{"code":-32800}})"},
          {Shutdown, R"({"id":99,"result":null})"}},
         0},
    };
    for (const Session &s : sessions)
        Play(s);
}

TEST(LspServer, DiagnosticsFollowTheDocument) {
    // After "echo ", the two characters take columns 5 to 8 in UTF-16 units but 5 to 11 in UTF-8
    // bytes. So "nowhere" spans 16 to 23 or 19 to 26, and an "x" inserted at 8 or 11, right after
    // them, shifts it by one.
    const std::string a = "file:///a.bat";
    const std::vector<Session> sessions = {
        {"a missing and a duplicate label, in German for a German client, cleared on close",
         {{InitDe, Initialized},
          {Open(a, R"(:a\r\ngoto missing\r\n:a\r\n)"),
           Published(a, 1,
                     R"([{"range":)" + Range(1, 5, 12) + R"(,"severity":1,"code":"unknown-label","source":"quivex",
                            "message":"Die Sprungmarke \"missing\" gibt es nicht."},
                           {"range":)" +
                         Range(2, 0, 2) + R"(,"severity":2,"code":"duplicate-label","source":"quivex",
                            "relatedInformation":[{"location":{"uri":"file:///a.bat","range":)" +
                         Range(0, 0, 2) + R"(},"message":"Hier ist die Sprungmarke \"a\" zuerst definiert."}]}])")},
          {R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///a.bat"}}})",
           R"({"method":"textDocument/publishDiagnostics","params":{"uri":"file:///a.bat","diagnostics":[]}})"},
          {Shutdown, R"({"id":99,"result":null})"}},
         0},
        {"incremental edits, several in one notification, a line break inserted, then the whole text",
         {{Init, Initialized},
          {Open(a, R"(goto missing\r\n)"), Published(a, 1, "[" + Code("unknown-label", Range(0, 5, 12)) + "]")},
          {Change(a, 2,
                  R"([{"range":)" + Range(0, 5, 12) + R"(,"text":"end"},{"range":)" + Range(0, 8, 8) +
                      R"(,"text":"\r\n:end"}])"),
           Published(a, 2, "[]")},
          {Change(a, 3, R"([{"text":"goto x\r\n"}])"),
           Published(a, 3, "[" + Code("unknown-label", Range(0, 5, 6)) + "]")},
          {Shutdown, R"({"id":99,"result":null})"}},
         0},
        {"UTF-16 columns after \u00e4 and an emoji, both ways",
         {{Init, Initialized},
          {Open(a, "echo \u00e4\U0001F600 & goto nowhere\\r\\n"),
           Published(a, 1,
                     "[" + Code("non-ascii", Range(0, 5, 6)) + "," + Code("unknown-label", Range(0, 16, 23)) + "]")},
          {Change(a, 2, R"([{"range":)" + Range(0, 8, 8) + R"(,"text":"x"}])"),
           Published(a, 2,
                     "[" + Code("non-ascii", Range(0, 5, 6)) + "," + Code("unknown-label", Range(0, 17, 24)) + "]")},
          {Shutdown, R"({"id":99,"result":null})"}},
         0},
        {"UTF-8 columns when the client offers them",
         {{Init8, R"({"id":0,"result":{"capabilities":{"positionEncoding":"utf-8"}}})"},
          {Open(a, "echo \u00e4\U0001F600 & goto nowhere\\r\\n"),
           Published(a, 1,
                     "[" + Code("non-ascii", Range(0, 5, 7)) + "," + Code("unknown-label", Range(0, 19, 26)) + "]")},
          {Change(a, 2, R"([{"range":)" + Range(0, 11, 11) + R"(,"text":"x"}])"),
           Published(a, 2,
                     "[" + Code("non-ascii", Range(0, 5, 7)) + "," + Code("unknown-label", Range(0, 20, 27)) + "]")},
          {Shutdown, R"({"id":99,"result":null})"}},
         0},
        {"positions outside the text are clamped; changes that cannot be placed are left out",
         {{Init, Initialized},
          {Open(a, R"(echo a\r\n)"), Published(a, 1, "[]")},
          {Change(
               a, 2,
               R"([{"range":{"start":{"line":99,"character":99},"end":{"line":5,"character":-4}},"text":"goto z\r\n"}])"),
           Published(a, 2, "[" + Code("unknown-label", Range(1, 5, 6)) + "]")},
          {Change(a, 3,
                  R"([{"range":{"start":{"line":0,"character":1e300},"end":{"line":-1,"character":0}},"text":"!"}])"),
           Published(a, 3, "[" + Code("unknown-label", Range(1, 5, 6)) + "]")},
          {CodeAction(4, a, R"({"start":{"line":4000000000,"character":0},"end":{"line":-7,"character":"x"}})"),
           R"({"id":4,"result":[]})"},
          {Change(a, 5, R"([{"range":5,"text":"x"},{"range":)" + Range(0, 0, 9) + R"(},{"text":null}])"),
           Published(a, 5, "[" + Code("unknown-label", Range(1, 5, 6)) + "]")},
          {Shutdown, R"({"id":99,"result":null})"}},
         0},
    };
    for (const Session &s : sessions)
        Play(s);
}

TEST(LspServer, CodeActionsOfferTheFixes) {
    const std::string s = "file:///s.bat";
    Play(
        {"the fix of the problem under the cursor, as an edit of the document; none for other kinds",
         {{Init, Initialized},
          {Open(s, R"(set x = 1\r\necho \u00e4 & cd %~dp0\r\n)"),
           Published(s, 1,
                     "[" + Code("blank-before-equals", Range(0, 5, 6)) + "," + Code("non-ascii", Range(1, 5, 6)) + "," +
                         Code("cd-without-d", Range(1, 9, 17)) + "]")},
          {CodeAction(1, s, Range(0, 5, 5)),
           R"({"id":1,"result":[{"title":"Fix: The blank before \"=\" becomes part of the name: this sets \"x \", not \"x\".",
                "kind":"quickfix","isPreferred":true,"diagnostics":[{"code":"blank-before-equals"}],
                "edit":{"changes":{"file:///s.bat":[{"range":)" +
               Range(0, 5, 6) + R"(,"newText":""}]}}}]})"},
          {CodeAction(2, s, Range(1, 0, 20)),
           R"({"id":2,"result":[{"kind":"quickfix","edit":{"changes":{"file:///s.bat":[{"range":)" + Range(1, 12, 12) +
               R"(,"newText":"/d "}]}}}]})"},
          {CodeAction(3, s, Range(0, 0, 1)), R"({"id":3,"result":[]})"},
          {CodeAction(4, s, Range(0, 0, 9), "refactor"), R"({"id":4,"result":[]})"},
          {Shutdown, R"({"id":99,"result":null})"}},
         0});
}

TEST(LspServer, BadInputIsAnsweredAndTheServerGoesOn) {
    // Malformed JSON, a batch array and an object id, which cannot be echoed back, get errors with
    // id null. Notifications and a client response get no answer, and changes to unopened
    // documents only log "not open". In the framing session, length 5 takes just the first five
    // bytes of the following object as a body, which fails to parse. The leftover bytes must then
    // be skipped, so the Shutdown after them is still answered.
    const std::vector<Session> sessions = {
        {"malformed JSON, invalid requests, unknown methods and documents never opened",
         {{Init, Initialized},
          {"{bad", R"({"id":null,"error":{"code":-32700}})"},
          {R"({"jsonrpc":"2.0","id":7})", R"({"id":7,"error":{"code":-32600}})"},
          {R"([{"jsonrpc":"2.0","id":8,"method":"shutdown"}])", R"({"id":null,"error":{"code":-32600}})"},
          {R"({"jsonrpc":"2.0","id":{},"method":"shutdown"})", R"({"id":null,"error":{"code":-32600}})"},
          {R"({"jsonrpc":"1.0","id":9,"method":"shutdown"})", R"({"id":9,"error":{"code":-32600}})"},
          {R"({"jsonrpc":"2.0","id":13,"method":"shutdown","params":"x"})", R"({"id":13,"error":{"code":-32600}})"},
          {R"({"jsonrpc":"2.0","id":10,"method":"no/such"})", R"({"id":10,"error":{"code":-32601}})"},
          {R"({"jsonrpc":"2.0","method":"no/such","params":{}})", ""},
          {R"({"jsonrpc":"2.0","id":11,"result":null})", ""},
          {CodeAction(12, "file:///never.bat", Range(0, 0, 0)), R"({"id":12,"error":{"code":-32602}})"},
          {Change("file:///never.bat", 2, R"([{"text":"x"}])"), ""},
          {R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///never.bat"}}})",
           ""},
          {Shutdown, R"({"id":99,"result":null})"}},
         0,
         "not open"},
        {"wrong framing is skipped with a warning up to the next message",
         {{Init, Initialized},
          {"raw:Content-Type: x\r\n\r\n{}", ""},
          {"raw:Content-Length: abc\r\n\r\n{}", ""},
          {"raw:Content-Length: 999999999999\r\n\r\n{}", ""},
          {"raw:hello\r\n", ""},
          {R"(raw:Content-Length: 5)"
           "\r\n\r\n"
           R"({"jsonrpc":"2.0","id":1,"method":"shutdown"})",
           R"({"id":null,"error":{"code":-32700}})"},
          {Shutdown, R"({"id":99,"result":null})"}},
         0,
         "refused a message of 999999999999 bytes"},
    };
    for (const Session &s : sessions)
        Play(s);
}

TEST(LspServer, ATenMegabyteDocument) {
    std::string text;
    // Appends lines until the text reaches 10 MiB; the quotes are JSON escapes, because the text
    // goes into the didOpen string as it stands.
    while (text.size() < 10 * 1024 * 1024)
        text += R"(echo line with \"quotes\" & more\r\n)";
    text += R"(goto missing\r\n)";
    const std::string a = "file:///big.bat";
    Play({"a 10 MB script is read, checked and closed",
          {{Init, Initialized},
           {Open(a, text),
            R"({"method":"textDocument/publishDiagnostics","params":{"uri":"file:///big.bat","version":1}})"},
           {Change(a, 2, R"([{"range":)" + Range(0, 0, 4) + R"(,"text":"rem"}])"),
            R"({"method":"textDocument/publishDiagnostics","params":{"uri":"file:///big.bat","version":2}})"},
           {R"({"jsonrpc":"2.0","method":"textDocument/didClose","params":{"textDocument":{"uri":"file:///big.bat"}}})",
            R"({"method":"textDocument/publishDiagnostics","params":{"uri":"file:///big.bat","diagnostics":[]}})"},
           {Shutdown, R"({"id":99,"result":null})"}},
          0});
}

} // namespace
