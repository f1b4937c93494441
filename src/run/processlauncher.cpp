#include "run/processlauncher.h"

#include <QProcessEnvironment>
#include <QTimer>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <unistd.h>
#endif

namespace {

QProcessEnvironment EnvironmentOf(const TQVXLaunch &launch) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : launch.Environment) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        env.insert(pair.left(eq), pair.mid(eq + 1));
    }
    return env;
}

void Prepare(QProcess &process, const TQVXLaunch &launch) {
    process.setProgram(launch.Program);
    process.setArguments(launch.Arguments);
    process.setProcessEnvironment(EnvironmentOf(launch));
    if (!launch.WorkingFolder.isEmpty()) process.setWorkingDirectory(launch.WorkingFolder);
}

} // namespace

TQVXProcessLauncher::TQVXProcessLauncher(QObject *parent) : QObject(parent) {}

TQVXProcessLauncher::~TQVXProcessLauncher() {
    if (!m_process) return;
    m_process->disconnect(this);
    Terminate();
    m_process->waitForFinished(3000);
}

bool TQVXProcessLauncher::IsRunning() const { return m_process && m_process->state() != QProcess::NotRunning; }

bool TQVXProcessLauncher::Start(const TQVXLaunch &launch, QString *error) {
    if (IsRunning()) {
        if (error) *error = QStringLiteral("A process is running already.");
        return false;
    }
    m_process = std::make_unique<QProcess>();
    m_splitter = TQVXOutputSplitter();
    m_terminated = false;
    Prepare(*m_process, launch);
    m_process->setProcessChannelMode(QProcess::MergedChannels);
    m_process->setReadChannel(QProcess::StandardOutput);
#ifdef Q_OS_WIN
    m_process->setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NO_WINDOW; });
#else
    // A process group of its own, so that ending the run ends what the script started too.
    m_process->setChildProcessModifier([] { ::setpgid(0, 0); });
#endif
    connect(m_process.get(), &QProcess::readyReadStandardOutput, this, &TQVXProcessLauncher::ReadOutput);
    connect(m_process.get(), &QProcess::finished, this, &TQVXProcessLauncher::ProcessFinished);
    m_process->start(QIODevice::ReadWrite);
    if (!m_process->waitForStarted(30000)) {
        if (error) *error = m_process->errorString();
        m_process->disconnect(this);
        m_process.release()->deleteLater();
        return false;
    }
    return true;
}

void TQVXProcessLauncher::Write(const QByteArray &bytes) {
    if (IsRunning()) m_process->write(bytes);
}

void TQVXProcessLauncher::Terminate() {
    if (!IsRunning()) return;
    m_terminated = true;
    const qint64 pid = m_process->processId();
#ifdef Q_OS_WIN
    QProcess::execute(QStringLiteral("taskkill"),
                      {QStringLiteral("/PID"), QString::number(pid), QStringLiteral("/T"), QStringLiteral("/F")});
    m_process->kill();
#else
    if (pid > 0) ::kill(-static_cast<pid_t>(pid), SIGKILL);
    m_process->kill();
#endif
    // The end is reported before this returns, so the caller finds the run over.
    m_process->waitForFinished(5000);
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

void TQVXProcessLauncher::ProcessFinished(int exitCode, QProcess::ExitStatus status) {
    QList<TQVXOutputPiece> pieces;
    m_splitter.Feed(m_process->readAll(), pieces);
    m_splitter.Finish(pieces);
    if (!pieces.isEmpty()) emit Output(pieces);
    const int code = m_terminated || status == QProcess::CrashExit ? 1 : exitCode;
    m_process->disconnect(this);
    m_process.release()->deleteLater();
    emit Finished(code);
}

bool TQVXProcessLauncher::StartDetached(const TQVXLaunch &launch, QString *error) {
    QProcess process;
    Prepare(process, launch);
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments *args) { args->flags |= CREATE_NEW_CONSOLE; });
#endif
    if (process.startDetached()) return true;
    if (error) *error = process.errorString();
    return false;
}
