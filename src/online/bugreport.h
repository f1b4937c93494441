#pragma once
// The bug report as a mail: its body, its header fields, and sending it through
// SMTP (STARTTLS where the server offers it) on a worker thread, so that the
// window answers and can stop the sending at any moment.

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

inline constexpr const char *BugReportSubject = "Bug Report for Quivex";

struct TQVXBugReport {
    QString Address; // the user's, for feedback; may be empty
    QString Problem;
    QString Details; // the system and module lines of the technical report
    QString ActiveFile;
    QString ParserData;
};

// "QUIVEX BUG REPORT", the user's address and description, then the details and
// the script in both forms; every line ended by CR LF.
QString BugReportBody(const TQVXBugReport &report);

// A plausible address (name@host, printable ASCII, no blanks or brackets): anything
// else could add header fields or mislead the server.
bool IsMailAddress(const QString &address);
// A header field's text as one line: CR, LF and other control characters become blanks.
QString HeaderSafe(const QString &text);
// The text as it may stand in a header field: ASCII as it is, anything else as
// RFC 2047 encoded words.
QByteArray EncodeHeaderText(const QString &text);

struct TQVXMail {
    QString Server; // "smtp://host:port"
    QString From;
    QString To;
    QString ReplyTo; // left out unless it is an address
    QString Subject;
    QString Body;
    QStringList Attachments; // JPEG files
};

// What the user sees before anything is sent: the header fields, the attachments and the body.
QString MailPreview(const TQVXMail &mail);

enum class TQVXMailResult { Sent, Failed, Cancelled };

class TQVXMailSender : public QObject {
    Q_OBJECT
  public:
    explicit TQVXMailSender(QObject *parent = nullptr);
    // Stops a running send at once and waits for its thread, which ends within milliseconds.
    ~TQVXMailSender() override;

    // Starts sending; false (and no signal) while another mail is on its way.
    bool Send(const TQVXMail &mail, int connectTimeoutMs = 10000);
    void Cancel();
    bool Running() const;

  signals:
    // Bytes of the message handed to the server so far; total is 0 until known.
    void Progress(qint64 sent, qint64 total);
    // Reason is curl's word for a failure, empty otherwise.
    void Finished(TQVXMailResult result, const QString &reason);

  public:
    // The worker's state, shared with curl's callbacks.
    struct Job;

  private:
    void Done(TQVXMailResult result, const QString &reason);
    std::shared_ptr<Job> m_job;
};
