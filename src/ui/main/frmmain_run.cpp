// TfrmMain: running scripts. The console panel, Execute with its lock, the run
// in a window of its own, the parameters and the command prompt.

#include "ui/main/frmmain.h"

#include "documents/runsession.h"
#include "prompts/prompts.h"
#include "run/interpreter.h"
#include "run/processlauncher.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "ui/common/localizer.h"
#include "ui/main/consoleiohandler.h"
#include "ui/main/consoleview.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

// Builds the console panel under Panel4: the output view, a hidden state label and an input row.
// It then creates the run session and the console handler that joins them to those widgets. The
// panel starts hidden.
void TfrmMain::BuildConsolePanel() {
    pnlConsoleIO = new QWidget(Panel4);
    pnlConsoleIO->setObjectName(QStringLiteral("pnlConsoleIO"));
    auto *layout = new QVBoxLayout(pnlConsoleIO);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    mConsoleOutput = new TQVXConsoleView(pnlConsoleIO);
    mConsoleOutput->setObjectName(QStringLiteral("mConsoleOutput"));
    // A stretch of 1 gives the output view all the spare height of the panel.
    layout->addWidget(mConsoleOutput, 1);

    auto *row = new QWidget(pnlConsoleIO);
    row->setObjectName(QStringLiteral("pnlConsoleInput"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(2, 0, 2, 2);
    // Icon buttons: their captions stay empty, as the language files have them.
    btnTerminate = m_actions.Button(row, QStringLiteral("Terminate1"), QStringLiteral("btnTerminate"));
    btnTerminate->setText(QString());
    btnClearConsole = m_actions.Button(row, QStringLiteral("ClearConsole1"), QStringLiteral("btnClearConsole"));
    btnClearConsole->setText(QString());
    edtConsoleInput = new QLineEdit(row);
    edtConsoleInput->setObjectName(QStringLiteral("edtConsoleInput"));
    // The window filters the input line's events; ConsoleInputKey handles its Up and Down keys.
    edtConsoleInput->installEventFilter(this);
    btnEnter = new QPushButton(QStringLiteral(">>"), row);
    btnEnter->setObjectName(QStringLiteral("btnEnter"));
    // With auto-default off, the button never becomes the default button, so Return is left to the
    // line edit's returnPressed.
    btnEnter->setAutoDefault(false);
    // Above the input line and wrapped: the set-up message of a first run is a sentence or two.
    lblConsoleState = new QLabel(pnlConsoleIO);
    lblConsoleState->setObjectName(QStringLiteral("lblConsoleState"));
    lblConsoleState->setWordWrap(true);
    lblConsoleState->hide();
    MarkDynamicText(lblConsoleState);
    rowLayout->addWidget(btnTerminate);
    rowLayout->addWidget(btnClearConsole);
    rowLayout->addWidget(edtConsoleInput, 1);
    rowLayout->addWidget(btnEnter);
    layout->addWidget(lblConsoleState);
    layout->addWidget(row);
    Panel4->addWidget(pnlConsoleIO);
    // Stretch factor 1 on the splitter's first widget gives it the extra space when the window
    // grows.
    Panel4->setStretchFactor(0, 1);
    pnlConsoleIO->hide();

    m_run = new TQVXRunSession(m_options, RunFolder(), this);
    connect(m_run, &TQVXRunSession::Warning, this, [this](const QString &message) { m_prompts.Warning(message); });
    // The handler takes the input line, output view and state label built above, so they must
    // exist before it is created.
    m_console = new TConsoleIOHandler(edtConsoleInput, mConsoleOutput, lblConsoleState, *m_run, this);
    connect(m_console, &TConsoleIOHandler::Ended, this, [this](TQVXOpenedFile *) {
        UpdateActions();
        // The answers are given; the user goes on where they were.
        if (edtConsoleInput->hasFocus() && m_focusBeforeRun && m_focusBeforeRun->isVisible())
            m_focusBeforeRun->setFocus(Qt::OtherFocusReason);
    });
    // Return in the input line always calls SendInput. The button calls it only while the active
    // document is running.
    connect(edtConsoleInput, &QLineEdit::returnPressed, m_console, &TConsoleIOHandler::SendInput);
    connect(btnEnter, &QPushButton::clicked, this, [this] {
        if (ActiveDocument() && ActiveDocument()->Running) m_console->SendInput();
    });
}

// Up steps through the input history by -1 and Down by +1. True tells the caller the key was used;
// every other key returns false and is handled normally.
bool TfrmMain::ConsoleInputKey(QKeyEvent *event) {
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        m_console->StepHistory(event->key() == Qt::Key_Up ? -1 : 1);
        return true;
    }
    return false;
}

void TfrmMain::ShowConsole(bool show) {
    pnlConsoleIO->setVisible(show);
    // The menu action's check mark is kept in step with the panel's visibility.
    Action("ConsoleOutput1")->setChecked(show);
}

void TfrmMain::ApplyExecutionLock() {
    // The views of the script stay readable while it runs, but nothing changes it.
    const bool locked = m_workspace->ScriptRuns();
    lbBATItems->setEnabled(!locked);
    lbCommands->setEnabled(!locked);
    // Either control may be missing. findChild then returns null, and that step is skipped.
    if (auto *insert = findChild<QPushButton *>(QStringLiteral("btnInsertCommand"))) insert->setEnabled(!locked);
    // Only a real change of the read-only state refreshes the status bar.
    if (edtCode->isReadOnly() != locked) {
        edtCode->setReadOnly(locked);
        // The status bar names the editor's state, which the lock just changed.
        UpdateStatusBar();
    }
    if (auto *encoding = findChild<QMenu *>(QStringLiteral("Encoding1"))) encoding->menuAction()->setEnabled(!locked);
}

// If the user saves before running, the saved file is run. Otherwise the current text, adapted to
// the interpreter, is written to a run file by the session. Returns the file's name or the
// failure.
TQVXResult<QString> TfrmMain::PrepareRunFile(const TQVXInterpreter &interpreter) {
    if (auto saved = m_workspace->OfferSaveBeforeRun()) return m_run->RunFileOf(*saved, interpreter);
    auto text = m_workspace->TextToRun();
    if (!text) return TQVXFailure{text.error()};
    return m_run->WriteRunFile(m_run->TextForInterpreter(*text, interpreter));
}

// Finds the interpreter and prepares the run file. Either failure is shown here and gives nullopt,
// so callers simply return.
std::optional<std::pair<TQVXInterpreter, QString>> TfrmMain::PrepareRun() {
    auto interpreter = m_run->Interpreter();
    if (!interpreter) {
        m_prompts.Error(QString::fromStdString(interpreter.error()));
        return std::nullopt;
    }
    auto file = PrepareRunFile(*interpreter);
    if (!file) {
        m_prompts.Error(Msg(TQVXMsg::Msg_RunFileNotWritten).arg(QString::fromStdString(file.error())));
        return std::nullopt;
    }
    return std::pair{std::move(*interpreter), std::move(*file)};
}

void TfrmMain::Execute() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    // A second run is refused while either the document or the session is running.
    if (d->Running || m_run->IsRunning()) {
        m_prompts.Error(Msg(TQVXMsg::StrAlreadyRunning));
        return;
    }
    const auto run = PrepareRun();
    if (!run) return;
    const TQVXRunRequest request = m_run->Request(*d, run->first, run->second);
    // The console is shown before the start, so it is already visible when the start fails.
    ShowConsole(true);
    if (const auto started = m_run->Start(*d, request); !started) {
        m_prompts.Error(Msg(TQVXMsg::Msg_ProcessNotStarted).arg(QString::fromStdString(started.error())));
    } else {
        // What the user types now answers the script, not the window's buttons.
        if (QApplication::focusWidget() != edtConsoleInput) m_focusBeforeRun = QApplication::focusWidget();
        edtConsoleInput->setFocus(Qt::OtherFocusReason);
    }
    UpdateActions();
}

// Stops a run. When nothing was running, the same command hides the console instead. running is
// read before Terminate is called.
void TfrmMain::TerminateOrHide() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    const bool running = d->Running;
    m_run->Terminate();
    if (!running) ShowConsole(false);
    UpdateActions();
}

void TfrmMain::StartInWindow(const TQVXLaunch &launch) {
#ifdef Q_OS_WIN
    // On Windows the launch is used as given. Elsewhere it is wrapped by InTerminal using the
    // terminal option.
    const TQVXLaunch windowed = launch;
#else
    const TQVXLaunch windowed = InTerminal(m_options.Values().optTerminal, launch);
#endif
    if (const auto started = TQVXProcessLauncher::StartDetached(windowed); !started)
        m_prompts.Error(Msg(TQVXMsg::Msg_WindowNotStarted).arg(QString::fromStdString(started.error())));
}

void TfrmMain::ExecuteInExternalWindow() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    // Prepares the run exactly as Execute does, but without its check for a run already in
    // progress. KeptOpen adds the press-any-key message to the window's launch.
    const auto run = PrepareRun();
    if (!run) return;
    StartInWindow(KeptOpen(m_run->WindowLaunch(*d, run->first, run->second), Msg(TQVXMsg::Msg_PressAnyKey)));
}

void TfrmMain::EditParameters() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    // The current parameters are the prompt's default. A cancel leaves RunParameters unchanged.
    if (const auto text = m_prompts.InputText(Msg(TQVXMsg::Msg_ParametersCaption), Msg(TQVXMsg::Msg_ParametersPrompt),
                                              d->RunParameters))
        d->RunParameters = *text;
}

void TfrmMain::RunCommandPrompt() {
    const auto interpreter = m_run->Interpreter();
    if (!interpreter) {
        m_prompts.Error(QString::fromStdString(interpreter.error()));
        return;
    }
    // A document without a file has no folder: the prompt starts where the program runs.
    const TQVXOpenedFile *d = ActiveDocument();
    const QString folder =
        d ? (d->FileName.isEmpty() ? QString() : QFileInfo(d->FileName).absolutePath()) : m_setup.AppDir;
    StartInWindow(interpreter->InteractiveLaunch(folder));
}
