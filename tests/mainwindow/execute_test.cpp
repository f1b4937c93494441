// Execute, the console panel and the execution lock, with real child processes
// through the stand-in interpreter.

#include "runfixture.h"

#include <QDir>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QTabBar>
#include <QTest>

#include <csignal>

namespace {

// Actions that must be disabled while a script runs. Close1 is not in this list, and the lock test
// checks that it stays enabled.
const char *const LockedIds[] = {"Cut1",
                                 "Copy1",
                                 "Paste1",
                                 "Undo1",
                                 "Redo1",
                                 "New1",
                                 "Open1",
                                 "Save1",
                                 "EchoBlock1",
                                 "Add1",
                                 "Insert1",
                                 "Edit2",
                                 "Remove1",
                                 "MoveUp1",
                                 "MoveDown1",
                                 "MoveonTop1",
                                 "MovetoBottom1",
                                 "Execute1",
                                 "ExecuteinExternalWindow1",
                                 "Parameters1",
                                 "ConverttoWindows1",
                                 "ConverttoDOS1"};

} // namespace

TEST_F(RunTest, ASavedScriptRunsInItsFolderWithItsParametersAndEndsWithItsExitCode) {
    // The folder and file names contain blanks, so the path must be quoted when the script runs.
    // data.txt is read by a relative name, which shows that the script runs in its own folder.
    QDir().mkpath(TempPath(QStringLiteral("with blanks")));
    WriteFile(TempPath(QStringLiteral("with blanks/data.txt")), "relative\n");
    // The script writes to stdout and stderr, prints its two parameters, prompts without a
    // newline, reads one line and exits with 3. All of this ends up in the panel's line list.
    TQVXOpenedFile *d = Open(QStringLiteral("with blanks/run me.bat"),
                             "echo one\necho two >&2\necho \"[$1] [$2]\"\ncat data.txt\nprintf 'Name? '\n"
                             "read x\necho \"got $x\"\nexit 3\n");
    ASSERT_NE(d, nullptr);
    // The quotes group the second parameter, so $1 is a and $2 is "b c", which the script prints
    // as "[a] [b c]".
    d->RunParameters = QStringLiteral("a \"b c\"");
    Trigger("Execute1");
    EXPECT_TRUE(m_window->ConsolePanel()->isVisibleTo(m_window.get()));
    EXPECT_TRUE(m_window->Action(QStringLiteral("ConsoleOutput1"))->isChecked());
    EXPECT_TRUE(d->Running);
    EXPECT_FALSE(m_window->Tabs()->tabIcon(0).isNull()) << "the tab shows that the script runs";
    // The test waits for the prompt before typing. The answer is then shown on the prompt's line
    // as "Name? Bob".
    ASSERT_TRUE(WaitFor([&] { return Output().contains(QStringLiteral("Name? ")); }))
        << Output().join('|').toStdString();
    TypeInput(QStringLiteral("Bob"));
    ASSERT_TRUE(WaitFor([&] { return Ended(); }));
    const QString file = d->FileName;
    // Seven lines, the last naming the quoted file, the parameters as entered, and the exit code.
    EXPECT_EQ(Output(), QStringList({"one", "two", "[a] [b c]", "relative", "Name? Bob", "got Bob",
                                     "Process \"" + file + "\" a \"b c\" terminated, exit code 3"}));
    EXPECT_FALSE(d->Running);
    EXPECT_TRUE(m_window->Tabs()->tabIcon(0).isNull());
    EXPECT_TRUE(m_prompts.Messages.empty());

    // The output of the next run follows; a form feed (cls into a pipe) clears it.
    Trigger("Execute1");
    // The second run appends to the first: seven earlier lines plus five up to the unanswered
    // prompt make 12. After "Ann", the answer joins the prompt's line and two more lines follow,
    // giving 14.
    ASSERT_TRUE(WaitFor([&] { return Output().size() == 12; }));
    TypeInput(QStringLiteral("Ann"));
    ASSERT_TRUE(WaitFor([&] { return Ended(); }));
    EXPECT_EQ(Output().size(), 14);
    // The new text is written on disk and the document is reopened, so the editor runs it. The
    // form feed clears the earlier output, leaving "after" as the first line.
    WriteFile(d->FileName, "echo before\nprintf '\\f'\necho after\n");
    m_window->Workspace().CloseActive();
    Open(QStringLiteral("with blanks/run me.bat"), Read(file));
    Trigger("Execute1");
    ASSERT_TRUE(WaitFor([&] { return Ended(); }));
    EXPECT_EQ(Output().first(), QStringLiteral("after"));
}

TEST_F(RunTest, TheLockHoldsWhileTheScriptRunsAndEndsWithTheRunOrItsTermination) {
    // The loop never ends by itself, so the run can only stop by termination.
    ASSERT_NE(Open(QStringLiteral("wait.bat"), "echo waiting\nwhile :; do sleep 1; done\n"), nullptr);
    for (const char *id : {"Open1", "Save1", "Execute1", "ExecuteinExternalWindow1", "Parameters1"})
        EXPECT_TRUE(m_window->Action(QString::fromLatin1(id))->isEnabled()) << id << " before the run";
    Trigger("Execute1");
    ASSERT_TRUE(WaitFor([&] { return Output().contains(QStringLiteral("waiting")); }))
        << Output().join('|').toStdString();
    // Each action in LockedIds must be disabled once the script's first output has arrived.
    for (const char *id : LockedIds)
        EXPECT_FALSE(m_window->Action(QString::fromLatin1(id))->isEnabled()) << id << " while running";
    EXPECT_FALSE(m_window->ItemList()->isEnabled());
    EXPECT_FALSE(m_window->CommandsList()->isEnabled());
    EXPECT_FALSE(Child<QPushButton>("btnInsertCommand")->isEnabled());
    EXPECT_TRUE(m_window->Editor()->isReadOnly());
    // Status field 2 follows the editor's read-only state that the lock sets.
    EXPECT_EQ(m_window->StatusText(2), Msg(TQVXMsg::StrReadOnly));
    EXPECT_FALSE(Child<QMenu>("Encoding1")->menuAction()->isEnabled());
    EXPECT_TRUE(m_window->Action(QStringLiteral("Close1"))->isEnabled()) << "not part of the lock";

    // The first press ends the script, the second hides the panel.
    Child<QToolButton>("btnTerminate")->click();
    // No wait is needed: right after the click the run counts as ended and its last line reports
    // exit code 1.
    EXPECT_TRUE(Ended());
    EXPECT_FALSE(m_window->ActiveDocument()->Running);
    EXPECT_TRUE(Output().last().endsWith(QStringLiteral("terminated, exit code 1")));
    EXPECT_TRUE(m_window->ConsolePanel()->isVisibleTo(m_window.get()));
    for (const char *id : {"Open1", "Save1", "Execute1", "ExecuteinExternalWindow1", "Parameters1"})
        EXPECT_TRUE(m_window->Action(QString::fromLatin1(id))->isEnabled()) << id << " after the run";
    EXPECT_TRUE(m_window->ItemList()->isEnabled());
    EXPECT_FALSE(m_window->Editor()->isReadOnly());
    EXPECT_EQ(m_window->StatusText(2), Msg(TQVXMsg::StrInsert)) << "the status bar follows the editor";
    Child<QToolButton>("btnTerminate")->click();
    EXPECT_FALSE(m_window->ConsolePanel()->isVisibleTo(m_window.get()));
    EXPECT_FALSE(m_window->Action(QStringLiteral("ConsoleOutput1"))->isChecked());
}

TEST_F(RunTest, AnUnsavedDocumentRunsFromATemporaryScriptInTheRunFolder) {
    // A new, unsaved document. Its text is typed in professional mode and reported through
    // TextEdited, then the window goes back to simple mode for the run.
    m_window->Workspace().AddDocument(m_window->Workspace().NewDocument());
    m_window->SwitchToProfessionalMode();
    m_window->Editor()->setText(QStringLiteral("pwd\necho from the editor\n"));
    m_window->Workspace().TextEdited();
    m_window->SwitchToSimpleMode();
    // Answering No to the save question keeps the document unsaved, so it runs from a temporary
    // copy.
    m_prompts.Answers.push_back(TQVXPromptAnswer::No);
    Trigger("Execute1");
    ASSERT_TRUE(WaitFor([&] { return Ended(); }));
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text,
              QStringLiteral("Do you want to save changes to\r\n") + m_window->ActiveDocument()->DisplayName() + "?")
        << "the question names the document";
    EXPECT_FALSE(m_window->ActiveDocument()->DisplayName().isEmpty());
    const QStringList out = Output();
    // Three lines: the working folder from pwd, the echoed text, and the termination line.
    ASSERT_EQ(out.size(), 3) << out.join('|').toStdString();
    EXPECT_EQ(QDir(out[0]).canonicalPath(), QDir(RunFolder()).canonicalPath()) << out.join('|').toStdString();
    EXPECT_EQ(QDir(out[0]).canonicalPath(), QDir(RunFolder()).canonicalPath());
    EXPECT_EQ(out[1], QStringLiteral("from the editor"));
    // The run folder holds exactly one .bat file, named with 32 digits.
    const QStringList temps = QDir(RunFolder()).entryList({QStringLiteral("*.bat")});
    ASSERT_EQ(temps.size(), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9]{32}\\.bat$")).match(temps[0]).hasMatch());
    EXPECT_EQ(Read(RunFolder() + QLatin1Char('/') + temps[0]), QByteArray("pwd\necho from the editor\n"))
        << "the text of the items, as typed";
    // Because of the No answer, running did not save the document.
    EXPECT_FALSE(m_window->ActiveDocument()->Saved);
}

TEST_F(RunTest, CodePage850IsShownRightFromTheFirstLineAndInputGoesBackInIt) {
    // The script prints octal-escaped bytes. With code page 850 set, the panel must decode them
    // through that page, starting with the very first line.
    SetOption(&TQVXCommonOptions::optOemCodePage, 850);
    ASSERT_NE(
        Open(QStringLiteral("cp.bat"), "printf '\\204\\224\\201\\n'\nread x\nprintf '%s\\n' \"$x\" | od -An -tx1\n"),
        nullptr);
    Trigger("Execute1");
    // Waiting for a non-empty first line means the decoding is checked before any later line could
    // change it.
    ASSERT_TRUE(WaitFor([&] { return !Output().isEmpty() && !Output()[0].isEmpty(); }));
    TypeInput(QString::fromUtf8("\xC3\xA4"));
    ASSERT_TRUE(WaitFor([&] { return Ended(); }));
    const QStringList out = Output();
    EXPECT_EQ(out[0], QString::fromUtf8("\xC3\xA4\xC3\xB6\xC3\xBC"));
    EXPECT_EQ(out[1], QString::fromUtf8("\xC3\xA4")) << "the answer is shown as sent";
    // od dumps the bytes the script read back. This shows the typed character re-encoded through
    // 850 and followed by CR LF.
    EXPECT_EQ(out[2].simplified(), QStringLiteral("84 0d 0a")) << "ä in 850, then the line end";
}

TEST_F(RunTest, InputHistoryStepsThroughTheSentLines) {
    // No script runs here; TypeInput still adds each sent line to History.
    auto *input = Child<QLineEdit>("edtConsoleInput");
    TConsoleIOHandler *console = m_window->Console();
    for (const char *line : {"first", "second"})
        TypeInput(QString::fromLatin1(line));
    EXPECT_TRUE(input->text().isEmpty()) << "Enter empties the input line for the next answer";
    EXPECT_EQ(console->History, QStringList({"first", "second"}));
    const auto press = [&](Qt::Key key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(input, &event);
    };
    // Clearing the line makes the first Up start from the newest entry.
    input->clear();
    press(Qt::Key_Up);
    EXPECT_EQ(input->text(), QStringLiteral("second"));
    press(Qt::Key_Up);
    EXPECT_EQ(input->text(), QStringLiteral("first"));
    press(Qt::Key_Up);
    EXPECT_EQ(input->text(), QStringLiteral("first")) << "the oldest stays";
    press(Qt::Key_Down);
    EXPECT_EQ(input->text(), QStringLiteral("second"));
    // Stepping selects the recalled text, so typing replaces it.
    EXPECT_EQ(input->selectedText(), QStringLiteral("second"));
    press(Qt::Key_Down);
    EXPECT_EQ(input->text(), QStringLiteral("second")) << "the newest stays";
}

TEST_F(RunTest, WhileTheScriptRunsTheInputLineHasTheFocusAndShowsWhatWasSent) {
    // The window must be shown and active for hasFocus to report real focus.
    ShowWindow();
    QApplication::setActiveWindow(m_window.get());
    Open(QStringLiteral("ask.bat"), "printf 'Name? '\nread x\necho \"got $x\"\nread y\necho \"and $y\"\n");
    m_window->SwitchToProfessionalMode();
    // The editor holds the focus before the run. The last check expects the focus to return there
    // after the run ends.
    m_window->Editor()->setFocus();
    ASSERT_TRUE(WaitFor([&] { return m_window->Editor()->hasFocus(); }));
    auto *input = Child<QLineEdit>("edtConsoleInput");
    Trigger("Execute1");
    EXPECT_TRUE(input->hasFocus()) << "typed answers go to the script, not to the window's buttons";
    ASSERT_TRUE(WaitFor([&] { return Output().contains(QStringLiteral("Name? ")); }));
    QTest::keyClicks(input, QStringLiteral("Bob"));
    QTest::keyClick(input, Qt::Key_Return);
    EXPECT_TRUE(input->text().isEmpty());
    ASSERT_TRUE(WaitFor([&] { return Output().contains(QStringLiteral("got Bob")); }));
    QTest::keyClicks(input, QStringLiteral("Ann"));
    QTest::keyClick(input, Qt::Key_Return);
    ASSERT_TRUE(WaitFor([&] { return Ended(); }));
    const QStringList out = Output();
    ASSERT_EQ(out.size(), 5) << out.join('|').toStdString();
    // The second read has no prompt, so "Ann" appears on a line of its own. The fifth line, the
    // termination message, is not compared.
    EXPECT_EQ(out.mid(0, 4), QStringList({"Name? Bob", "got Bob", "Ann", "and Ann"}))
        << "after a prompt on its line, or on a line of its own";
    EXPECT_TRUE(m_window->Editor()->hasFocus()) << "the user goes on where they were";
}

TEST_F(RunTest, TerminateIsInTheBatchMenuAndItsKeyWorksFromTheInputLine) {
    auto *batch = Child<QMenu>("Batch1");
    ASSERT_NE(batch, nullptr);
    QAction *terminate = m_window->Action(QStringLiteral("Terminate1"));
    EXPECT_TRUE(batch->actions().contains(terminate));
    EXPECT_EQ(terminate->shortcut(), QKeySequence(QStringLiteral("Shift+F9")));
    ShowWindow();
    QApplication::setActiveWindow(m_window.get());
    Open(QStringLiteral("wait.bat"), "echo waiting\nwhile :; do sleep 1; done\n");
    Trigger("Execute1");
    ASSERT_TRUE(WaitFor([&] { return Output().contains(QStringLiteral("waiting")); }));
    // The key goes to the input line, not to the window. This shows that the line edit passes
    // Shift+F9 on to the Terminate action.
    QTest::keyClick(Child<QLineEdit>("edtConsoleInput"), Qt::Key_F9, Qt::ShiftModifier);
    EXPECT_TRUE(Ended());
    EXPECT_TRUE(Output().last().endsWith(QStringLiteral("terminated, exit code 1")));
}

TEST_F(RunTest, TheLogGetsTheHeaderAndEveryLineAndAFailingLogWarnsOnceWhileTheRunGoesOn) {
    const QString log = TempPath(QStringLiteral("Output.log"));
    SetOption(&TQVXCommonOptions::optSaveExecutionOutputToFile, true);
    SetOption(&TQVXCommonOptions::optExecutionOutputFileName, log);
    TQVXOpenedFile *d = Open(QStringLiteral("log.bat"), "printf 'Name? '\necho done\nprintf '\\204\\n'\n");
    Trigger("Execute1");
    ASSERT_TRUE(WaitFor([&] { return Ended(); }));
    // The log uses CRLF line ends and local 8-bit file names. A dash-framed header comes first,
    // then each line, with the script's escaped byte written as the same single byte and not
    // converted.
    EXPECT_EQ(Read(log), "\r\n\r\n-----------------------------\r\nExecuting file " + d->FileName.toLocal8Bit() +
                             "\r\n-----------------------------\r\n\r\n\r\nName? done\r\n\x84\r\nProcess \"" +
                             d->FileName.toLocal8Bit() + "\" terminated, exit code 0\r\n");

    // The path lies in a folder that does not exist, so the log cannot be opened. Exactly one
    // warning names the path, while the run itself completes.
    SetOption(&TQVXCommonOptions::optExecutionOutputFileName, TempPath(QStringLiteral("no folder/Output.log")));
    // Clearing the document's console text makes Output count only this run's lines.
    d->ConsoleText.Clear();
    Trigger("Execute1");
    ASSERT_TRUE(WaitFor([&] { return Ended(); }));
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Warning);
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains(QStringLiteral("no folder/Output.log")));
    EXPECT_EQ(Output().size(), 3) << "the panel keeps every line";
}

TEST_F(RunTest, WhatCannotStartSaysWhyAndLocksNothing) {
    TQVXOpenedFile *d = Open(QStringLiteral("gone/run.bat"), "echo never\n");
    // Removing the folder after opening leaves the document pointing at a file that is gone.
    // Starting it fails with an error prompt and leaves the lock off.
    ASSERT_TRUE(QDir(TempPath(QStringLiteral("gone"))).removeRecursively());
    Trigger("Execute1");
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(QStringLiteral("The script could not be started: ")));
    EXPECT_FALSE(d->Running);
    EXPECT_TRUE(m_window->Action(QStringLiteral("Execute1"))->isEnabled());

    m_prompts.Messages.clear();
    // The option begins with an environment assignment. The expected message names only the
    // program after it, so the assignment is not taken as the program name.
    SetOption(&TQVXCommonOptions::optInterpreter, QStringLiteral("WINEDEBUG=-all quivex-no-such-wine cmd /c"));
    Trigger("Execute1");
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text,
              QStringLiteral("The command interpreter \"quivex-no-such-wine\" is not installed, so the script cannot "
                             "run. Install it (wine's cmd on Debian: sudo apt-get install wine) or set the command "
                             "interpreter in Common Options, page Miscellaneous."));
    EXPECT_FALSE(d->Running);
    EXPECT_TRUE(m_window->Action(QStringLiteral("Execute1"))->isEnabled());
}

TEST_F(RunTest, ClosingTheDocumentWhileItsScriptRunsAsksAndEndsTheScriptWithWhatItStarted) {
    const QString pidFile = TempPath(QStringLiteral("child.pid"));
    // The script starts a background sleep and writes its pid to a file. This lets the test check
    // that closing also ends a process the script started.
    Open(QStringLiteral("spawn.bat"), QByteArray("sleep 300 &\necho $! > '") + pidFile.toLocal8Bit() + "'\nwait\n");
    Trigger("Execute1");
    ASSERT_TRUE(WaitFor([&] { return QFile(pidFile).size() > 0; }));
    const pid_t child = Read(pidFile).trimmed().toInt();

    // Answering No to the close question keeps both the document and its run.
    m_prompts.Answers.push_back(TQVXPromptAnswer::No);
    m_window->Workspace().CloseActive();
    EXPECT_EQ(m_window->Workspace().OpenDocuments.Count(), 1) << "No keeps it open";
    EXPECT_FALSE(Ended());

    m_prompts.Answers.push_back(TQVXPromptAnswer::Yes);
    m_window->Workspace().CloseActive();
    ASSERT_EQ(m_prompts.Messages.size(), 2u);
    EXPECT_EQ(m_prompts.Messages[1].Text, QStringLiteral("Command processor is still running, close anyway?"));
    EXPECT_TRUE(Ended());
    // Signal 0 only tests whether the process exists; a non-zero result means the child is gone.
    EXPECT_TRUE(WaitFor([&] { return ::kill(child, 0) != 0; }));
    EXPECT_TRUE(m_window->Action(QStringLiteral("Open1"))->isEnabled());
}

TEST_F(RunTest, ParametersAreEditedInAnInputBoxAndCancelKeepsThem) {
    TQVXOpenedFile *d = Open(QStringLiteral("p.bat"), "echo\n");
    m_prompts.Inputs.push_back(QStringLiteral("a \"b c\""));
    Trigger("Parameters1");
    EXPECT_EQ(d->RunParameters, QStringLiteral("a \"b c\""));
    // nullopt answers the input box as Cancel, which must leave the earlier parameters in place.
    m_prompts.Inputs.push_back(std::nullopt);
    Trigger("Parameters1");
    EXPECT_EQ(d->RunParameters, QStringLiteral("a \"b c\""));
    ASSERT_EQ(m_prompts.InputPrompts.size(), 2u);
    EXPECT_EQ(m_prompts.InputPrompts[0], QStringLiteral("Enter command-line parameters (separate with spaces):"));
}

class WindowRunTest : public RunTest {
  protected:
    void SetUp() override {
        RunTest::SetUp();
        m_record = TempPath(QStringLiteral("record.txt"));
        const QString terminal = TempPath(QStringLiteral("terminal.sh"));
        // The terminal is a shell script that writes its working folder, each argument and
        // QUIVEX_RUN_LINE to the record file. The tests read what the window run passed to it.
        WriteFile(terminal, "#!/bin/sh\n{ echo \"dir=$(pwd)\"; for a in \"$@\"; do echo \"arg=$a\"; done; "
                            "echo \"line=$QUIVEX_RUN_LINE\"; } > '" +
                                m_record.toLocal8Bit() + "'\n");
        // The script must be executable for the terminal option to start it.
        QFile::setPermissions(terminal, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetOption(&TQVXCommonOptions::optTerminal, terminal + QStringLiteral(" --exec"));
        SetOption(&TQVXCommonOptions::optInterpreter, QStringLiteral("WINEDEBUG=-all /bin/sh /c"));
    }
    QStringList Recorded() const {
        // Waits until the record file ends with a newline, so a half-written record is not read;
        // returns an empty list on timeout.
        if (!WaitFor([&] { return QFile(m_record).size() > 0 && Read(m_record).endsWith('\n'); })) return {};
        return QString::fromLocal8Bit(Read(m_record)).trimmed().split(QLatin1Char('\n'));
    }
    QString m_record;
};

TEST_F(WindowRunTest, ExternalRunStartsTheInterpreterInTheTerminalInTheScriptsFolder) {
    TQVXOpenedFile *d = Open(QStringLiteral("ext/run it.bat"), "echo\n");
    d->RunParameters = QStringLiteral("a b c");
    Trigger("ExecuteinExternalWindow1");
    QStringList recorded = Recorded();
    ASSERT_EQ(recorded.size(), 10) << recorded.join('|').toStdString();
    // The fifth line is the text passed to sh -c. It contains the one-byte dd read that keeps the
    // window open. The other lines are compared exactly.
    EXPECT_TRUE(recorded[4].contains(QStringLiteral("dd bs=1 count=1"))) << "the window waits for a key";
    recorded.removeAt(4);
    EXPECT_EQ(recorded,
              QStringList({"dir=" + TempPath(QStringLiteral("ext")), "arg=--exec", "arg=/bin/sh", "arg=-c", "arg=sh",
                           "arg=/bin/sh", "arg=/c", "arg=%QUIVEX_RUN_LINE%", "line=\"" + d->FileName + "\" a b c"}));
    EXPECT_FALSE(d->Running) << "nothing is captured or locked";
    EXPECT_TRUE(m_window->Action(QStringLiteral("Execute1"))->isEnabled());
}

TEST_F(WindowRunTest, CommandPromptStartsTheInterpreterInteractivelyInTheDocumentsFolder) {
    Open(QStringLiteral("prompt/x.bat"), "echo\n");
    Trigger("RunCommandPrompt1");
    // An interactive prompt passes only the interpreter program: no /c and an empty run line.
    EXPECT_EQ(Recorded(),
              QStringList({"dir=" + TempPath(QStringLiteral("prompt")), "arg=--exec", "arg=/bin/sh", "line="}));
    QFile::remove(m_record);
    m_window->Workspace().CloseAll();
    Trigger("RunCommandPrompt1");
    // With every document closed, the working folder is the QUIVEX_SOURCE_DATA path.
    EXPECT_EQ(Recorded().value(0), QStringLiteral("dir=") + QStringLiteral(QUIVEX_SOURCE_DATA))
        << "without a document, the program's folder";
}

TEST_F(WindowRunTest, AMissingTerminalSaysSo) {
    // The terminal program does not exist, so starting the window fails with one error message.
    SetOption(&TQVXCommonOptions::optTerminal, QStringLiteral("/nonexistent/terminal -e"));
    Open(QStringLiteral("t.bat"), "echo\n");
    Trigger("ExecuteinExternalWindow1");
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(QStringLiteral("The window could not be opened: ")));
}
