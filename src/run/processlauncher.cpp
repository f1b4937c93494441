/*
 * Runs one process at a time and turns its output into splitter pieces on the owning thread. On
 * Windows QProcess merges and reads the channels itself through ReadOutput. Elsewhere the child
 * writes into a pipe that ReadPipe reads on its own thread; ReadPipe queues the bytes in m_pending
 * and posts Drain. A run ends in FinishIfDone only once both the process and the reader are done,
 * and m_run lets a late message from an earlier reader be ignored.
 */
#include "run/processlauncher.h"

#include <QProcessEnvironment>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <vector>
#endif

namespace {

// Later pairs overwrite earlier ones and the inherited value, so a WINEDEBUG added after the
// setting's own one wins.
QProcessEnvironment EnvironmentOf(const TQVXLaunch &launch) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : launch.Environment) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return env;
}

// An empty working folder leaves QProcess's default, the current folder.
void Prepare(QProcess &process, const TQVXLaunch &launch) {
    process.setProgram(launch.Program);
    process.setArguments(launch.Arguments);
    process.setProcessEnvironment(EnvironmentOf(launch));
    if (!launch.WorkingFolder.isEmpty()) process.setWorkingDirectory(launch.WorkingFolder);
}

} // namespace

TQVXProcessLauncher::TQVXProcessLauncher(QObject *parent) : QObject(parent) {}

// A joinable std::thread must not be destroyed, or the program terminates, so the reader is joined
// after the process is ended.
TQVXProcessLauncher::~TQVXProcessLauncher() {
    // Nobody hears of an end while the owner is being destroyed.
    QObject::disconnect(this, nullptr, nullptr, nullptr);
    Terminate();
    JoinReader();
}

bool TQVXProcessLauncher::IsRunning() const { return m_process != nullptr; }

// JoinReader collects a reader left over from an earlier run before the new one replaces it. The
// splitter and flags are reset for the new run.
TQVXResult<void> TQVXProcessLauncher::Start(const TQVXLaunch &launch) {
    if (IsRunning()) return TQVXFailure{"A process is running already."};
    JoinReader();
    m_process = std::make_unique<QProcess>();
    m_splitter = TQVXOutputSplitter();
    m_terminated = false;
    m_exited = false;
    m_pending.clear();
    Prepare(*m_process, launch);
#ifdef Q_OS_WIN
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setReadChannel(QProcess::StandardOutput);
    m_process->setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NO_WINDOW; });
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &TQVXProcessLauncher::ReadOutput);
#else
    int fds[2];
    // Both pipe ends are close-on-exec. In the child, dup2's copies on descriptors 1 and 2 do not
    // keep that flag, so only those copies of the write end survive exec.
    if (::pipe2(fds, O_CLOEXEC) != 0) return TQVXFailure{QString::fromLocal8Bit(strerror(errno)).toStdString()};
    // A large pipe lets the script write on while the reader waits.
    ::fcntl(fds[0], F_SETPIPE_SZ, 1 << 20);
    const int writeEnd = fds[1];
    // QProcess gets no output channel of its own; the child modifier then points descriptors 1 and
    // 2 at the pipe.
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // A process group of its own, so that ending the run ends what the script started too;
    // output and errors go into the one pipe, in the order they are written.
    m_process->setChildProcessModifier([writeEnd] {
        ::setpgid(0, 0);
        ::dup2(writeEnd, 1);
        ::dup2(writeEnd, 2);
    });
#endif
    connect(m_process.get(), &QProcess::finished, this, &TQVXProcessLauncher::ProcessFinished);
    // ReadWrite gives the process a standard input channel, which Write feeds.
    m_process->start(QIODevice::ReadWrite);
    const bool started = m_process->waitForStarted(30000);
#ifndef Q_OS_WIN
    ::close(writeEnd);
    if (started) {
        m_readerDone = false;
        // ++m_run gives this reader its run number, which its end message later compares with
        // m_run.
        m_reader = std::thread([this, fd = fds[0], run = ++m_run] { ReadPipe(fd, run); });
    } else {
        ::close(fds[0]);
    }
#endif
    if (!started) {
        TQVXFailure failure{m_process->errorString().toStdString()};
        m_process->disconnect(this);
        // On failure the process is deleted on a later turn of the event loop, and both done flags
        // keep their values.
        m_process.release()->deleteLater();
        return failure;
    }
    m_processDone = false;
    return {};
}

void TQVXProcessLauncher::ReadPipe([[maybe_unused]] int fd, [[maybe_unused]] int run) {
#ifndef Q_OS_WIN
    // This runs on the reader thread: it only reads and hands the bytes over.
    std::vector<char> buffer(1 << 20);
    int idleAfterExit = 0;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, 50);
        if (ready == 0) {
            // Once the script ended, what it started may keep the pipe open: give it a moment, not forever.
            if (m_exited && ++idleAfterExit >= 4) break;
            continue;
        }
        if (ready < 0 && errno == EINTR) continue;
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR) continue;
        // End of file or a read error ends the loop.
        if (n <= 0) break;
        bool post = false;
        {
            QMutexLocker lock(&m_mutex);
            m_pending.append(buffer.data(), n);
            // Only one Drain is queued at a time, however many reads arrive before it runs.
            post = !m_drainPosted;
            m_drainPosted = true;
        }
        if (post) QMetaObject::invokeMethod(this, &TQVXProcessLauncher::Drain, Qt::QueuedConnection);
        if (n < 64 * 1024) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::close(fd);
    // The end goes to the owning thread, because a thread cannot join itself.
    QMetaObject::invokeMethod(
        this,
        [this, run] {
            // A run that Terminate already finished has nothing left to say.
            if (run != m_run) return;
            JoinReader();
            FinishIfDone();
        },
        Qt::QueuedConnection);
#endif
}

// Also marks the reader done when no thread ran, as on Windows, where Start never clears the flag.
void TQVXProcessLauncher::JoinReader() {
    if (m_reader.joinable()) m_reader.join();
    m_readerDone = true;
}

// The posted flag is cleared under the lock, so bytes arriving afterwards post a new Drain;
// splitting happens outside the lock.
void TQVXProcessLauncher::Drain() {
    QByteArray bytes;
    {
        QMutexLocker lock(&m_mutex);
        bytes.swap(m_pending);
        m_drainPosted = false;
    }
    if (bytes.isEmpty()) return;
    QList<TQVXOutputPiece> pieces;
    m_splitter.Feed(bytes, pieces);
    if (!pieces.isEmpty()) emit Output(pieces);
}

// The last pending bytes are split before Finish closes the open line. ++m_run makes an end
// message still queued for this run ignore itself.
void TQVXProcessLauncher::FinishIfDone() {
    if (!m_processDone || !m_readerDone) return;
    Drain();
    QList<TQVXOutputPiece> pieces;
    m_splitter.Finish(pieces);
    if (!pieces.isEmpty()) emit Output(pieces);
    if (m_process) {
        m_process->disconnect(this);
        m_process.release()->deleteLater();
    }
    m_processDone = false;
    m_readerDone = false;
    ++m_run;
    emit Finished(m_exitCode);
}

void TQVXProcessLauncher::Write(const QByteArray &bytes) {
    if (IsRunning()) m_process->write(bytes);
}

// Draining first makes the open line include every byte read so far.
bool TQVXProcessLauncher::TakeOpenLine(QByteArray &line) {
    if (!IsRunning()) return false;
    Drain();
    return m_splitter.TakeOpenLine(line);
}

// When the process has already stopped, the run may still wait for its reader; joining here
// completes it at once.
void TQVXProcessLauncher::Terminate() {
    if (!m_process || m_process->state() == QProcess::NotRunning) {
        if (m_process) {
            JoinReader();
            FinishIfDone();
        }
        return;
    }
    m_terminated = true;
    const qint64 pid = m_process->processId();
#ifdef Q_OS_WIN
    QProcess::execute(QStringLiteral("taskkill"),
                      {QStringLiteral("/PID"), QString::number(pid), QStringLiteral("/T"), QStringLiteral("/F")});
    m_process->kill();
#else
    // The negative pid signals the whole group made by setpgid. The check keeps the pid from being
    // 0 or 1, which kill would take as this process's own group or as every process.
    if (pid > 1) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    m_process->kill();
#endif
    // The end is reported before this returns, so the caller finds the run over.
    m_process->waitForFinished(5000);
    JoinReader();
    FinishIfDone();
}

void TQVXProcessLauncher::ReadOutput() {
    if (!m_process) return;
    QList<TQVXOutputPiece> pieces;
    const QByteArray chunk = m_process->read(ReadSize);
    m_splitter.Feed(chunk, pieces);
    if (!pieces.isEmpty()) emit Output(pieces);
    // What is left waits for the next turn of the event loop, so input and painting come in between.
    if (m_process->bytesAvailable() > 0) QTimer::singleShot(0, this, &TQVXProcessLauncher::ReadOutput);
}

// On Windows the rest QProcess holds goes into m_pending so that FinishIfDone's Drain splits it.
void TQVXProcessLauncher::ProcessFinished(int exitCode, QProcess::ExitStatus status) {
#ifdef Q_OS_WIN
    {
        QMutexLocker lock(&m_mutex);
        m_pending += m_process->readAll();
    }
#endif
    // A terminated or crashed run reports 1; otherwise the exit code is passed through.
    m_exitCode = m_terminated || status == QProcess::CrashExit ? 1 : exitCode;
    // m_exited is atomic because the reader thread reads it to start its idle count.
    m_exited = true;
    m_processDone = true;
    FinishIfDone();
}

// The local QProcess only carries the settings; the started program outlives it. On Windows it
// gets a console window of its own.
TQVXResult<void> TQVXProcessLauncher::StartDetached(const TQVXLaunch &launch) {
    QProcess process;
    Prepare(process, launch);
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NEW_CONSOLE; });
#endif
    if (process.startDetached()) return {};
    return TQVXFailure{process.errorString().toStdString()};
}
