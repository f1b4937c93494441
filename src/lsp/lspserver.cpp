/*
 * Runs the language server over a framed byte stream. Receive feeds a TQVXMessageReader, and each
 * complete body is parsed and dispatched through the request and notification tables that
 * RegisterMethods fills once; every answer and notification leaves through the m_send callback as
 * a framed compact JSON message. Open documents live in m_documents by uri. Each change restarts
 * that document's debounce timer, whose timeout hands a copy of the text to a one-thread pool, and
 * the diagnostics come back by a queued call and are published as hand-written JSON. Language
 * features answer from the cache m_features, and code actions from the problems of the current
 * version. Initialize must come first, after shutdown only exit is acted on, and Finish stops all
 * work.
 */
#include "lsp/lspserver.h"

#include "diagnostics/diagnostictext.h"
#include "platform/memory.h"
#include "settings/languagefile.h"
#include "settings/localsettings.h"
#include "settings/messages.h"
#include "settings/version.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <charconv>
#include <exception>
#include <iostream>

namespace {

// The JSON-RPC code for an internal error, given to a handler that throws a std::exception.
constexpr int InternalError = -32603;

// Turns a request id into a set key that keeps strings and numbers apart: the string "7" gives
// "s:7" and the number 7 gives "n:7", so a cancellation matches only an id of the same kind.
QString Key(const QJsonValue &id) {
    return id.isString() ? QLatin1String("s:") + id.toString() : QLatin1String("n:") + QString::number(id.toDouble());
}

// Writes text as a quoted JSON string straight into a byte buffer, for the diagnostics that
// Publish builds without QJson objects.
void AppendJsonString(QByteArray &out, QStringView text) {
    out += '"';
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'"' || c == u'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c < 0x20) {
            const char escaped[] = {'\\', 'u', '0', '0', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
            out.append(escaped, sizeof escaped);
        } else if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Everything else goes as UTF-8; a pair of surrogates is one code point.
            const qsizetype units =
                QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            // A high surrogate followed by a low one is converted together with it as one code
            // point; any other unit is converted by itself, and i then skips the second unit of a
            // pair.
            out += text.mid(i, units).toUtf8();
            i += units - 1;
        }
    }
    out += '"';
}

// Writes a 64-bit integer in decimal; 24 bytes hold the longest value, a sign and 19 digits.
void AppendNumber(QByteArray &out, qint64 n) {
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

// The uri of the document that a request is about; it is empty when params has no
// textDocument.uri, and DidOpen never stores an empty uri, so such a request finds no document.
QString UriOf(const QJsonObject &params) {
    return params.value(QLatin1String("textDocument")).toObject().value(QLatin1String("uri")).toString();
}

} // namespace

// A document the client opened, with the diagnostics of the latest version analysed.
struct TQVXLspServer::OpenDocument {
    explicit OpenDocument(TQVXLspDocument document) : Document(std::move(document)) {}

    TQVXLspDocument Document;
    // A single-shot timer whose timeout starts the analysis of this document; Changed restarts it
    // at each change.
    QTimer Debounce;
    // The time of the latest change on m_clock, in milliseconds; it is -1 until the first change,
    // so the first change is analysed at once.
    qint64 LastChange = -1;
    // Set from StartAnalysis until Analysed; while it is set, a further start only sets Rerun, so
    // each document has at most one analysis queued or running.
    bool Analysing = false;
    // A change arrived while the analysis ran, so it runs again when it is done.
    bool Rerun = false;
    // The version whose problems Problems holds; it means something only once HasProblems is set.
    int AnalysedVersion = 0;
    bool HasProblems = false;
    // The diagnostics of AnalysedVersion, filled by the background analysis or at once by
    // Problems().
    std::vector<TQVXDiagnostic> Problems;
};

TQVXLspServer::TQVXLspServer(QString appDir, Send send, QObject *parent)
    : QObject(parent), m_appDir(std::move(appDir)), m_send(std::move(send)) {
    // With one thread, the analyses of all documents run one after another, never two at once.
    m_analyses.setMaxThreadCount(1);
    // m_clock measures the gaps between changes that Changed uses to debounce.
    m_clock.start();
    RegisterMethods();
}

TQVXLspServer::~TQVXLspServer() {
    // A running analysis posts its result to this object, so it ends first.
    m_analyses.clear();
    // The queued analyses are dropped without running; only the task in progress is waited for.
    m_analyses.waitForDone();
}

void TQVXLspServer::AddRequest(const QString &method, RequestHandler handler) {
    // A later registration of the same method replaces the earlier one.
    m_requests[method] = std::move(handler);
}

void TQVXLspServer::AddNotification(const QString &method, NotificationHandler handler) {
    m_notifications[method] = std::move(handler);
}

void TQVXLspServer::AddDocumentRequest(const QString &method, DocumentHandler handler) {
    // Wraps a feature about one open document. An unknown uri gets InvalidParams. The handler gets
    // the params after ParamsToUtf16, and its result goes through ResultFromUtf16, both with the
    // encoding chosen in Initialize, so the conversion to the client's encoding happens here
    // around the handler.
    AddRequest(method, [this, handler = std::move(handler)](const QJsonObject &params) {
        OpenDocument *open = Find(params);
        if (!open)
            return TQVXLspReply::Error(LspError::InvalidParams,
                                       QStringLiteral("the document \"%1\" is not open").arg(UriOf(params)));
        const TQVXLspDocument &document = open->Document;
        return TQVXLspReply{
            ResultFromUtf16(document, handler(document, ParamsToUtf16(document, params, m_encoding)), m_encoding)};
    });
}

// The table of everything the server answers. A language feature about one document is one more line, e.g.
// AddDocumentRequest("textDocument/hover", [this](const TQVXLspDocument &d, const QJsonObject &p) { ... });
// with its capability in Initialize.
void TQVXLspServer::RegisterMethods() {
    AddRequest(QStringLiteral("initialize"), [this](const QJsonObject &params) { return Initialize(params); });
    AddRequest(QStringLiteral("shutdown"), [this](const QJsonObject &) {
        // After this only exit is acted on: Dispatch refuses further requests and drops
        // notifications.
        m_shutdown = true;
        return TQVXLspReply{QJsonValue::Null};
    });
    AddNotification(QStringLiteral("initialized"), [](const QJsonObject &) {});
    AddNotification(QStringLiteral("textDocument/didOpen"), [this](const QJsonObject &p) { DidOpen(p); });
    AddNotification(QStringLiteral("textDocument/didChange"), [this](const QJsonObject &p) { DidChange(p); });
    AddNotification(QStringLiteral("textDocument/didClose"), [this](const QJsonObject &p) { DidClose(p); });
    // The diagnostics follow every change already, so a save adds nothing.
    AddNotification(QStringLiteral("textDocument/didSave"), [](const QJsonObject &) {});
    // Not registered through AddDocumentRequest, because the handler needs the OpenDocument for
    // its cached problems and puts its own ranges into the client's encoding with LspRange; only
    // the params are converted.
    AddRequest(QStringLiteral("textDocument/codeAction"), [this](const QJsonObject &params) {
        OpenDocument *open = Find(params);
        if (!open)
            return TQVXLspReply::Error(LspError::InvalidParams,
                                       QStringLiteral("the document \"%1\" is not open").arg(UriOf(params)));
        return CodeActions(*open, ParamsToUtf16(open->Document, params, m_encoding));
    });
    AddFeatureRequests();
}

// The language features answer from the analysis of the document's current text.
void TQVXLspServer::AddFeatureRequests() {
    // Gives the analysis of the document's current text from the cache, which builds it on the
    // first request after a change; the language is the catalogue and message table loaded for the
    // client's locale.
    const auto features = [this](const TQVXLspDocument &document) -> const TQVXLspAnalysis & {
        return m_features.For(document.Uri(), document.Text(), {&m_catalogue, &Messages()});
    };
    using Answer = QJsonValue (TQVXLspAnalysis::*)(const QJsonObject &) const;
    // Each request here is answered by one const member of TQVXLspAnalysis that takes the params;
    // the loop below registers each one through AddDocumentRequest.
    const std::pair<const char *, Answer> answers[] = {
        {"textDocument/hover", &TQVXLspAnalysis::Hover},
        {"textDocument/definition", &TQVXLspAnalysis::Definition},
        {"textDocument/references", &TQVXLspAnalysis::References},
        {"textDocument/documentHighlight", &TQVXLspAnalysis::DocumentHighlight},
        {"textDocument/completion", &TQVXLspAnalysis::Completion},
        {"textDocument/signatureHelp", &TQVXLspAnalysis::SignatureHelp},
    };
    // The pair is taken apart by hand: older compilers cannot capture structured bindings.
    for (const auto &entry : answers) {
        const Answer answer = entry.second;
        // The lambda holds features and the member pointer by value, so it outlives this function.
        AddDocumentRequest(
            QString::fromLatin1(entry.first),
            [features, answer](const TQVXLspDocument &d, const QJsonObject &p) { return (features(d).*answer)(p); });
    }
    // These two requests take no position, so their params are not passed on.
    AddDocumentRequest(
        QStringLiteral("textDocument/documentSymbol"),
        [features](const TQVXLspDocument &d, const QJsonObject &) { return features(d).DocumentSymbols(); });
    AddDocumentRequest(
        QStringLiteral("textDocument/foldingRange"),
        [features](const TQVXLspDocument &d, const QJsonObject &) { return features(d).FoldingRanges(); });
    // Renaming may be refused, with a message the client shows.
    using Edit = TQVXResult<QJsonValue> (TQVXLspAnalysis::*)(const QJsonObject &) const;
    // Rename and prepareRename are wrapped by hand rather than through AddDocumentRequest, because
    // a refused result must become an error reply instead of a result.
    const std::pair<const char *, Edit> edits[] = {{"textDocument/rename", &TQVXLspAnalysis::Rename},
                                                   {"textDocument/prepareRename", &TQVXLspAnalysis::PrepareRename}};
    for (const auto &entry : edits) {
        const Edit edit = entry.second;
        AddRequest(QString::fromLatin1(entry.first), [this, features, edit](const QJsonObject &params) {
            OpenDocument *open = Find(params);
            if (!open)
                return TQVXLspReply::Error(LspError::InvalidParams,
                                           QStringLiteral("the document \"%1\" is not open").arg(UriOf(params)));
            const TQVXLspDocument &document = open->Document;
            const TQVXResult<QJsonValue> result =
                (features(document).*edit)(ParamsToUtf16(document, params, m_encoding));
            // A refusal becomes a RequestFailed error that carries the analysis's message, which
            // the client shows.
            if (!result) return TQVXLspReply::Error(LspError::RequestFailed, QString::fromStdString(result.error()));
            return TQVXLspReply{ResultFromUtf16(document, *result, m_encoding)};
        });
    }
}

// Log lines go to standard error, apart from the messages the client reads through m_send.
void TQVXLspServer::Warn(const QString &text) const { std::cerr << "quivex lsp: " << text.toStdString() << std::endl; }

// Takes the next bytes of the stream, in pieces of any size, and handles every complete message
// those bytes finish.
void TQVXLspServer::Receive(QByteArrayView bytes) {
    // After exit, or after the end of input, nothing more is read.
    if (m_finished) return;
    m_reader.Append(bytes);
    std::vector<QByteArray> bodies;
    // All complete frames are drained first; a frame with a warning carries no body and is only
    // logged.
    while (auto frame = m_reader.Next()) {
        if (frame->Warning.isEmpty())
            bodies.push_back(std::move(frame->Body));
        else
            Warn(frame->Warning);
    }
    // A cancellation reaches the requests that came with it and still wait for their turn.
    QSet<QString> cancelled;
    // Cancellations are collected before any message is handled, so one that arrives in the same
    // read as its request, even after it, still cancels it. The byte search spares every other
    // body from being parsed twice.
    for (const QByteArray &body : bodies) {
        if (!body.contains("$/cancelRequest")) continue;
        const QJsonObject message = QJsonDocument::fromJson(body).object();
        if (message.value(QLatin1String("method")).toString() == QLatin1String("$/cancelRequest"))
            cancelled.insert(Key(message.value(QLatin1String("params")).toObject().value(QLatin1String("id"))));
    }
    for (const QByteArray &body : bodies) {
        // Handling exit finishes the server, and the rest of the bodies from this read are then
        // dropped.
        if (m_finished) return;
        Handle(body, cancelled);
    }
}

// The client closed the stream; the exit code is 0 only after shutdown, as it is for exit.
void TQVXLspServer::EndOfInput() {
    if (m_finished) return;
    if (m_reader.HoldsPartialMessage()) Warn(QStringLiteral("the client closed the connection inside a message"));
    if (!m_shutdown) Warn(QStringLiteral("the client closed the connection without shutdown"));
    Finish(m_shutdown ? 0 : 1);
}

// Stops all work. Queued analyses are dropped and the debounce timers stopped, so none starts; an
// analysis already running still posts its result, which Analysed ignores once m_finished is set.
// Finished gives the owner the exit code.
void TQVXLspServer::Finish(int exitCode) {
    m_finished = true;
    m_analyses.clear();
    for (auto &[uri, open] : m_documents)
        open->Debounce.stop();
    emit Finished(exitCode);
}

// Parses one body. A body that is not JSON gets ParseError, and one that is not an object, such as
// a batch array, gets InvalidRequest; both replies carry a null id because no id could be read.
void TQVXLspServer::Handle(const QByteArray &body, const QSet<QString> &cancelled) {
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError) {
        Respond(
            QJsonValue::Null,
            TQVXLspReply::Error(
                LspError::ParseError,
                QStringLiteral("the message is not JSON: %1 at byte %2").arg(error.errorString()).arg(error.offset)));
        return;
    }
    if (!json.isObject()) {
        Respond(QJsonValue::Null,
                TQVXLspReply::Error(LspError::InvalidRequest, QStringLiteral("a message is one JSON object")));
        return;
    }
    Dispatch(json.object(), cancelled);
}

// Sorts a message into a reply from the client, a malformed message, a notification or a request,
// checked in that order.
void TQVXLspServer::Dispatch(const QJsonObject &message, const QSet<QString> &cancelled) {
    // hasId is true even for "id": null, which then fails validId and gets InvalidRequest.
    const bool hasId = message.contains(QLatin1String("id"));
    const QJsonValue id = message.value(QLatin1String("id"));
    const bool validId = id.isString() || id.isDouble();
    const QJsonValue method = message.value(QLatin1String("method"));
    const QJsonValue params = message.value(QLatin1String("params"));
    // The server sends no requests, so an answer from the client has nothing to go to. Params of null are
    // taken for none, as some clients send them.
    if (!method.isString() && hasId &&
        (message.contains(QLatin1String("result")) || message.contains(QLatin1String("error"))))
        return;
    // Params given as an array pass this check but become an empty object below, as toObject gives
    // for any value that is not an object.
    if (message.value(QLatin1String("jsonrpc")).toString() != QLatin1String("2.0") || !method.isString() ||
        (hasId && !validId) || (!params.isUndefined() && !params.isNull() && !params.isObject() && !params.isArray())) {
        // The error echoes the id only when it is a valid one.
        Respond(validId ? id : QJsonValue::Null,
                TQVXLspReply::Error(LspError::InvalidRequest,
                                    QStringLiteral("not a request: it needs \"jsonrpc\": \"2.0\", a method, an "
                                                   "id that is a number or a string, and params that are an object")));
        return;
    }
    const QString name = method.toString();
    const QJsonObject paramsObject = params.toObject();
    if (!hasId) {
        // exit is acted on in any state, before initialize too; without an earlier shutdown it
        // gives exit code 1.
        if (name == QLatin1String("exit")) {
            Finish(m_shutdown ? 0 : 1);
            return;
        }
        // Notifications before initialize are dropped; unknown ones are optional by the protocol.
        if (!m_initialized || m_shutdown) return;
        if (const auto it = m_notifications.find(name); it != m_notifications.end()) it->second(paramsObject);
        return;
    }
    // A request cancelled in the same read is answered with RequestCancelled without running.
    if (cancelled.contains(Key(id))) {
        Respond(id, TQVXLspReply::Error(LspError::RequestCancelled, QStringLiteral("the request was cancelled")));
        return;
    }
    // After shutdown every request is refused, a second shutdown included.
    if (m_shutdown) {
        Respond(id, TQVXLspReply::Error(LspError::InvalidRequest, QStringLiteral("the server is shutting down")));
        return;
    }
    // Only initialize may come before initialize; a second initialize is refused by Initialize
    // itself.
    if (!m_initialized && name != QLatin1String("initialize")) {
        Respond(id, TQVXLspReply::Error(LspError::ServerNotInitialized, QStringLiteral("initialize comes first")));
        return;
    }
    const auto it = m_requests.find(name);
    if (it == m_requests.end()) {
        Respond(id, TQVXLspReply::Error(LspError::MethodNotFound, QStringLiteral("unknown method \"%1\"").arg(name)));
        return;
    }
    TQVXLspReply reply;
    // A handler that throws a std::exception still has its request answered, with InternalError
    // and the exception's text.
    try {
        reply = it->second(paramsObject);
    } catch (const std::exception &e) {
        reply = TQVXLspReply::Error(InternalError, QString::fromUtf8(e.what()));
    }
    Respond(id, reply);
}

void TQVXLspServer::Respond(const QJsonValue &id, const TQVXLspReply &reply) {
    QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")}, {QStringLiteral("id"), id}};
    // A nonzero ErrorCode makes the reply an error; otherwise Result is sent, even when it is
    // null.
    if (reply.ErrorCode)
        message.insert(QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), reply.ErrorCode},
                                                            {QStringLiteral("message"), reply.ErrorMessage}});
    else
        message.insert(QStringLiteral("result"), reply.Result);
    m_send(FrameMessage(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

void TQVXLspServer::Notify(const QString &method, const QJsonObject &params) {
    const QJsonObject message{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                              {QStringLiteral("method"), method},
                              {QStringLiteral("params"), params}};
    m_send(FrameMessage(QJsonDocument(message).toJson(QJsonDocument::Compact)));
}

// Answers the first initialize only. The position encoding is UTF-8 only when the client lists
// "utf-8" among its positionEncodings; any other list, or none, keeps UTF-16, which the protocol
// requires every client to accept.
TQVXLspReply TQVXLspServer::Initialize(const QJsonObject &params) {
    if (m_initialized)
        return TQVXLspReply::Error(LspError::InvalidRequest, QStringLiteral("initialize was received before"));
    const QJsonArray encodings = params.value(QLatin1String("capabilities"))
                                     .toObject()
                                     .value(QLatin1String("general"))
                                     .toObject()
                                     .value(QLatin1String("positionEncodings"))
                                     .toArray();
    m_encoding = encodings.contains(QStringLiteral("utf-8")) ? TQVXPositionEncoding::Utf8 : TQVXPositionEncoding::Utf16;
    LoadLocale(params.value(QLatin1String("locale")).toString());
    // From here on Dispatch accepts the client's other requests and notifications.
    m_initialized = true;

    // A change value of 2 asks for incremental changes with ranges, which DidChange applies in
    // order; saves are announced without their text.
    const QJsonObject capabilities{
        {QStringLiteral("positionEncoding"),
         m_encoding == TQVXPositionEncoding::Utf8 ? QStringLiteral("utf-8") : QStringLiteral("utf-16")},
        {QStringLiteral("textDocumentSync"),
         QJsonObject{{QStringLiteral("openClose"), true},
                     {QStringLiteral("change"), 2},
                     {QStringLiteral("save"), QJsonObject{{QStringLiteral("includeText"), false}}}}},
        {QStringLiteral("codeActionProvider"),
         QJsonObject{{QStringLiteral("codeActionKinds"), QJsonArray{QStringLiteral("quickfix")}}}},
        {QStringLiteral("hoverProvider"), true},
        {QStringLiteral("definitionProvider"), true},
        {QStringLiteral("referencesProvider"), true},
        {QStringLiteral("documentHighlightProvider"), true},
        {QStringLiteral("documentSymbolProvider"), true},
        {QStringLiteral("foldingRangeProvider"), true},
        {QStringLiteral("renameProvider"), QJsonObject{{QStringLiteral("prepareProvider"), true}}},
        {QStringLiteral("completionProvider"),
         QJsonObject{
             {QStringLiteral("triggerCharacters"), QJsonArray::fromStringList(TQVXLspAnalysis::CompletionTriggers())}}},
        {QStringLiteral("signatureHelpProvider"),
         QJsonObject{
             {QStringLiteral("triggerCharacters"), QJsonArray::fromStringList(TQVXLspAnalysis::SignatureTriggers())}}},
    };
    return {QJsonObject{{QStringLiteral("capabilities"), capabilities},
                        {QStringLiteral("serverInfo"), QJsonObject{{QStringLiteral("name"), QStringLiteral("quivex")},
                                                                   {QStringLiteral("version"), ProductVersion()}}}}};
}

// Loads the message table and the command catalogue for the client's locale, replacing those
// loaded before.
void TQVXLspServer::LoadLocale(const QString &locale) {
    // The client names a language tag ("de", "de-AT"); the delivered files are named after the language.
    m_locale = locale;
    const QString language = TQVXLspLanguages::LanguageOfLocale(locale);
    // The reset comes before the load, so a locale whose file cannot be loaded works with the
    // table as Reset leaves it.
    Messages().Reset();
    // English is the built-in table; only another language has a file to load.
    if (language != QLatin1String("english")) {
        TQVXLanguageFile file;
        if (file.LoadFromFile(QDir(m_appDir).filePath(QStringLiteral("Language/Quivex.%1.lng").arg(language))))
            Messages().Load(file);
        else
            Warn(QStringLiteral("no language file for the locale \"%1\" in %2").arg(locale, m_appDir));
    }
    // The command set comes from CommandSetForLanguage for the same language; an empty catalogue
    // only draws a warning, and the features then have no commands to offer.
    m_catalogue.Clear();
    m_catalogue.LoadFromPath(
        QFile::encodeName(CommandSetForLanguage(StandardCommandFile(m_appDir), m_appDir, language)).toStdString());
    if (m_catalogue.Count() == 0) Warn(QStringLiteral("no command set found in %1").arg(m_appDir));
}

// The open document that the request names by textDocument.uri, or null.
TQVXLspServer::OpenDocument *TQVXLspServer::Find(const QJsonObject &params) {
    const auto it = m_documents.find(UriOf(params));
    return it == m_documents.end() ? nullptr : it->second.get();
}

// Registers a newly opened document and schedules its first analysis. A missing version reads as
// 0. Opening a uri that is already open replaces its entry, and its earlier timer with it.
void TQVXLspServer::DidOpen(const QJsonObject &params) {
    const QJsonObject item = params.value(QLatin1String("textDocument")).toObject();
    const QString uri = item.value(QLatin1String("uri")).toString();
    if (uri.isEmpty() || !item.value(QLatin1String("text")).isString()) {
        Warn(QStringLiteral("didOpen without a document's uri and text"));
        return;
    }
    auto open = std::make_unique<OpenDocument>(TQVXLspDocument(uri, item.value(QLatin1String("version")).toInt(),
                                                               item.value(QLatin1String("text")).toString()));
    open->Debounce.setSingleShot(true);
    // The timer passes the uri, not a pointer, and StartAnalysis looks the document up again each
    // time.
    connect(&open->Debounce, &QTimer::timeout, this, [this, uri] { StartAnalysis(uri); });
    // The reference is taken before the move; the object does not move, because only the
    // unique_ptr goes into the map.
    OpenDocument &document = *open;
    m_documents[uri] = std::move(open);
    Changed(document);
}

// Applies the client's changes in the order given. Each range is placed in the text as the changes
// before it left it, which is why the offsets are computed inside the loop.
void TQVXLspServer::DidChange(const QJsonObject &params) {
    OpenDocument *open = Find(params);
    if (!open) {
        Warn(QStringLiteral("didChange of \"%1\", which is not open").arg(UriOf(params)));
        return;
    }
    TQVXLspDocument &document = open->Document;
    // When the message has no version, the document keeps its current one.
    const int version = params.value(QLatin1String("textDocument"))
                            .toObject()
                            .value(QLatin1String("version"))
                            .toInt(document.Version());
    for (const QJsonValue &change : params.value(QLatin1String("contentChanges")).toArray()) {
        const QJsonObject c = change.toObject();
        const QString text = c.value(QLatin1String("text")).toString();
        const QJsonObject range = c.value(QLatin1String("range")).toObject();
        // A change that cannot be placed is left out rather than taken for the whole text, which it would wipe.
        if (!c.value(QLatin1String("text")).isString() ||
            (c.contains(QLatin1String("range")) &&
             !(range.value(QLatin1String("start")).isObject() && range.value(QLatin1String("end")).isObject()))) {
            Warn(QStringLiteral("a change of \"%1\" without text or with a broken range is left out")
                     .arg(UriOf(params)));
            continue;
        }
        // A change without a range is the whole new text.
        if (!c.contains(QLatin1String("range"))) {
            document.SetText(version, text);
        } else {
            // The positions are in the client's encoding, m_encoding, and become offsets into the
            // document's text.
            const qsizetype from = document.Offset(range.value(QLatin1String("start")).toObject(), m_encoding);
            const qsizetype to = document.Offset(range.value(QLatin1String("end")).toObject(), m_encoding);
            document.Replace(version, from, to, text);
        }
    }
    // The version is the client's, even where none of its changes could be placed.
    document.SetVersion(version);
    Changed(*open);
}

void TQVXLspServer::DidClose(const QJsonObject &params) {
    const auto it = m_documents.find(UriOf(params));
    // Closing a document that is not open does nothing.
    if (it == m_documents.end()) return;
    m_documents.erase(it);
    m_features.Forget(UriOf(params));
    // An empty list clears the client's diagnostics of the closed document.
    Notify(QStringLiteral("textDocument/publishDiagnostics"),
           {{QStringLiteral("uri"), UriOf(params)}, {QStringLiteral("diagnostics"), QJsonArray()}});
    // A closed long script leaves no pages behind.
    ReturnFreeHeapToSystem();
}

// Schedules an analysis after a change. With a debounce of 300 ms, a change at 1000 after none
// starts the timer at 0 and is analysed at once. A change at 1100, only 100 ms later, restarts the
// timer at 300, and each further quick change restarts it again, so the analysis runs 300 ms after
// the last of them.
void TQVXLspServer::Changed(OpenDocument &document) {
    const qint64 now = m_clock.elapsed();
    // A change alone is analysed at once; one of a quick series waits for the series to end.
    const bool alone = document.LastChange < 0 || now - document.LastChange >= m_debounce;
    document.LastChange = now;
    document.Debounce.start(alone ? 0 : m_debounce);
}

// Starts the background analysis of a document's current text, or, while one is still running for
// it, marks the document to be analysed again.
void TQVXLspServer::StartAnalysis(const QString &uri) {
    const auto it = m_documents.find(uri);
    if (it == m_documents.end() || m_finished) return;
    OpenDocument &document = *it->second;
    if (document.Analysing) {
        document.Rerun = true;
        return;
    }
    document.Analysing = true;
    // The text and version are copied here on the main thread; the task gets its own copies and
    // touches no OpenDocument.
    const QString text = document.Document.Text();
    const int version = document.Document.Version();
    // Runs on the analysis thread: it reads only its own copy of the text.
    m_analyses.start([this, uri, text, version] {
        const QByteArray bytes = text.toUtf8();
        std::vector<TQVXDiagnostic> problems = AnalyzeScript(std::string_view(bytes.constData(), bytes.size()));
        // The result comes back by a queued call on this object's thread, where all document state
        // is kept.
        QMetaObject::invokeMethod(
            this,
            [this, uri, version, problems = std::move(problems)]() mutable {
                Analysed(uri, version, std::move(problems));
            },
            Qt::QueuedConnection);
    });
}

// Takes the problems of one analysis on the main thread. A result for an older version than the
// document now has is dropped unpublished, since its positions were found in a different text.
void TQVXLspServer::Analysed(const QString &uri, int version, std::vector<TQVXDiagnostic> problems) {
    const auto it = m_documents.find(uri);
    if (it == m_documents.end() || m_finished) return;
    OpenDocument &document = *it->second;
    document.Analysing = false;
    if (version == document.Document.Version()) {
        document.Problems = std::move(problems);
        document.AnalysedVersion = version;
        document.HasProblems = true;
        Publish(document);
    }
    // A change that arrived during the analysis set Rerun. If that change's debounce timer is
    // still waiting, the timer will start the next analysis itself, so the analysis is not started
    // twice.
    if (document.Rerun) {
        document.Rerun = false;
        if (!document.Debounce.isActive()) StartAnalysis(uri);
    }
}

// Gives the problems of the current version. When there is no result yet, or it is for an older
// version, the text is analysed here, synchronously, and the result is kept for later calls.
const std::vector<TQVXDiagnostic> &TQVXLspServer::Problems(OpenDocument &document) {
    // A request between a change and its analysis gets the problems of the text as it is now.
    if (!document.HasProblems || document.AnalysedVersion != document.Document.Version()) {
        const QByteArray bytes = document.Document.Text().toUtf8();
        document.Problems = AnalyzeScript(std::string_view(bytes.constData(), bytes.size()));
        document.AnalysedVersion = document.Document.Version();
        document.HasProblems = true;
    }
    return document.Problems;
}

void TQVXLspServer::AppendDiagnostic(QByteArray &out, const TQVXLspDocument &document,
                                     const TQVXDiagnostic &problem) const {
    // The problem's line and column count UTF-8 bytes; OffsetOfUtf8 turns them into offsets into
    // the text, and AppendRange turns those into positions in the client's encoding.
    const qsizetype from = document.OffsetOfUtf8(problem.Line, problem.Column);
    const qsizetype to = document.OffsetOfUtf8(problem.Line, problem.Column + problem.Length, true);
    out += "{\"range\":";
    AppendRange(out, document, from, to);
    out += ",\"severity\":";
    // In the protocol 1 is Error and 2 Warning; any other severity is sent as a warning.
    out += problem.Severity == TQVXSeverity::Error ? '1' : '2';
    out += ",\"code\":\"";
    out += DiagnosticCodeName(problem.Code);
    out += "\",\"source\":\"quivex\",\"message\":";
    AppendJsonString(out, DiagnosticMessage(problem, true));
    if (problem.Code == TQVXDiagnosticCode::DuplicateLabel && problem.Args.size() >= 2) {
        // The message names the line of the first definition; the client gets its place.
        const int line = std::atoi(problem.Args[1].c_str()) - 1;
        const QStringView text = document.Line(line);
        const QString label = QString::fromUtf8(problem.Args[0]);
        const qsizetype at = text.indexOf(QLatin1Char(':'));
        const qsizetype start = document.Offset(line, 0, TQVXPositionEncoding::Utf16);
        // The label's range starts at the first colon of that line and spans the colon and the
        // label's name, cut at the line's end; a line without a colon is marked whole. For "
        // :loop" and the label "loop", the colon is at 2, so the range runs from 2 to min(2 + 1 +
        // 4, 7) = 7.
        const qsizetype labelFrom = at < 0 ? start : start + at;
        const qsizetype labelTo =
            at < 0 ? start + text.size() : std::min(labelFrom + 1 + label.size(), start + text.size());
        out += ",\"relatedInformation\":[{\"location\":{\"uri\":";
        AppendJsonString(out, document.Uri());
        out += ",\"range\":";
        AppendRange(out, document, labelFrom, labelTo);
        out += "},\"message\":";
        AppendJsonString(out, Msg(TQVXMsg::Msg_DiagDuplicateLabelFirst).arg(label));
        out += "}]";
    }
    out += '}';
}

// Writes a range from two offsets into the text. The end is never placed before the start, so a
// negative length gives an empty range at from.
void TQVXLspServer::AppendRange(QByteArray &out, const TQVXLspDocument &document, qsizetype from, qsizetype to) const {
    const auto position = [&](qsizetype offset) {
        const TQVXLspPosition p = document.PositionOf(offset, m_encoding);
        out += "{\"line\":";
        AppendNumber(out, p.Line);
        out += ",\"character\":";
        AppendNumber(out, p.Character);
        out += '}';
    };
    out += "{\"start\":";
    position(from);
    out += ",\"end\":";
    position(std::max(from, to));
    out += '}';
}

// Publishes the problems of the analysed version together with the document's version, so the
// client can match them to its text.
void TQVXLspServer::Publish(const OpenDocument &document) {
    // Written as text: a long script has tens of thousands of problems, too many for JSON objects.
    QByteArray message = "{\"jsonrpc\":\"2.0\",\"method\":\"textDocument/publishDiagnostics\",\"params\":{\"uri\":";
    AppendJsonString(message, document.Document.Uri());
    message += ",\"version\":";
    AppendNumber(message, document.Document.Version());
    message += ",\"diagnostics\":[";
    // About 256 bytes are reserved for each diagnostic up front, so the buffer seldom has to grow
    // while the list is written.
    message.reserve(message.size() + static_cast<qsizetype>(document.Problems.size()) * 256);
    for (std::size_t i = 0; i < document.Problems.size(); ++i) {
        if (i) message += ',';
        AppendDiagnostic(message, document.Document, document.Problems[i]);
    }
    message += "]}}";
    m_send(FrameMessage(message));
}

// Offers one quick fix for each problem that has a fix and that the requested range meets.
TQVXLspReply TQVXLspServer::CodeActions(OpenDocument &open, const QJsonObject &params) {
    const TQVXLspDocument &document = open.Document;
    const QJsonArray only = params.value(QLatin1String("context")).toObject().value(QLatin1String("only")).toArray();
    // Quick fixes are wanted when the client names no kinds, or names "quickfix" or the empty
    // kind.
    bool quickFixes = only.isEmpty();
    for (const QJsonValue &kind : only)
        quickFixes = quickFixes || kind.toString() == QLatin1String("quickfix") || kind.toString() == QLatin1String("");
    QJsonArray actions;
    if (!quickFixes) return {actions};
    const QJsonObject range = params.value(QLatin1String("range")).toObject();
    // The params came through ParamsToUtf16, so their positions are read as UTF-16 here, while the
    // edits go back in m_encoding through LspRange.
    const qsizetype from = document.Offset(range.value(QLatin1String("start")).toObject(), TQVXPositionEncoding::Utf16);
    const qsizetype to = document.Offset(range.value(QLatin1String("end")).toObject(), TQVXPositionEncoding::Utf16);
    for (const TQVXDiagnostic &problem : Problems(open)) {
        if (problem.Fix.empty()) continue;
        const qsizetype begin = document.OffsetOfUtf8(problem.Line, problem.Column);
        const qsizetype end = document.OffsetOfUtf8(problem.Line, problem.Column + problem.Length, true);
        // The problems the selection touches, or the one the cursor stands in or at.
        if (end < from || begin > to) continue;
        QJsonArray edits;
        for (const TQVXEdit &edit : problem.Fix) {
            const qsizetype editFrom = document.OffsetOfUtf8(edit.Line, edit.Column);
            const qsizetype editTo = document.OffsetOfUtf8(edit.Line, edit.Column + edit.Length, true);
            edits.append(QJsonObject{{QStringLiteral("range"), LspRange(document, editFrom, editTo, m_encoding)},
                                     {QStringLiteral("newText"), QString::fromUtf8(edit.Text)}});
        }
        // The diagnostic is written as for Publish and parsed back, so the action carries the same
        // range, code and message that the client received.
        QByteArray text;
        AppendDiagnostic(text, document, problem);
        const QJsonObject diagnostic = QJsonDocument::fromJson(text).object();
        // The title wraps the diagnostic's message in the fix text; isPreferred is true only for a
        // fix marked SafeFix.
        actions.append(QJsonObject{
            {QStringLiteral("title"),
             Msg(TQVXMsg::Msg_DiagFixAction).arg(diagnostic.value(QLatin1String("message")).toString())},
            {QStringLiteral("kind"), QStringLiteral("quickfix")},
            {QStringLiteral("diagnostics"), QJsonArray{diagnostic}},
            {QStringLiteral("isPreferred"), problem.SafeFix},
            {QStringLiteral("edit"), QJsonObject{{QStringLiteral("changes"), QJsonObject{{document.Uri(), edits}}}}}});
    }
    return {actions};
}
