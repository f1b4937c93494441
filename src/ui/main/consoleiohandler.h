#pragma once
// TConsoleIOHandler: the console panel. It shows the transcript of the document
// on view as the run session fills it, sends the input line to the running
// script with a history of sent lines, and says while the interpreter starts.

#include <QObject>
#include <QStringList>

class QLabel;
class QLineEdit;
class QTimer;
class TQVXConsoleView;
class TQVXOpenedFile;
class TQVXRunSession;

class TConsoleIOHandler : public QObject {
    Q_OBJECT
  public:
    TConsoleIOHandler(QLineEdit *input, TQVXConsoleView *output, QLabel *state, TQVXRunSession &session,
                      QObject *parent = nullptr);

    QLineEdit *InputEdit;
    TQVXConsoleView *OutputMemo;
    QStringList History;
    int HistoryIndex = -1;

    bool IsRunning() const;
    // Empties the output of the document shown.
    void ClearOutput();
    // The input line to the script.
    void SendInput();
    // Up (-1) and Down (+1) through the sent lines.
    void StepHistory(int step);
    // The view shows another document's transcript now.
    void Show(TQVXOpenedFile *d);
    // d leaves the views (closed): the view lets go of its transcript.
    void Forget(TQVXOpenedFile *d);

  signals:
    // The run of d ended and the panel shows its end line; d is null when the document is gone.
    void Ended(TQVXOpenedFile *d);

  private:
    void Repaint(TQVXOpenedFile *d);

    TQVXRunSession &m_session;
    QLabel *m_state;
    TQVXOpenedFile *m_shown = nullptr;
    QTimer *m_repaint;
};
