#pragma once
// The language server: JSON-RPC requests and notifications from the client,
// the open documents and their diagnostics. It reads bytes and writes framed
// messages through a callback, so it runs on standard input and output as well
// as on buffers in tests.

#include "catalogue/commandlist.h"
#include "diagnostics/diagnostics.h"
#include "lsp/lspdocument.h"
#include "lsp/lspfeatures.h"
#include "lsp/lspframing.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// JSON-RPC and protocol error codes.
namespace LspError {
inline constexpr int ParseError = -32700;
inline constexpr int InvalidRequest = -32600;
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;
inline constexpr int ServerNotInitialized = -32002;
inline constexpr int RequestCancelled = -32800;
inline constexpr int RequestFailed = -32803;
} // namespace LspError

// What a request handler answers: a result, or an error code with its message.
struct TQVXLspReply {
    QJsonValue Result;
    int ErrorCode = 0;
    QString ErrorMessage;

    static TQVXLspReply Error(int code, QString message) { return {QJsonValue::Null, code, std::move(message)}; }
};

class TQVXLspServer : public QObject {
    Q_OBJECT

  public:
    using Send = std::function<void(const QByteArray &framed)>;
    using RequestHandler = std::function<TQVXLspReply(const QJsonObject &params)>;
    using NotificationHandler = std::function<void(const QJsonObject &params)>;
    // A request about one open document: params with UTF-16 positions in, a result with UTF-16 ranges out.
    using DocumentHandler = std::function<QJsonValue(const TQVXLspDocument &document, const QJsonObject &params)>;

    // appDir holds the "Language" folder with the command sets and language files.
    TQVXLspServer(QString appDir, Send send, QObject *parent = nullptr);
    ~TQVXLspServer() override;

    // Bytes from the client, in any pieces.
    void Receive(QByteArrayView bytes);
    // The client closed its end: the server finishes as after "exit".
    void EndOfInput();

    // The milliseconds after a change that the diagnostics wait for the next one; an isolated change is
    // analysed at once.
    void SetDebounce(int milliseconds) { m_debounce = milliseconds; }

  signals:
    // The server is done, with the exit code the process ends with.
    void Finished(int exitCode);

  private:
    struct OpenDocument;

    void RegisterMethods();
    void AddRequest(const QString &method, RequestHandler handler);
    void AddNotification(const QString &method, NotificationHandler handler);
    void AddDocumentRequest(const QString &method, DocumentHandler handler);
    void AddFeatureRequests();

    void Handle(const QByteArray &body, const QSet<QString> &cancelled);
    void Dispatch(const QJsonObject &message, const QSet<QString> &cancelled);
    void Respond(const QJsonValue &id, const TQVXLspReply &reply);
    void Notify(const QString &method, const QJsonObject &params);
    void Warn(const QString &text) const;
    void Finish(int exitCode);

    TQVXLspReply Initialize(const QJsonObject &params);
    void LoadLocale(const QString &locale);
    void DidOpen(const QJsonObject &params);
    void DidChange(const QJsonObject &params);
    void DidClose(const QJsonObject &params);
    TQVXLspReply CodeActions(OpenDocument &open, const QJsonObject &params);

    OpenDocument *Find(const QJsonObject &params);
    void Changed(OpenDocument &document);
    void StartAnalysis(const QString &uri);
    void Analysed(const QString &uri, int version, std::vector<TQVXDiagnostic> problems);
    const std::vector<TQVXDiagnostic> &Problems(OpenDocument &document);
    void AppendDiagnostic(QByteArray &out, const TQVXLspDocument &document, const TQVXDiagnostic &problem) const;
    void AppendRange(QByteArray &out, const TQVXLspDocument &document, qsizetype from, qsizetype to) const;
    void Publish(const OpenDocument &document);

    QString m_appDir;
    Send m_send;
    TQVXMessageReader m_reader;
    std::map<QString, RequestHandler> m_requests;
    std::map<QString, NotificationHandler> m_notifications;
    std::map<QString, std::unique_ptr<OpenDocument>> m_documents;
    TQVXPositionEncoding m_encoding = TQVXPositionEncoding::Utf16;
    // The command catalogue in the client's language, for the language features.
    TQVXCommandList m_catalogue;
    QString m_locale;
    TQVXLspFeatureCache m_features;
    bool m_initialized = false;
    bool m_shutdown = false;
    bool m_finished = false;
    int m_debounce = 100;
    QElapsedTimer m_clock;
    // One analysis at a time, off the thread that reads, so a long script never holds up the next message.
    QThreadPool m_analyses;
};
