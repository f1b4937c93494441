#pragma once
// TQVXRunSession: one run of a document's script with its console captured,
// without widgets. It owns the process launcher, the console code page and the
// output log, builds the run from the options and the document, keeps the
// document's transcript and running state, and announces output and the end.

#include "platform/result.h"
#include "run/consolecodec.h"
#include "run/consolelog.h"
#include "run/interpreter.h"
#include "run/processlauncher.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <string>

class TQVXOpenedFile;
class TQVXOptions;

// What one run needs besides the document.
struct TQVXRunRequest {
    TQVXLaunch Launch;
    QString CommandLine; // shown in the line that reports the end
    int CodePage = 850;  // of the script's console streams
    QString LogFile;     // empty: no log
    QString DocumentFile;
    // The interpreter's first use sets it up with this start before the script
    // runs (empty: it is ready); what it writes is not the script's output.
    TQVXLaunch Preparation;
    QString PreparationFolder;  // the folder the preparation sets up, for the message
    bool DropWineNotes = false; // wine's own setup notes are no output of the script
};

class TQVXRunSession : public QObject {
    Q_OBJECT
  public:
    // Temporary scripts are written to runFolder.
    TQVXRunSession(const TQVXOptions &options, QString runFolder, QObject *parent = nullptr);
    ~TQVXRunSession() override;

    // The interpreter the options name, or the message that it is not installed.
    TQVXResult<TQVXInterpreter> Interpreter() const;
    // The text as a new temporary script in the run folder; its path. With a
    // name, the script keeps that name in a new folder of its own there.
    TQVXResult<QString> WriteRunFile(const std::string &text, const QString &name = QString()) const;
    // The script text as the interpreter must read it so that it writes what the
    // editor shows: cmd reads the console (OEM) code page, the editor shows the
    // ANSI one. A script that sets its code page with chcp is taken as it is.
    std::string TextForInterpreter(const std::string &text, const TQVXInterpreter &interpreter) const;
    // The saved file to run, or a copy of it in the code page the interpreter reads;
    // a script that refers to its own path (%0, %~dp0 ...) always runs from its file.
    TQVXResult<QString> RunFileOf(const QString &saved, const TQVXInterpreter &interpreter) const;
    // The log file the options name; a relative name is taken from d's folder,
    // or the documents folder for a document without a file.
    QString LogFileOf(const TQVXOpenedFile &d) const;
    // The end line: the script's path once and quoted, its parameters, and the
    // exit code in decimal, with its hexadecimal form where that is how such
    // codes are known (system status codes).
    static QString EndLine(const QString &commandLine, int exitCode);
    // The run of file as d's script by interpreter: its parameters, the code
    // page of its output and the log, as the options say.
    TQVXRunRequest Request(const TQVXOpenedFile &d, const TQVXInterpreter &interpreter, const QString &file) const;
    // The same script in a window of its own, nothing captured.
    TQVXLaunch WindowLaunch(const TQVXOpenedFile &d, const TQVXInterpreter &interpreter, const QString &file) const;

    // Starts the run and marks d running; the system's reason when it cannot
    // start (d is then not running). A log that cannot be written is announced
    // by Warning and the run goes on.
    TQVXResult<void> Start(TQVXOpenedFile &d, const TQVXRunRequest &request);
    bool IsRunning() const { return m_launcher.IsRunning(); }
    // The interpreter sets itself up; the script has not started yet.
    bool IsPreparing() const { return m_preparing; }
    TQVXOpenedFile *RunningDocument() const { return m_document; }
    // Ends the script and what it started; Ended follows before it returns.
    void Terminate();
    // A line for the script's input, in the console code page with a line end;
    // lost when no script runs.
    // The line is also shown in the output, as a console shows what is typed;
    // while the interpreter sets up, the script reads it when it starts.
    void SendLine(const QString &text);

  signals:
    // The interpreter is set up for its first use before d's script runs.
    void Preparing(TQVXOpenedFile *d, const QString &folder);
    void Started(TQVXOpenedFile *d);
    // New output is in the transcript of d (null when the document is gone).
    void OutputArrived(TQVXOpenedFile *d);
    // A message for the user that does not stop the run.
    void Warning(const QString &message);
    // The run of d ended and its end line is in its transcript; d is null when
    // the document is gone.
    void Ended(TQVXOpenedFile *d);

  private:
    TQVXResult<void> StartScript(TQVXOpenedFile &d, const TQVXRunRequest &request);
    void Output(const QList<TQVXOutputPiece> &pieces);
    void Finished(int exitCode);
    void AddLine(const QByteArray &text, bool log);
    void Log(const QByteArray &line);
    void LogFailed(const std::string &reason);

    const TQVXOptions &m_options;
    QString m_runFolder;
    TQVXProcessLauncher m_launcher;
    std::unique_ptr<TQVXConsoleCodec> m_codec;
    TQVXConsoleLog m_log;
    QString m_logFile;
    QString m_commandLine;
    QPointer<TQVXOpenedFile> m_document;
    TQVXRunRequest m_request;
    bool m_preparing = false;
    bool m_terminated = false;
    bool m_droppingNote = false; // the open line is a note of wine's own
    QByteArray m_typedAhead;     // input sent while the interpreter sets up
};
