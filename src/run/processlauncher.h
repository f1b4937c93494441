#pragma once
// TQVXProcessLauncher: starts the interpreter with its console redirected,
// splits what it writes into output pieces, takes input lines and ends the
// process together with every process it started. Its events arrive on the
// thread that owns it (the user-interface thread).

#include "platform/result.h"
#include "run/interpreter.h"
#include "run/outputsplitter.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QProcess>

#include <atomic>
#include <memory>
#include <thread>

class TQVXProcessLauncher : public QObject {
    Q_OBJECT
  public:
    explicit TQVXProcessLauncher(QObject *parent = nullptr);
    // Whatever still runs is ended: nothing outlives the program.
    ~TQVXProcessLauncher() override;

    // Starts the program with standard input, output and error redirected (the
    // errors mixed into the output). Fails with the system's reason when it
    // cannot be started, or while a process of this launcher still runs.
    TQVXResult<void> Start(const TQVXLaunch &launch);
    bool IsRunning() const;
    // Bytes for the process's standard input; lost when no process runs.
    void Write(const QByteArray &bytes);
    // What was read so far is given out; then the open line, which the user
    // answers, is taken out of the stream (see TQVXOutputSplitter::TakeOpenLine).
    bool TakeOpenLine(QByteArray &line);
    // Ends the process and the processes it started, and reports its end
    // before it returns; nothing when none runs.
    void Terminate();

    // Starts the program apart from this one (a terminal window); fails with the reason.
    static TQVXResult<void> StartDetached(const TQVXLaunch &launch);

    // Every read is split and given out at once; no more than this many bytes
    // are taken per read, so one event never holds the window for long.
    static constexpr qint64 ReadSize = 256 * 1024;

  signals:
    void Output(const QList<TQVXOutputPiece> &pieces);
    // The process ended; after Terminate the exit code is 1, as a terminated
    // Windows process reports.
    void Finished(int exitCode);

  private:
    void ReadOutput();
    void ProcessFinished(int exitCode, QProcess::ExitStatus status);
    // Splits and gives out what the reader thread has read so far.
    void Drain();
    // The reader thread: blocking reads of the output pipe, in large pieces.
    void ReadPipe(int fd, int run);
    void JoinReader();
    // Both the process and its output have ended: the last pieces and the end.
    void FinishIfDone();

    std::unique_ptr<QProcess> m_process;
    TQVXOutputSplitter m_splitter;
    bool m_terminated = false;
    // The output is read on a thread of its own, which waits a little after a
    // small read so that a script writing line by line fills the pipe instead
    // of waking the window for every line.
    std::thread m_reader;
    QMutex m_mutex;
    QByteArray m_pending;       // read, not yet split; guarded by m_mutex
    bool m_drainPosted = false; // guarded by m_mutex
    std::atomic<bool> m_exited{false};
    bool m_readerDone = true;
    bool m_processDone = true;
    int m_exitCode = 0;
    int m_run = 0; // counts runs, so a late word of an earlier run's reader is ignored
};
