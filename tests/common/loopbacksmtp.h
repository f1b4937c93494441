/*
 * A test builds the server, points the mail code at Url(), runs the event loop, then inspects
 * Mails and Connections. The constructor greets each new socket and attaches Serve, which keeps
 * one Session per socket in m_sessions, gathers bytes into whole CR LF lines and switches between
 * command mode and data mode. A message reaches Mails only when its lone dot arrives. A session is
 * dropped only on QUIT; sockets that close without it keep their entry.
 */
#pragma once
// A small SMTP server on the loopback address for tests of what Quivex mails: it
// speaks EHLO, MAIL, RCPT, DATA, RSET, NOOP and QUIT (no STARTTLS), keeps every
// message it accepts, and can refuse recipients or never greet at all.

#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <vector>

class LoopbackSmtpServer : public QObject {
  public:
    // RefuseRecipient answers 550 to every RCPT and records none; Silent counts the connection but
    // never greets and never reads.
    enum class Behaviour { Accept, RefuseRecipient, Silent };

    struct Mail {
        QByteArray From;
        QList<QByteArray> Recipients;
        QByteArray Data; // as the client sent it, CR LF line ends, dot-stuffing undone
    };

    explicit LoopbackSmtpServer(Behaviour behaviour = Behaviour::Accept) : m_behaviour(behaviour) {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                ++Connections;
                // No readyRead handler is attached, so whatever the client sends is never read.
                if (m_behaviour == Behaviour::Silent) continue;
                socket->write("220 loopback ESMTP\r\n");
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
            }
        });
    }

    // The port is whatever listen picked, so Url is only meaningful after construction.
    QString Url() const { return QStringLiteral("smtp://127.0.0.1:%1").arg(m_server.serverPort()); }

    std::vector<Mail> Mails;
    int Connections = 0;

  private:
    struct Session {
        QByteArray Buffer;
        Mail Current;
        bool InData = false;
    };

    // readyRead can deliver part of a line or several lines; only complete lines are handled and a
    // trailing fragment waits in Buffer for the next call.
    void Serve(QTcpSocket *socket) {
        Session &s = m_sessions[socket];
        s.Buffer += socket->readAll();
        // For a buffer "MAIL FROM:<a@b>\r\nRC" this handles "MAIL FROM:<a@b>" and leaves "RC".
        for (qsizetype end; (end = s.Buffer.indexOf("\r\n")) >= 0;) {
            const QByteArray line = s.Buffer.left(end);
            s.Buffer.remove(0, end + 2);
            if (s.InData) {
                if (line == ".") {
                    s.InData = false;
                    Mails.push_back(s.Current);
                    // Resetting Current also clears From and Recipients before the next
                    // transaction.
                    s.Current = {};
                    socket->write("250 queued\r\n");
                } else {
                    // A line "..x" is stored as ".x"; every line gets its CR LF back.
                    s.Current.Data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
                }
                continue;
            }
            // Only the first four characters are compared, case-insensitively, so "mail from:"
            // matches and "EHLOX" counts as EHLO.
            const QByteArray verb = line.left(4).toUpper();
            if (verb == "EHLO" || verb == "HELO") {
                socket->write("250-loopback\r\n250 8BITMIME\r\n");
            } else if (verb == "MAIL") {
                // With no colon, indexOf gives -1 and the whole line is kept.
                s.Current.From = line.mid(line.indexOf(':') + 1).trimmed();
                socket->write("250 ok\r\n");
            } else if (verb == "RCPT") {
                if (m_behaviour == Behaviour::RefuseRecipient) {
                    socket->write("550 no such mailbox\r\n");
                } else {
                    s.Current.Recipients << line.mid(line.indexOf(':') + 1).trimmed();
                    socket->write("250 ok\r\n");
                }
            } else if (verb == "DATA") {
                // DATA is accepted even with no MAIL or RCPT before it.
                s.InData = true;
                socket->write("354 go ahead\r\n");
            } else if (verb == "QUIT") {
                socket->write("221 bye\r\n");
                socket->disconnectFromHost();
                // Bytes still buffered after QUIT are discarded with the session.
                m_sessions.remove(socket);
                return;
            } else if (verb == "RSET" || verb == "NOOP") {
                if (verb == "RSET") s.Current = {};
                socket->write("250 ok\r\n");
            } else {
                // Every other verb, STARTTLS included, gets 502.
                socket->write("502 not here\r\n");
            }
        }
    }

    Behaviour m_behaviour;
    QTcpServer m_server;
    QHash<QTcpSocket *, Session> m_sessions;
};
