// "quivex lsp --stdio" as a client sees it, on the generated benchmark script:
// the time from a change notification to the diagnostics of that version, the
// time a hover takes, and the server's peak memory with 100,000 lines open
// against that of "quivex serial" on the same file.
// Run: build/bench/quivex_lsp_bench; milliseconds per change, microseconds per
// hover, and the memories in KB as counters (the server's peak, with the script
// open and after it was closed).
#include "benchscript.h"
#include "lsp/lspframing.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

const QString Uri = QStringLiteral("file:///bench.bat");

QJsonObject Message(const QString &method, const QJsonObject &params, int id = -1) {
    QJsonObject m{{QStringLiteral("jsonrpc"), QStringLiteral("2.0")},
                  {QStringLiteral("method"), method},
                  {QStringLiteral("params"), params}};
    if (id >= 0) m.insert(QStringLiteral("id"), id);
    return m;
}

QJsonObject Position(int line, int character) {
    return {{QStringLiteral("line"), line}, {QStringLiteral("character"), character}};
}

// One server process with the script open.
class Server {
  public:
    explicit Server(int lines) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("DISPLAY"));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
        env.insert(QStringLiteral("HOME"), m_home.path());
        m_process.setProcessEnvironment(env);
        // The server's warnings show with the results.
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_process.start(QStringLiteral(QUIVEX_APP_DIR "/quivex"), {QStringLiteral("lsp"), QStringLiteral("--stdio")});
        m_process.waitForStarted();
        Send(Message(QStringLiteral("initialize"), {{QStringLiteral("capabilities"), QJsonObject()}}, 0));
        Await([](const QJsonObject &m) { return m.value(QLatin1String("id")).toInt(-1) == 0; });
        Send(Message(QStringLiteral("initialized"), {}));
        const QJsonObject document{{QStringLiteral("uri"), Uri},
                                   {QStringLiteral("languageId"), QStringLiteral("bat")},
                                   {QStringLiteral("version"), 1},
                                   {QStringLiteral("text"), QString::fromStdString(MakeScript(lines))}};
        Send(Message(QStringLiteral("textDocument/didOpen"), {{QStringLiteral("textDocument"), document}}));
        AwaitDiagnostics(1);
    }
    ~Server() {
        Send(Message(QStringLiteral("shutdown"), {}, 999));
        Send(Message(QStringLiteral("exit"), {}));
        m_process.closeWriteChannel();
        if (!m_process.waitForFinished(10000)) m_process.kill();
    }

    void Send(const QJsonObject &message) {
        m_process.write(FrameMessage(QJsonDocument(message).toJson(QJsonDocument::Compact)));
        m_process.waitForBytesWritten(-1);
    }
    // The first message whose body the predicate accepts.
    template <typename Match> QByteArray AwaitBody(Match match) {
        for (;;) {
            while (auto frame = m_reader.Next())
                if (match(frame->Body)) return frame->Body;
            if (!m_process.waitForReadyRead(30000)) return {};
            m_reader.Append(m_process.readAllStandardOutput());
        }
    }
    template <typename Match> QJsonObject Await(Match match) {
        return QJsonDocument::fromJson(
                   AwaitBody([&](const QByteArray &body) { return match(QJsonDocument::fromJson(body).object()); }))
            .object();
    }
    // The diagnostics of the version, found by the start of the message: the client's parse of a long list is
    // no part of the server's time.
    QByteArray AwaitDiagnostics(int version) {
        const QByteArray tag = "\"version\":" + QByteArray::number(version) + ',';
        return AwaitBody([&tag](const QByteArray &body) {
            const QByteArrayView head = QByteArrayView(body).first(std::min<qsizetype>(body.size(), 400));
            return head.contains("textDocument/publishDiagnostics") && head.contains(tag);
        });
    }
    // The typing of one character in the middle of the script, or its removal.
    void Type(int version, int line) {
        const bool insert = version % 2 == 0;
        const QJsonObject range{{QStringLiteral("start"), Position(line, 0)},
                                {QStringLiteral("end"), Position(line, insert ? 0 : 1)}};
        Send(Message(QStringLiteral("textDocument/didChange"),
                     {{QStringLiteral("textDocument"),
                       QJsonObject{{QStringLiteral("uri"), Uri}, {QStringLiteral("version"), version}}},
                      {QStringLiteral("contentChanges"),
                       QJsonArray{QJsonObject{{QStringLiteral("range"), range},
                                              {QStringLiteral("text"), insert ? QStringLiteral(" ") : QString()}}}}}));
    }
    // The most memory the server has held so far (VmHWM) or holds now (VmRSS), in KB.
    long MemoryKb(const char *field) const {
        QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
        if (!status.open(QIODevice::ReadOnly)) return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith(field)) return line.mid(6).trimmed().split(' ').value(0).toLong();
        return -1;
    }
    void Close() {
        Send(Message(QStringLiteral("textDocument/didClose"),
                     {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), Uri}}}}));
        AwaitBody([](const QByteArray &body) { return body.contains("\"diagnostics\":[]"); });
    }

  private:
    QTemporaryDir m_home;
    QProcess m_process;
    TQVXMessageReader m_reader;
};

// Each change stands alone, the way a user pauses between edits: the server analyses it at once.
void BM_DiagnosticsAfterChange(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    Server server(lines);
    int version = 1;
    QByteArray published;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        state.ResumeTiming();
        server.Type(++version, lines / 2);
        published = server.AwaitDiagnostics(version);
    }
    state.counters["diagnostics"] = static_cast<double>(published.count("\"source\":\"quivex\""));
}

// Changes 30 ms apart, as in quick typing: the time from the last change of five to its diagnostics.
void BM_DiagnosticsAfterTyping(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    Server server(lines);
    int version = 1;
    for (auto _ : state) {
        state.PauseTiming();
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        for (int i = 0; i < 4; ++i) {
            server.Type(++version, lines / 2);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        state.ResumeTiming();
        server.Type(++version, lines / 2);
        server.AwaitDiagnostics(version);
    }
}

// The hook for the language features: a hover on a command word once the server answers it.
void BM_Hover(benchmark::State &state) {
    Server server(static_cast<int>(state.range(0)));
    int id = 100;
    for (auto _ : state) {
        const int asked = ++id;
        server.Send(Message(QStringLiteral("textDocument/hover"),
                            {{QStringLiteral("textDocument"), QJsonObject{{QStringLiteral("uri"), Uri}}},
                             {QStringLiteral("position"), Position(6, 2)}},
                            asked));
        const QJsonObject answer =
            server.Await([asked](const QJsonObject &m) { return m.value(QLatin1String("id")).toInt() == asked; });
        if (answer.contains(QLatin1String("error"))) {
            state.SkipWithError("the server does not answer hover yet");
            break;
        }
    }
}

// The peak memory of "quivex serial" on the file, in KB.
long SerialPeakKb(const std::string &path) {
    const pid_t child = ::fork();
    if (child == 0) {
        ::execl(QUIVEX_APP_DIR "/quivex", "quivex", "serial", path.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return usage.ru_maxrss;
}

void BM_PeakMemory(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    QTemporaryDir dir;
    const std::string path = dir.filePath(QStringLiteral("script.bat")).toStdString();
    {
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::WriteOnly);
        file.write(QByteArray::fromStdString(MakeScript(lines)));
    }
    long server = 0;
    long open = 0;
    long closed = 0;
    long serial = 0;
    for (auto _ : state) {
        Server running(lines);
        server = running.MemoryKb("VmHWM:");
        open = running.MemoryKb("VmRSS:");
        running.Close();
        closed = running.MemoryKb("VmRSS:");
        serial = SerialPeakKb(path);
    }
    state.counters["server_peak_kb"] = static_cast<double>(server);
    state.counters["server_open_kb"] = static_cast<double>(open);
    state.counters["server_closed_kb"] = static_cast<double>(closed);
    state.counters["serial_peak_kb"] = static_cast<double>(serial);
}

} // namespace

BENCHMARK(BM_DiagnosticsAfterChange)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DiagnosticsAfterTyping)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_Hover)->Arg(10000)->Unit(benchmark::kMicrosecond)->Iterations(200);
BENCHMARK(BM_PeakMemory)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char **argv) {
    // The process class wants an application object for its notifications.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
