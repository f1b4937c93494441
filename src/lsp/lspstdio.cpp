#include "lsp/lspstdio.h"

#include "lsp/lspserver.h"

#include <QCoreApplication>

#include <csignal>
#include <cstring>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include <unistd.h>

namespace {

// What the reading thread hands to the server's thread: bytes, and whether the client closed its end.
struct Inbox {
    std::mutex Lock;
    QByteArray Bytes;
    bool Closed = false;
    bool Woken = false;
    // Cleared when the server is gone, so a late read posts nothing.
    TQVXLspServer *Server = nullptr;
};

void Deliver(const std::shared_ptr<Inbox> &inbox) {
    QByteArray bytes;
    bool closed = false;
    {
        std::lock_guard lock(inbox->Lock);
        bytes.swap(inbox->Bytes);
        closed = inbox->Closed;
        inbox->Woken = false;
    }
    if (!inbox->Server) return;
    if (!bytes.isEmpty()) inbox->Server->Receive(bytes);
    if (closed) inbox->Server->EndOfInput();
}

// Runs on its own thread and only blocks in read(), so the server answers while the client writes.
void ReadStandardInput(std::shared_ptr<Inbox> inbox) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        std::lock_guard lock(inbox->Lock);
        if (n > 0)
            inbox->Bytes.append(buffer, n);
        else
            inbox->Closed = true;
        if (inbox->Server && !inbox->Woken) {
            inbox->Woken = true;
            QMetaObject::invokeMethod(
                inbox->Server, [inbox] { Deliver(inbox); }, Qt::QueuedConnection);
        }
        if (n <= 0) return;
    }
}

bool WriteAll(const QByteArray &bytes) {
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, static_cast<size_t>(left));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data += n;
        left -= n;
    }
    return true;
}

} // namespace

int RunLanguageServer(int argc, char **argv, const QString &appDir) {
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "--stdio") != 0) {
            std::cerr << "usage: quivex lsp --stdio\n";
            return 2;
        }
    }
    // A client that is gone shows as a failed write, not as a signal that ends the process.
    std::signal(SIGPIPE, SIG_IGN);
    QCoreApplication app(argc, argv);
    TQVXLspServer server(appDir, [&app](const QByteArray &framed) {
        if (!WriteAll(framed)) {
            std::cerr << "quivex lsp: the client closed the connection\n";
            app.exit(1);
        }
    });
    QObject::connect(&server, &TQVXLspServer::Finished, &app, &QCoreApplication::exit, Qt::QueuedConnection);

    auto inbox = std::make_shared<Inbox>();
    inbox->Server = &server;
    // The thread is left behind at the end: it may wait in a read that never returns.
    std::thread(ReadStandardInput, inbox).detach();
    const int code = app.exec();
    std::lock_guard lock(inbox->Lock);
    inbox->Server = nullptr;
    return code;
}
