/*
 * Builds bug report text and sends mail over SMTP with libcurl on a worker thread. Send copies the
 * mail into plain std types, creates a Job holding the multi handle, and starts a thread that
 * drives the transfer. The thread posts progress back to the sender's thread through queued calls,
 * and finally posts Done, which drops the job and emits Finished. Cancel and the destructor call
 * Job::Stop, which sets the flag that the loop and the progress callback check and wakes the poll.
 * At most one job exists at a time, and Running reports whether it does.
 */
#include "online/bugreport.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QRegularExpression>
#include <QUuid>

#include <curl/curl.h>

#ifdef _WIN32
#include <winsock2.h>
#else
#include <sys/socket.h>
#endif

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

const QString CrLf = QStringLiteral("\r\n");

#ifdef _WIN32
// The platform's value for shutting a socket in both directions.
constexpr int ShutBoth = SD_BOTH;
#else
constexpr int ShutBoth = SHUT_RDWR;
#endif

// Turns every kind of line end into CRLF. CRLF and lone CR first become LF, so the last step
// cannot double them: "a\rb\r\nc" gives "a\r\nb\r\nc".
QString WithCrLf(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text.replace(QLatin1Char('\n'), CrLf);
}

// What the worker thread needs, copied out of the Qt types before it starts.
struct Prepared {
    std::string Url, From, To;
    std::vector<std::string> Headers;
    QByteArray Body;
    std::vector<std::string> Attachments;
};

} // namespace

// Layout: a title line, the sender made single-line, the problem text, a line of 51 dashes, then
// the detail sections, all with CRLF line ends.
QString BugReportBody(const TQVXBugReport &report) {
    return QStringLiteral("QUIVEX BUG REPORT") + CrLf + QStringLiteral("from ") + HeaderSafe(report.Address) + CrLf +
           WithCrLf(report.Problem) + QStringLiteral("\r\n\r\n\r\n") + QString(51, QLatin1Char('-')) +
           QStringLiteral("\r\nDETAILS\r\n") + WithCrLf(report.Details) + QStringLiteral("\r\nActive file:\r\n") +
           WithCrLf(report.ActiveFile) + QStringLiteral("\r\nBat parser data:\r\n") + WithCrLf(report.ParserData);
}

// Needs a dot-separated local part from the allowed set, one '@', and dot-separated labels of
// letters, digits and hyphens. An empty string does not match.
bool IsMailAddress(const QString &address) {
    static const QRegularExpression pattern(QStringLiteral(R"(^[!#-'*+\-/-9=?A-Z^-~]+(\.[!#-'*+\-/-9=?A-Z^-~]+)*)"
                                                           R"(@[A-Za-z0-9\-]+(\.[A-Za-z0-9\-]+)*$)"));
    return pattern.match(address).hasMatch();
}

// Control characters, DEL, NEL and the Unicode line and paragraph separators become blanks, so the
// text cannot end a header line or start a new one.
QString HeaderSafe(const QString &text) {
    QString line = text;
    for (QChar &c : line) {
        const char16_t u = c.unicode();
        if (u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029) c = QLatin1Char(' ');
    }
    return line;
}

QByteArray EncodeHeaderText(const QString &text) {
    const QString line = HeaderSafe(text);
    const bool plain = std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.unicode() < 0x7f; });
    // Text made only of characters below 0x7f goes out as it is.
    if (plain) return line.toLatin1();
    // Encoded words of at most 75 characters, each holding whole characters.
    QList<QByteArray> words;
    QByteArray chunk;
    const auto flush = [&] {
        if (!chunk.isEmpty()) words << "=?UTF-8?B?" + chunk.toBase64() + "?=";
        chunk.clear();
    };
    for (qsizetype i = 0; i < line.size();) {
        const qsizetype n = line.at(i).isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
        const QByteArray bytes = line.mid(i, n).toUtf8();
        // A word holds at most 45 UTF-8 bytes: base64 turns 45 bytes into 60 characters, and
        // "=?UTF-8?B?" plus "?=" add 12, which makes 72. A surrogate pair is taken as one step, so
        // its bytes never split across words.
        if (chunk.size() + bytes.size() > 45) flush();
        chunk += bytes;
        i += n;
    }
    flush();
    return words.join(' ');
}

QString MailPreview(const TQVXMail &mail) {
    QStringList lines{QStringLiteral("From: ") + HeaderSafe(mail.From), QStringLiteral("To: ") + HeaderSafe(mail.To)};
    if (IsMailAddress(mail.ReplyTo)) lines << QStringLiteral("Reply-To: ") + mail.ReplyTo;
    lines << QStringLiteral("Subject: ") + HeaderSafe(mail.Subject);
    for (const QString &file : mail.Attachments)
        lines << QStringLiteral("Attachment: %1 (%2 KB)")
                     .arg(QFileInfo(file).fileName())
                     .arg((QFileInfo(file).size() + 1023) / 1024);
    return lines.join(CrLf) + CrLf + CrLf + mail.Body;
}

struct TQVXMailSender::Job {
    std::atomic<bool> Cancelled{false};
    // Made here, cleaned up by the worker (which may talk to the server while it does); the mutex
    // keeps a wake-up from meeting a cleaned-up handle.
    std::mutex Lock;
    // The worker sets this to null under Lock when it cleans up, so Stop wakes only a live handle.
    CURLM *Multi = nullptr;
    // The Job destructor joins this thread, so dropping the last owner waits for the worker to
    // end.
    std::thread Thread;
    // The connection's socket, so that a cancelled sending can end it without saying goodbye.
    curl_socket_t Socket = CURL_SOCKET_BAD;
    // The last progress reported, so that the window hears of changes only.
    curl_off_t Sent = -1, Total = -1;
    TQVXMailSender *Sender = nullptr;

    ~Job() {
        if (Thread.joinable()) Thread.join();
    }
    // Safe to call from the sender's thread at any time. The flag stops the loop and the progress
    // callback, and the wake-up cuts short a poll that could otherwise last a second.
    void Stop() {
        Cancelled = true;
        const std::lock_guard<std::mutex> lock(Lock);
        if (Multi) curl_multi_wakeup(Multi);
    }
};

namespace {

// Called for each socket curl opens. The socket is recorded so that a cancelled sending can shut
// it down.
int OnSocket(void *data, curl_socket_t socket, curlsocktype) {
    static_cast<TQVXMailSender::Job *>(data)->Socket = socket;
    return CURL_SOCKOPT_OK;
}

// curl passes the download pair first, and only the upload pair is used. Returning 1 makes curl
// end with CURLE_ABORTED_BY_CALLBACK. Because Sent and Total start at -1, the first call always
// reports.
int OnProgress(void *data, curl_off_t, curl_off_t, curl_off_t total, curl_off_t sent) {
    auto *job = static_cast<TQVXMailSender::Job *>(data);
    if (job->Cancelled) return 1;
    if (sent != job->Sent || total != job->Total) {
        job->Sent = sent;
        job->Total = total;
        TQVXMailSender *sender = job->Sender;
        QMetaObject::invokeMethod(
            sender, [sender, sent, total] { emit sender->Progress(sent, total); }, Qt::QueuedConnection);
    }
    return 0;
}

} // namespace

TQVXMailSender::TQVXMailSender(QObject *parent) : QObject(parent) {
    static std::once_flag once;
    // The global curl setup runs once per process, before this sender makes any handle.
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

TQVXMailSender::~TQVXMailSender() {
    // Stopping first means the join below does not wait for the transfer to finish on its own.
    if (m_job) m_job->Stop();
    m_job.reset(); // joins the thread
}

bool TQVXMailSender::Running() const { return m_job != nullptr; }

void TQVXMailSender::Cancel() {
    if (m_job) m_job->Stop();
}

// Runs on the sender's thread once the worker posts it. The job is dropped before Finished, so
// Running is already false and a slot may call Send again.
void TQVXMailSender::Done(TQVXMailResult result, const QString &reason) {
    m_job.reset();
    emit Finished(result, reason);
}

bool TQVXMailSender::Send(const TQVXMail &mail, int connectTimeoutMs) {
    // A second call while a job exists fails and changes nothing.
    if (m_job) return false;
    Prepared p;
    p.Url = mail.Server.toStdString();
    p.From = "<" + HeaderSafe(mail.From).toStdString() + ">";
    p.To = "<" + HeaderSafe(mail.To).toStdString() + ">";
    // The C locale keeps day and month names in English whatever the user's locale. The time is
    // UTC, which is why the offset is +0000.
    const QString date =
        QLocale::c().toString(QDateTime::currentDateTimeUtc(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")) +
        QStringLiteral(" +0000");
    // The Message-ID is a fresh UUID at the part of From after its first '@'.
    p.Headers = {"Date: " + date.toStdString(), "From: " + p.From, "To: " + p.To,
                 "Subject: " + EncodeHeaderText(mail.Subject).toStdString(),
                 "Message-ID: <" + QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString() + "@" +
                     HeaderSafe(mail.From.section(QLatin1Char('@'), 1)).toStdString() + ">"};
    if (IsMailAddress(mail.ReplyTo)) p.Headers.push_back("Reply-To: <" + mail.ReplyTo.toStdString() + ">");
    p.Body = WithCrLf(mail.Body).toUtf8();
    for (const QString &file : mail.Attachments)
        p.Attachments.push_back(QFile::encodeName(file).toStdString());

    auto job = std::make_shared<Job>();
    job->Sender = this;
    job->Multi = curl_multi_init();
    // The thread gets the raw Job pointer. The Job outlives the thread because its destructor
    // joins it.
    job->Thread = std::thread([this, job = job.get(), p = std::move(p), connectTimeoutMs] {
        CURL *easy = curl_easy_init();
        char error[CURL_ERROR_SIZE] = {};
        curl_slist *recipients = curl_slist_append(nullptr, p.To.c_str());
        curl_slist *headers = nullptr;
        for (const std::string &h : p.Headers)
            headers = curl_slist_append(headers, h.c_str());
        curl_mime *mime = curl_mime_init(easy);
        curl_mimepart *text = curl_mime_addpart(mime);
        curl_mime_data(text, p.Body.constData(), static_cast<size_t>(p.Body.size()));
        curl_mime_type(text, "text/plain; charset=UTF-8");
        curl_mime_encoder(text, "base64");
        for (const std::string &file : p.Attachments) {
            curl_mimepart *part = curl_mime_addpart(mime);
            curl_mime_filedata(part, file.c_str());
            // Every attachment is typed as image/jpeg and base64-encoded.
            curl_mime_type(part, "image/jpeg");
            curl_mime_encoder(part, "base64");
        }
        curl_easy_setopt(easy, CURLOPT_URL, p.Url.c_str());
        // TLS is used when the server offers it; otherwise the mail goes unencrypted.
        curl_easy_setopt(easy, CURLOPT_USE_SSL, static_cast<long>(CURLUSESSL_TRY));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs));
        // A server that stops answering ends the sending instead of keeping it open for ever.
        curl_easy_setopt(easy, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
        // Less than 1 byte per second for 60 seconds ends the transfer.
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, 60L);
        // No signals are used, as the transfer runs on a worker thread.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        // The connection ends with the mail here, not later in a cleanup that would wait for the server.
        curl_easy_setopt(easy, CURLOPT_FORBID_REUSE, 1L);
        curl_easy_setopt(easy, CURLOPT_MAIL_FROM, p.From.c_str());
        curl_easy_setopt(easy, CURLOPT_MAIL_RCPT, recipients);
        // With a MIME post these are the headers of the mail itself.
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
        curl_easy_setopt(easy, CURLOPT_MIMEPOST, mime);
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, job);
        curl_easy_setopt(easy, CURLOPT_SOCKOPTFUNCTION, &OnSocket);
        curl_easy_setopt(easy, CURLOPT_SOCKOPTDATA, job);

        CURLcode code = CURLE_OK;
        curl_multi_add_handle(job->Multi, easy);
        // Each pass lets curl work, then waits up to a second for activity. Stop's wake-up ends
        // the wait early, and the cancelled flag ends the loop.
        for (int running = 1; running && !job->Cancelled;) {
            if (curl_multi_perform(job->Multi, &running) != CURLM_OK) {
                // A failure of the multi interface is reported as CURLE_FAILED_INIT.
                code = CURLE_FAILED_INIT;
                break;
            }
            if (running) curl_multi_poll(job->Multi, nullptr, 0, 1000, nullptr);
        }
        int queued = 0;
        // Takes the easy handle's final code if the transfer ended. A loop left by cancelling
        // finds none, and code stays CURLE_OK.
        while (const CURLMsg *msg = curl_multi_info_read(job->Multi, &queued))
            if (msg->msg == CURLMSG_DONE) code = msg->data.result;
        // Otherwise curl would send QUIT and wait for the server's answer before it lets go.
        if (job->Cancelled && job->Socket != CURL_SOCKET_BAD) shutdown(job->Socket, ShutBoth);
        // The handle leaves the multi before the multi's cleanup. Multi is nulled under Lock so
        // that a later Stop skips the wake-up.
        curl_multi_remove_handle(job->Multi, easy);
        {
            const std::lock_guard<std::mutex> lock(job->Lock);
            curl_multi_cleanup(std::exchange(job->Multi, nullptr));
        }
        // The mime is freed after the easy handle that uses it, and the lists after both.
        curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(headers);
        curl_slist_free_all(recipients);

        // Cancelling outranks any code, and only CURLE_OK counts as sent.
        const TQVXMailResult result = job->Cancelled || code == CURLE_ABORTED_BY_CALLBACK ? TQVXMailResult::Cancelled
                                      : code == CURLE_OK                                  ? TQVXMailResult::Sent
                                                                                          : TQVXMailResult::Failed;
        // A reason is given only for failures: curl's detailed error buffer if filled, otherwise
        // the generic text for the code.
        const QString reason = result != TQVXMailResult::Failed ? QString()
                               : *error                         ? QString::fromUtf8(error)
                                                                : QString::fromUtf8(curl_easy_strerror(code));
        // Done runs on the sender's thread and joins this one, which by then only has to return.
        QMetaObject::invokeMethod(
            this, [this, result, reason] { Done(result, reason); }, Qt::QueuedConnection);
    });
    m_job = std::move(job);
    return true;
}
