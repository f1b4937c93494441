#pragma once
// TConsoleIOHandler: the console panel's work. It runs a document's script
// through the process launcher, shows what the script writes in the document's
// console transcript (and the log), sends the input line to the script with a
// history of sent lines, and ends the run.

#include "run/consolecodec.h"
#include "run/consolelog.h"
#include "run/processlauncher.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class QLabel;
class QLineEdit;
class QTimer;
class TQVXConsoleView;
class TQVXOpenedFile;
class TQVXPrompts;

// What one run needs besides the program to start.
struct TQVXRunRequest {
    TQVXLaunch Launch;
    QString CommandLine; // shown in the line that reports the end
    int CodePage = 850;  // of the script's console streams
    QString LogFile;     // empty: no log
    QString DocumentFile;
};

class TConsoleIOHandler : public QObject {
    Q_OBJECT
  public:
    TConsoleIOHandler(QLineEdit *input, TQVXConsoleView *output, QLabel *state, TQVXPrompts &prompts,
                      QObject *parent = nullptr);
    ~TConsoleIOHandler() override;

    QLineEdit *InputEdit;
    TQVXConsoleView *OutputMemo;
    QStringList History;
    int HistoryIndex = -1;

    // Starts the script of d and marks d running; false with the system's
    // reason when it cannot start (d is then not running).
    bool Run(TQVXOpenedFile &d, const TQVXRunRequest &request, QString *error);
    bool IsRunning() const { return m_launcher.IsRunning(); }
    TQVXOpenedFile *RunningDocument() const { return m_document; }
    // Ends the script and what it started; the end line follows as the process ends.
    void Terminate();
    // Empties the output of the document shown.
    void ClearOutput();
    // The input line, in the console code page, with a line end, to the script.
    void SendInput();
    // Up (-1) and Down (+1) through the sent lines.
    void StepHistory(int step);
    // The view shows another document's transcript now.
    void Show(TQVXOpenedFile *d);
    // d leaves the views (closed): the view lets go of its transcript.
    void Forget(TQVXOpenedFile *d);

  signals:
    // The run of d ended (its end line is in its transcript); d is null when the document is gone.
    void Ended(TQVXOpenedFile *d);

  private:
    void Output(const QList<TQVXOutputPiece> &pieces);
    void Finished(int exitCode);
    void AddLine(const QByteArray &text, bool log);
    void Log(const QByteArray &line);
    void Repaint();

    TQVXPrompts &m_prompts;
    QLabel *m_state;
    TQVXProcessLauncher m_launcher;
    std::unique_ptr<TQVXConsoleCodec> m_codec;
    TQVXConsoleLog m_log;
    QString m_logFile;
    QString m_commandLine;
    QPointer<TQVXOpenedFile> m_document;
    TQVXOpenedFile *m_shown = nullptr;
    QTimer *m_repaint;
};
