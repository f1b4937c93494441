#include "ui/main/consoleiohandler.h"

#include "documents/openedfile.h"
#include "documents/runsession.h"
#include "settings/messages.h"
#include "ui/main/consoleview.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

TConsoleIOHandler::TConsoleIOHandler(QLineEdit *input, TQVXConsoleView *output, QLabel *state, TQVXRunSession &session,
                                     QObject *parent)
    : QObject(parent), InputEdit(input), OutputMemo(output), m_session(session), m_state(state),
      m_repaint(new QTimer(this)) {
    // Output is painted at most every few hundredths of a second: a script that
    // writes fast costs the window one repaint per interval, not one per line.
    m_repaint->setInterval(40);
    m_repaint->setSingleShot(true);
    connect(m_repaint, &QTimer::timeout, this, [this] {
        if (OutputMemo->Transcript()) OutputMemo->TranscriptChanged();
    });
    connect(&m_session, &TQVXRunSession::Preparing, this, [this](TQVXOpenedFile *, const QString &folder) {
        m_state->setText(Msg(TQVXMsg::Msg_InterpreterPreparing).arg(folder));
        m_state->show();
    });
    connect(&m_session, &TQVXRunSession::Started, this, [this] {
        m_state->setText(Msg(TQVXMsg::Msg_InterpreterStarting));
        m_state->show();
    });
    connect(&m_session, &TQVXRunSession::OutputArrived, this, [this](TQVXOpenedFile *d) {
        // Answers typed ahead show while the set-up goes on; its message stays until the script writes.
        if (!m_session.IsPreparing()) m_state->hide();
        Repaint(d);
    });
    connect(&m_session, &TQVXRunSession::Ended, this, [this](TQVXOpenedFile *d) {
        m_state->hide();
        if (d && d == m_shown) OutputMemo->TranscriptChanged();
        emit Ended(d);
    });
}

bool TConsoleIOHandler::IsRunning() const { return m_session.IsRunning(); }

void TConsoleIOHandler::Show(TQVXOpenedFile *d) {
    m_shown = d;
    OutputMemo->SetTranscript(d ? &d->ConsoleText : nullptr, d ? d->ConsoleCaret : 0);
}

void TConsoleIOHandler::Forget(TQVXOpenedFile *d) {
    if (d == m_shown) Show(nullptr);
}

void TConsoleIOHandler::Repaint(TQVXOpenedFile *d) {
    if (d && d == m_shown && !m_repaint->isActive()) m_repaint->start();
}

void TConsoleIOHandler::ClearOutput() {
    if (!m_shown) return;
    m_shown->ConsoleText.Clear();
    OutputMemo->TranscriptChanged();
}

void TConsoleIOHandler::SendInput() {
    const QString text = InputEdit->text();
    if (!text.isEmpty() && (History.isEmpty() || History.last() != text)) History << text;
    HistoryIndex = static_cast<int>(History.size());
    // The line is sent and shown in the output; the input line is ready for the next answer.
    InputEdit->clear();
    m_session.SendLine(text);
}

void TConsoleIOHandler::StepHistory(int step) {
    HistoryIndex += step;
    const int count = static_cast<int>(History.size());
    if (HistoryIndex >= count) {
        HistoryIndex = count - 1;
        return;
    }
    if (HistoryIndex < 0) {
        HistoryIndex = 0;
        return;
    }
    InputEdit->setText(History.at(HistoryIndex));
    InputEdit->selectAll();
}
