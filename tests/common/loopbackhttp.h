#pragma once
// A small HTTP server on the loopback address for tests of what Quivex fetches:
// each path answers with a given status and body, or never answers at all.

#include <QHash>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

#include <vector>

class LoopbackHttpServer : public QObject {
  public:
    struct Answer {
        int Status = 200;
        QByteArray Body;
        bool Silent = false; // accepts the request and never answers
    };

    LoopbackHttpServer() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        });
    }

    void Set(const QString &path, Answer answer) { m_answers.insert(path, std::move(answer)); }
    QUrl Url(const QString &path) const {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path));
    }
    // The paths asked for, in order.
    std::vector<QString> Requests;

  private:
    void Serve(QTcpSocket *socket) {
        QByteArray &buffer = m_pending[socket];
        buffer += socket->readAll();
        if (!buffer.contains("\r\n\r\n")) return;
        const QString path = QString::fromLatin1(buffer.split(' ').value(1));
        m_pending.remove(socket);
        Requests.push_back(path);
        const auto it = m_answers.constFind(path);
        const Answer answer = it == m_answers.cend() ? Answer{404, "not here"} : *it;
        if (answer.Silent) return;
        socket->write("HTTP/1.1 " + QByteArray::number(answer.Status) + " X\r\nContent-Type: application/rss+xml\r\n" +
                      "Content-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n" +
                      answer.Body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Answer> m_answers;
    QHash<QTcpSocket *, QByteArray> m_pending;
};
