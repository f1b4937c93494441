#pragma once
// TQVXProcessLauncher: starts the interpreter with its console redirected,
// splits what it writes into output pieces, takes input lines and ends the
// process together with every process it started. Its events arrive on the
// thread that owns it (the user-interface thread).

#include "run/interpreter.h"
#include "run/outputsplitter.h"

#include <QObject>
#include <QProcess>

#include <memory>

class TQVXProcessLauncher : public QObject {
    Q_OBJECT
  public:
    explicit TQVXProcessLauncher(QObject *parent = nullptr);
    // Whatever still runs is ended: nothing outlives the program.
    ~TQVXProcessLauncher() override;

    // Starts the program with standard input, output and error redirected (the
    // errors mixed into the output). False with the system's reason when it
    // cannot be started, or while a process of this launcher still runs.
    bool Start(const TQVXLaunch &launch, QString *error);
    bool IsRunning() const;
    // Bytes for the process's standard input; lost when no process runs.
    void Write(const QByteArray &bytes);
    // Ends the process and the processes it started, and reports its end
    // before it returns; nothing when none runs.
    void Terminate();

    // Starts the program apart from this one (a terminal window); false with the reason.
    static bool StartDetached(const TQVXLaunch &launch, QString *error);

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

    std::unique_ptr<QProcess> m_process;
    TQVXOutputSplitter m_splitter;
    bool m_terminated = false;
};
