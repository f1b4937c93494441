#include "ui/main/consoleiohandler.h"

#include "documents/openedfile.h"
#include "prompts/prompts.h"
#include "settings/messages.h"
#include "ui/main/consoleview.h"

#include <QLabel>
#include <QLineEdit>
#include <QTimer>

TConsoleIOHandler::TConsoleIOHandler(QLineEdit *input, TQVXConsoleView *output, QLabel *state, TQVXPrompts &prompts,
                                     QObject *parent)
    : QObject(parent), InputEdit(input), OutputMemo(output), m_prompts(prompts), m_state(state),
      m_repaint(new QTimer(this)) {
    // Output is painted at most every few hundredths of a second: a script that
    // writes fast costs the window one repaint per interval, not one per line.
    m_repaint->setInterval(40);
    m_repaint->setSingleShot(true);
    connect(m_repaint, &QTimer::timeout, this, [this] {
        if (OutputMemo->Transcript()) OutputMemo->TranscriptChanged();
    });
    connect(&m_launcher, &TQVXProcessLauncher::Output, this, &TConsoleIOHandler::Output);
    connect(&m_launcher, &TQVXProcessLauncher::Finished, this, &TConsoleIOHandler::Finished);
}

TConsoleIOHandler::~TConsoleIOHandler() { m_log.End(); }

bool TConsoleIOHandler::Run(TQVXOpenedFile &d, const TQVXRunRequest &request, QString *error) {
    m_codec = std::make_unique<TQVXConsoleCodec>(request.CodePage);
    m_commandLine = request.CommandLine;
    m_logFile = request.LogFile;
    QString logError;
    if (!m_logFile.isEmpty() && !m_log.Begin(m_logFile, request.DocumentFile, &logError))
        m_prompts.Warning(Msg(TQVXMsg::Msg_LogNotWritten).arg(m_logFile, logError));
    if (!m_launcher.Start(request.Launch, error)) {
        m_log.End();
        return false;
    }
    m_document = &d;
    d.SetRunning(true);
    m_state->setText(Msg(TQVXMsg::Msg_InterpreterStarting));
    m_state->show();
    return true;
}

void TConsoleIOHandler::Terminate() { m_launcher.Terminate(); }

void TConsoleIOHandler::Show(TQVXOpenedFile *d) {
    m_shown = d;
    OutputMemo->SetTranscript(d ? &d->ConsoleText : nullptr, d ? d->ConsoleCaret : 0);
}

void TConsoleIOHandler::Forget(TQVXOpenedFile *d) {
    if (d == m_shown) Show(nullptr);
}

void TConsoleIOHandler::Repaint() {
    if (m_document && m_document == m_shown && !m_repaint->isActive()) m_repaint->start();
}

void TConsoleIOHandler::Log(const QByteArray &line) {
    if (!m_log.IsOpen()) return;
    QString reason;
    if (!m_log.Append(line, &reason)) m_prompts.Warning(Msg(TQVXMsg::Msg_LogNotWritten).arg(m_logFile, reason));
}

void TConsoleIOHandler::AddLine(const QByteArray &text, bool log) {
    if (m_document) m_document->ConsoleText.AddLine(m_codec->ToUtf8(text));
    if (log) Log(text);
}

void TConsoleIOHandler::Output(const QList<TQVXOutputPiece> &pieces) {
    m_state->hide();
    for (const TQVXOutputPiece &piece : pieces) {
        switch (piece.What) {
        case TQVXOutputPiece::Clear:
            if (m_document) m_document->ConsoleText.Clear();
            break;
        case TQVXOutputPiece::NewLine:
            AddLine(piece.Text, false);
            break;
        case TQVXOutputPiece::SameLine:
            if (m_document) m_document->ConsoleText.UpdateLastLine(m_codec->ToUtf8(piece.Text));
            break;
        }
        // The log takes each line once, as it stands when it ends.
        if (piece.Complete) Log(piece.Text);
    }
    if (m_log.IsOpen()) {
        QString reason;
        if (!m_log.Flush(&reason)) m_prompts.Warning(Msg(TQVXMsg::Msg_LogNotWritten).arg(m_logFile, reason));
    }
    Repaint();
}

void TConsoleIOHandler::Finished(int exitCode) {
    m_state->hide();
    const QString end = QStringLiteral("Process \"") + m_commandLine + QStringLiteral("\" terminated, ExitCode: ") +
                        QStringLiteral("%1").arg(static_cast<quint32>(exitCode), 8, 16, QLatin1Char('0')).toUpper();
    AddLine(m_codec->FromText(end), true);
    m_log.End();
    if (m_document) m_document->SetRunning(false);
    TQVXOpenedFile *d = m_document;
    m_document = nullptr;
    if (d && d == m_shown) OutputMemo->TranscriptChanged();
    emit Ended(d);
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
    if (m_codec) m_launcher.Write(m_codec->FromText(text) + "\r\n");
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
