// The main window driven through its actions, with scripted answers.

#include "mainwindowfixture.h"

#include "platform/scriptencoding.h"
#include "settings/commatext.h"
#include "settings/languagefile.h"
#include "settings/messages.h"
#include "ui/main/welcomescreen.h"

#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace {

// With no path, StartUp shows the welcome screen and hides the tabs. Commands that need a
// document, such as Save1, are disabled.
TEST_F(MainWindowTest, StartsOnTheWelcomeScreenWithTheRunFolderAndDisabledDocumentCommands) {
    m_window->StartUp(QString());
    EXPECT_TRUE(m_window->WelcomeShowing());
    EXPECT_TRUE(m_window->Tabs()->isHidden());
    const QString runFolder = RunFolder();
    EXPECT_TRUE(QFileInfo(runFolder).isDir());
    EXPECT_FALSE(m_window->Action("Save1")->isEnabled());
    EXPECT_TRUE(m_window->Action("Open1")->isEnabled());
    EXPECT_TRUE(m_window->Action("New1")->isEnabled()) << "a new document needs no open one";
    EXPECT_EQ(m_window->StatusText(0), "") << "no document, no position";
    // Destroying the window removes its run folder.
    m_window.reset();
    EXPECT_FALSE(QFileInfo::exists(runFolder));
}

// A symbolic link to a folder of other files is placed at TempFolder()/Quivex before the windows
// are made. Each window's run folder must be a distinct real folder directly under the temporary
// folder, with access for its owner only.
TEST_F(MainWindowTest, EachWindowRunsInAPrivateFolderOfItsOwnAndRemovesOnlyThat) {
    // What an older version's fixed name, or a neighbour's guess, could lead to.
    WriteFile(TempPath("victim/important.txt"), "keep");
    ASSERT_TRUE(QFile::link(TempPath("victim"), TempFolder() + "/Quivex"));
    auto second = MakeWindow();
    const QString mine = RunFolder(), theirs = second->RunFolder();
    ASSERT_FALSE(mine.isEmpty());
    ASSERT_FALSE(theirs.isEmpty());
    EXPECT_NE(mine, theirs);
    for (const QString &folder : {mine, theirs}) {
        const QFileInfo info(folder);
        EXPECT_EQ(info.absolutePath(), QDir(TempFolder()).absolutePath());
        EXPECT_FALSE(info.isSymLink());
        // The current user's bits are masked out, which leaves only the owner bits, so any group
        // or other permission would make the comparison fail.
        EXPECT_EQ(info.permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner)
            << folder.toStdString();
    }
    WriteFile(theirs + "/running.bat", "echo still running");
    // A link to the outside folder inside this window's run folder must be removed as a link, with
    // its target left intact.
    ASSERT_TRUE(QFile::link(TempPath("victim"), mine + "/link"));
    m_window.reset();
    EXPECT_FALSE(QFileInfo::exists(mine));
    EXPECT_EQ(Read(theirs + "/running.bat"), "echo still running") << "the other window's run goes on";
    EXPECT_EQ(Read(TempPath("victim/important.txt")), "keep");
    EXPECT_TRUE(QFileInfo(TempFolder() + "/Quivex").isSymLink()) << "a name this window did not make stays";
    second.reset();
    EXPECT_FALSE(QFileInfo::exists(theirs));
    EXPECT_EQ(Read(TempPath("victim/important.txt")), "keep");
}

// Even with optAutoStartMode set to 1, a file given at start opens in Professional Mode, and its
// title, tab and status bar reflect it.
TEST_F(MainWindowTest, APathArgumentOpensInProfessionalModeWhateverTheStartMode) {
    SetOption(&TQVXCommonOptions::optAutoStartMode, 1);
    const QString path = Script("run.bat", "echo one\necho two\n");
    m_window->StartUp(path);
    ASSERT_NE(m_window->ActiveDocument(), nullptr);
    EXPECT_FALSE(m_window->ActiveDocument()->SimpleMode);
    EXPECT_EQ(TabTexts(), QStringList{"run.bat"});
    EXPECT_EQ(m_window->windowTitle(), "run.bat - Quivex");
    EXPECT_EQ(m_window->Editor()->text(), "echo one\necho two\n") << "the file's bytes as they are";
    // Status panel 0 holds the padded line and column of the cursor, which is at the start of the
    // text here. Panel 1 holds the saved state and panel 2 the insert mode.
    EXPECT_EQ(m_window->StatusText(0), "     1:  1");
    EXPECT_EQ(m_window->StatusText(1), "Saved");
    EXPECT_EQ(m_window->StatusText(2), "Insert");
    // The text is set without wrapping every line at once, and word wrap stays on.
    EXPECT_EQ(m_window->Editor()->wrapMode(), QsciScintilla::WrapWord);
}

// The Command menu is visible only in Simple Mode. A round trip from Professional to Simple and
// back must keep runs of blanks and the unknown command as they were, and the document must stay
// saved.
TEST_F(MainWindowTest, ViewSwitchesKeepTheTextAndLeaveSavedAlone) {
    m_window->StartUp(Script("a.bat", "copy   a.txt    b.txt\nfrobnicate  x   y\n"));
    const QMenu *command = m_window->menuBar()->findChild<QMenu *>("Command1");
    ASSERT_NE(command, nullptr);
    EXPECT_FALSE(command->menuAction()->isVisible());
    Trigger("SimpleMode1");
    EXPECT_TRUE(m_window->ActiveDocument()->SimpleMode);
    EXPECT_TRUE(command->menuAction()->isVisible());
    EXPECT_EQ(m_window->ListRows().size(), 2);
    Trigger("ProfessionalMode1");
    // Nothing was edited, so every line comes back as it was read.
    EXPECT_EQ(UnicodeToScript(m_window->Editor()->text()), m_window->ActiveDocument()->Parser.GetScriptText());
    EXPECT_EQ(m_window->Editor()->text(), "copy   a.txt    b.txt\nfrobnicate  x   y\n");
    EXPECT_TRUE(m_window->ActiveDocument()->Saved);
    EXPECT_EQ(TabTexts(), QStringList{"a.bat"});
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(MainWindowTest, TextTypedInTheEditorIsSavedAsTyped) {
    const QString path = Script("typed.bat", "echo  a \n");
    m_window->StartUp(path);
    m_window->Editor()->setCursorPosition(1, 0);
    Type("if exist a (echo b)");
    PressKey(Qt::Key_Return);
    Type("echo  c");
    Trigger("Save1");
    // The new line takes the file's own line end, and no blank is added or taken.
    EXPECT_EQ(Read(path), "echo  a \nif exist a (echo b)\necho  c");
    EXPECT_EQ(UnicodeToScript(m_window->Editor()->text()), "echo  a \nif exist a (echo b)\necho  c");
    EXPECT_EQ(TabTexts(), QStringList{"typed.bat"});
    EXPECT_TRUE(m_prompts.Messages.empty());
}

// Select All and Convert to DOS are Professional Mode commands, so in Simple Mode each gives one
// information message. Back in Professional Mode, Select All works and adds no message.
TEST_F(MainWindowTest, CommandsOfTheOtherViewRefuseWithTheirMessage) {
    m_window->StartUp(Script("a.bat", "echo x\n"));
    Trigger("SimpleMode1");
    Trigger("SelectAll1");
    Trigger("ConverttoDOS1");
    ASSERT_EQ(m_prompts.Messages.size(), 2u);
    for (const auto &asked : m_prompts.Messages) {
        EXPECT_EQ(asked.Text, "Please, switch to professional mode.");
        EXPECT_EQ(asked.Kind, TQVXPromptKind::Information);
    }
    Trigger("ProfessionalMode1");
    Trigger("SelectAll1");
    EXPECT_EQ(m_prompts.Messages.size(), 2u);
    EXPECT_TRUE(m_window->Editor()->hasSelectedText());
}

// With a 50 ms undo timer, typing marks the tab with "*" and the status as "Modified". Once the
// timer has stopped, the burst is one undo step and the parser holds the typed text.
TEST_F(MainWindowTest, TypingMarksTheTabAndTheUndoTimerRecordsOneStepPerBurst) {
    SetOption(&TQVXCommonOptions::frmMain_tmrUndo1_Interval, 50);
    m_window->StartUp(Script("run.bat", "echo a\n"));
    TQVXOpenedFile *d = m_window->ActiveDocument();
    m_window->Editor()->setCursorPosition(0, 6);
    Type("bc");
    EXPECT_EQ(TabTexts(), QStringList{"*run.bat"});
    EXPECT_EQ(m_window->StatusText(1), "Modified");
    ASSERT_TRUE(WaitFor([&] { return !m_window->UndoTimer()->isActive(); }));
    ASSERT_EQ(d->UndoStack.size(), 1u);
    EXPECT_EQ(d->Parser.GetScriptText(), "echo abc\n");

    // Undo after the pause gives back the text from before the burst, and the burst moves to redo.
    Trigger("Undo1");
    EXPECT_EQ(m_window->Editor()->text(), "echo a\n");
    EXPECT_EQ(d->RedoStack.size(), 1u);
    EXPECT_TRUE(d->UndoStack.empty());
}

TEST_F(MainWindowTest, UndoRightAfterTypingKeepsTheKeystrokesForRedo) {
    // The interval is far too long to elapse, so Undo has to come while the timer is still
    // pending.
    SetOption(&TQVXCommonOptions::frmMain_tmrUndo1_Interval, 100000);
    m_window->StartUp(Script("run.bat", "echo a\n"));
    TQVXOpenedFile *d = m_window->ActiveDocument();
    // An undo step is stored before typing begins. Undo must return to "echo a\n" and Redo must
    // bring back the "z" that was typed but not yet recorded.
    m_window->Workspace().SaveUndoStep(*d);
    m_window->Editor()->setCursorPosition(0, 6);
    Type("z");
    Trigger("Undo1");
    EXPECT_EQ(m_window->Editor()->text(), "echo a\n");
    Trigger("Redo1");
    EXPECT_EQ(m_window->Editor()->text(), "echo az\n");
}

TEST_F(MainWindowTest, UndoAndRedoAreEnabledExactlyWhileTheirStacksHoldSteps) {
    SetOption(&TQVXCommonOptions::frmMain_tmrUndo1_Interval, 50);
    m_window->StartUp(Script("run.bat", "echo a\n"));
    TQVXOpenedFile *d = m_window->ActiveDocument();
    QAction *undo = m_window->Action("Undo1");
    QAction *redo = m_window->Action("Redo1");
    // A freshly opened document has no steps on either stack, so both commands start disabled.
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    m_window->Editor()->setCursorPosition(0, 6);
    Type("b");
    // The step of a burst of typing is stored at its first keystroke, so Undo works before the timer fires.
    EXPECT_TRUE(undo->isEnabled());
    ASSERT_TRUE(WaitFor([&] { return !m_window->UndoTimer()->isActive(); }));
    ASSERT_EQ(d->UndoStack.size(), 1u);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    Trigger("Undo1");
    EXPECT_FALSE(undo->isEnabled()) << "the only step went to the redo stack";
    EXPECT_TRUE(redo->isEnabled());
    Trigger("Redo1");
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    EXPECT_EQ(m_window->Editor()->text(), "echo ab\n");
}

TEST_F(MainWindowTest, PendingTypingIsRecordedForItsOwnDocumentWhenTheViewsChange) {
    // The very long interval keeps the timer from recording anything, so only the switch of tab or
    // view can store the pending typing.
    SetOption(&TQVXCommonOptions::frmMain_tmrUndo1_Interval, 100000);
    const QString a = Script("a.bat", "echo a\n"), b = Script("b.bat", "echo b\n");
    m_window->StartUp(QString());
    m_prompts.Files = {QStringList{a, b}};
    Trigger("Open1");
    // Both files open from one dialog, and the last one opened, b.bat, becomes active, so the
    // first typing goes into the second document.
    TQVXOpenedFile *first = m_window->Workspace().OpenDocuments.Get(0);
    TQVXOpenedFile *second = m_window->Workspace().OpenDocuments.Get(1);
    m_window->Editor()->setCursorPosition(0, 6);
    Type("x");
    // Leaving the tab stores the typing as the second document's step.
    m_window->Tabs()->setCurrentIndex(0);
    EXPECT_FALSE(m_window->UndoTimer()->isActive());
    ASSERT_EQ(second->UndoStack.size(), 1u);
    EXPECT_EQ(second->Parser.GetScriptText(), "echo bx\n");
    EXPECT_TRUE(first->UndoStack.empty());

    // A switch to Simple Mode stores it as well, and nothing is recorded later.
    m_window->Editor()->setCursorPosition(0, 6);
    Type("y");
    Trigger("SimpleMode1");
    EXPECT_FALSE(m_window->UndoTimer()->isActive());
    ASSERT_EQ(first->UndoStack.size(), 1u);
    EXPECT_EQ(first->Parser.GetScriptText(), "echo ay\n");
    // The second document's count is unchanged, so the typing in the first document went only to
    // its own stack.
    EXPECT_EQ(second->UndoStack.size(), 1u);
}

TEST_F(MainWindowTest, OpenSeveralFilesCloseAnInactiveTabAndUndoTheClose) {
    const QString a = Script("a.bat", "echo a\n"), b = Script("b.bat", "echo b\n"), c = Script("c.bat", "echo c\n");
    m_window->StartUp(QString());
    m_prompts.Files = {QStringList{a, b, c}};
    Trigger("Open1");
    ASSERT_EQ(m_prompts.FileDialogs.size(), 1u);
    // The open dialog asks with the batch file filter and with a preview of the scripts.
    EXPECT_EQ(m_prompts.FileDialogs[0].Request.Filter, "Batch Files (*.bat; *.cmd)|*.bat;*.cmd|All Files|*.*");
    EXPECT_TRUE(m_prompts.FileDialogs[0].Request.PreviewScripts);
    EXPECT_EQ(TabTexts(), (QStringList{"a.bat", "b.bat", "c.bat"}));
    EXPECT_EQ(m_window->Tabs()->currentIndex(), 2);
    EXPECT_EQ(m_window->RecentMenu()->actions().size(), 3);
    // The recent menu lists the most recently opened file first, numbered with an accelerator, so
    // c.bat is "&1".
    EXPECT_EQ(m_window->RecentMenu()->actions()[0]->text(), "&1 " + c);

    // Emitting the close signal of tab 0 closes a.bat while c.bat stays active.
    emit m_window->Tabs()->tabCloseRequested(0);
    EXPECT_EQ(TabTexts(), (QStringList{"b.bat", "c.bat"}));
    EXPECT_EQ(m_window->ActiveDocument()->FileName, c);
    Trigger("UndoCloseTab1");
    // Undoing the close reopens a.bat at the end and activates it.
    EXPECT_EQ(TabTexts(), (QStringList{"b.bat", "c.bat", "a.bat"}));
    EXPECT_EQ(m_window->ActiveDocument()->FileName, a);

    // Selecting a tab activates its document; a dragged tab keeps its document.
    m_window->Tabs()->moveTab(0, 2);
    m_window->Tabs()->setCurrentIndex(2);
    EXPECT_EQ(m_window->ActiveDocument()->FileName, b);

    Trigger("CloseAll1");
    EXPECT_TRUE(m_window->WelcomeShowing());
    // The welcome screen takes over after CloseAll1, yet the title still names the last active
    // document.
    EXPECT_EQ(m_window->windowTitle(), "b.bat - Quivex");
}

// The optAutoStartMode value is changed before b.bat opens, so that the editor selection is set on
// b.bat's text.
TEST_F(MainWindowTest, EachDocumentGetsItsRowAndSelectionBack) {
    const QString a = Script("a.bat", "echo 1\necho 2\necho 3\n"), b = Script("b.bat", "echo one\necho two\n");
    m_window->StartUp(a);
    Trigger("SimpleMode1");
    m_window->ItemList()->setCurrentIndex(m_window->ItemList()->model()->index(2, 0));
    SetOption(&TQVXCommonOptions::optAutoStartMode, 2);
    m_window->Workspace().OpenFile(b, TQVXModeRule::User);
    m_window->Editor()->setSelection(1, 1, 1, 4);
    m_window->Workspace().ActivateDocument(m_window->Workspace().OpenDocuments.Get(0));
    EXPECT_EQ(m_window->ItemList()->currentIndex().row(), 2);
    m_window->Workspace().ActivateDocument(m_window->Workspace().OpenDocuments.Get(1));
    EXPECT_EQ(m_window->ActiveDocument()->EditorSelStart, 10);
    EXPECT_EQ(m_window->Editor()->selectedText().toStdString(), "cho");
}

TEST_F(MainWindowTest, EmptyLinesShowOnlyWithTheOption) {
    const QString path = Script("a.bat", "\necho x\n\n");
    for (bool display : {false, true}) {
        SetOption(&TQVXCommonOptions::optDisplayEmptyLines, display);
        m_window->Workspace().OpenFile(path, TQVXModeRule::User);
        Trigger("SimpleMode1");
        EXPECT_EQ(m_window->ListRows().size(), display ? 3 : 1) << display;
        EXPECT_EQ(m_window->ActiveDocument()->Parser.RowMap.front(), display ? 0 : 1) << display;
    }
}

// Making the file read-only makes the save fail, which leaves the old bytes, the "*" mark and one
// error message naming the path.
TEST_F(MainWindowTest, AFailingSaveSaysWhyAndKeepsTheOldFile) {
    const QString path = Script("ro.bat", "echo old\r\n");
    m_window->StartUp(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    m_window->Editor()->setCursorPosition(0, 0);
    Type("x");
    Trigger("Save1");
    EXPECT_EQ(Read(path), "echo old\r\n");
    EXPECT_EQ(TabTexts(), QStringList{"*ro.bat"});
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains(path));
    // Once writing is allowed again, the same save goes through and the mark is cleared.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    Trigger("Save1");
    EXPECT_EQ(Read(path), "xecho old\r\n");
    EXPECT_EQ(TabTexts(), QStringList{"ro.bat"});
}

// Closing the window stores the open files as comma text. A separate options object reads the
// written store back, turns on auto loading, and then feeds the next window.
TEST_F(MainWindowTest, ShutdownStoresTheFilesAndTheWindowStateForTheNextStart) {
    const QString a = Script("a.bat", "echo a\n"), b = Script("b.bat", "echo b\n");
    m_window->StartUp(a);
    m_window->Workspace().OpenFile(b, TQVXModeRule::User);
    Trigger("BookmarksBar1");
    m_window->show();
    ASSERT_TRUE(m_window->close());
    EXPECT_EQ(SplitCommaText(m_options.Values().optLastOpenedFile), (QStringList{a, b}));
    ASSERT_TRUE(m_options.WriteAll());

    TQVXOptions stored;
    stored.ReadAll();
    stored.SetValues([&] {
        TQVXCommonOptions v = stored.Values();
        v.optAutoLoadLastOpenedFile = true;
        return v;
    }());
    m_options.SetValues(stored.Values());
    m_window = MakeWindow();
    m_window->StartUp(QString());
    EXPECT_EQ(TabTexts(), (QStringList{"a.bat", "b.bat"}));
    EXPECT_EQ(m_window->RecentMenu()->actions().size(), 2);
    EXPECT_TRUE(m_window->Action("BookmarksBar1")->isChecked());
}

// Only the second of three documents is unsaved, and Cancel is given at its question.
TEST_F(MainWindowTest, ARefusedShutdownKeepsTheWindowWithTheRemainingDocuments) {
    for (const char *name : {"1.bat", "2.bat", "3.bat"})
        m_window->Workspace().OpenFile(Script(name, "echo\n"), TQVXModeRule::User);
    m_window->Workspace().OpenDocuments.Get(1)->SetSaved(false);
    m_window->show();
    m_prompts.Answers = {TQVXPromptAnswer::Cancel};
    EXPECT_FALSE(m_window->close());
    EXPECT_TRUE(m_window->isVisible());
    // The unmodified first tab has already closed before the question, and the refused close keeps
    // the rest, so one question was asked.
    EXPECT_EQ(TabTexts(), (QStringList{"*2.bat", "3.bat"}));
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "Do you want to save changes to\r\n*2.bat?");
    EXPECT_EQ(m_prompts.Messages[0].Buttons, TQVXPromptButtons::YesNoCancel);
}

// Closing the only file leaves one recent entry, so label 1 is hidden. Clicking label 0 reopens
// the file.
TEST_F(MainWindowTest, TheWelcomeScreenListsRecentFilesAndOpensThem) {
    const QString a = Script("a.bat", "echo a\n");
    m_window->Workspace().OpenFile(a, TQVXModeRule::User);
    Trigger("CloseAll1");
    TQVXLinkLabel *first = m_window->WelcomeScreen()->RecentLabel(0);
    EXPECT_EQ(first->text(), "1 " + a);
    EXPECT_TRUE(m_window->WelcomeScreen()->RecentLabel(1)->isHidden());
    emit first->clicked();
    EXPECT_EQ(TabTexts(), QStringList{"a.bat"});
    // A recent file that went away leaves the list.
    Trigger("CloseAll1");
    QFile::remove(a);
    // Clicking the entry of a file that no longer exists drops it, and the empty recent menu is
    // disabled.
    emit first->clicked();
    EXPECT_TRUE(m_window->RecentMenu()->actions().isEmpty());
    EXPECT_FALSE(m_window->RecentMenu()->isEnabled());
}

// Every built-in translatable text of the main window must match the English language file and
// must have a key in the German one. The English file may hold no other keys, and a German
// translation must change the Open text.
TEST_F(MainWindowTest, DeliveredLanguageFilesTranslateTheMainWindow) {
    TQVXLanguageFile english, german;
    ASSERT_TRUE(english.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.english.lng"));
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    const auto builtIn = TranslatableTexts(m_window.get());
    ASSERT_FALSE(builtIn.isEmpty());
    for (const auto &[key, text] : builtIn) {
        EXPECT_EQ(english.Value("TfrmMain", key, "<missing>"), text) << key.toStdString();
        EXPECT_TRUE(german.Contains("TfrmMain", key)) << key.toStdString();
    }
    EXPECT_EQ(english.Keys("TfrmMain").size(), builtIn.size());
    TranslateWindow(m_window.get(), german);
    EXPECT_NE(m_window->Action("Open1")->text(), "Open...");
}

} // namespace
