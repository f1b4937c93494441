// The document operations of the main window, followed through their signals.

#include "workspacerecorder.h"

#include "settings/commatext.h"

#include <functional>

namespace {

// Opening the same path twice gives two tabs, the newer one active at index 1, while recent files
// list it once; a missing path gives null and shows no message.
TEST_F(WorkspaceTest, OpeningAddsATabActivatesAndListsTheFileOnce) {
    const QString a = Write("a.bat", "echo a\n");
    ASSERT_TRUE(m_workspace.OpenFile(a, TQVXModeRule::User));
    ASSERT_TRUE(m_workspace.OpenFile(a, TQVXModeRule::User));
    EXPECT_EQ(m_workspace.OpenDocuments.Count(), 2);
    EXPECT_EQ(m_workspace.ActiveIndex, 1);
    EXPECT_EQ(m_views.Selected, Doc(1));
    EXPECT_FALSE(m_views.Welcome);
    EXPECT_EQ(m_views.Caption, "a.bat - Quivex");
    EXPECT_EQ(m_views.Editor, "echo a\n") << "the file's bytes as they are";
    EXPECT_EQ(m_workspace.RecentFiles.Items(), QStringList{a});
    EXPECT_FALSE(m_workspace.OpenFile(Path("missing.bat"), TQVXModeRule::User));
    EXPECT_TRUE(m_prompts.Messages.empty());
}

// For User opens, start mode 1 gives Simple Mode, 2 Professional, and 0 the mode of the active
// document. In both Startup rows the new document takes the active one's mode and not the
// option's.
TEST_F(WorkspaceTest, TheUserRuleFollowsTheStartModeOption) {
    const QString a = Write("a.bat", "echo a\n");
    const struct {
        int startMode;
        bool activeSimple;
        TQVXModeRule rule;
        bool expectSimple;
    } rows[] = {
        {1, false, TQVXModeRule::User, true},     {2, true, TQVXModeRule::User, false},
        {0, true, TQVXModeRule::User, true},      {0, false, TQVXModeRule::User, false},
        {1, false, TQVXModeRule::Startup, false}, {2, true, TQVXModeRule::Startup, true},
    };
    for (const auto &row : rows) {
        SetOption(&TQVXCommonOptions::optAutoStartMode, row.startMode);
        // The first open makes an active document whose mode is then set by hand; nothing is
        // closed between rows, so each row adds two tabs.
        TQVXOpenedFile *first = m_workspace.OpenFile(a, TQVXModeRule::Startup);
        first->SimpleMode = row.activeSimple;
        TQVXOpenedFile *d = m_workspace.OpenFile(a, row.rule);
        ASSERT_TRUE(d);
        EXPECT_EQ(d->SimpleMode, row.expectSimple) << row.startMode << " " << row.activeSimple;
    }
}

// Closing the middle tab activates its right neighbour, last; closing last, now rightmost, falls
// back to the tab before it, first.
TEST_F(WorkspaceTest, ClosingTheActiveTabActivatesItsRightNeighbourOrTheOneBefore) {
    for (int i = 0; i < 3; ++i)
        m_workspace.OpenFile(Write(QString("%1.bat").arg(i), "echo\n"), TQVXModeRule::User);
    TQVXOpenedFile *first = Doc(0), *middle = Doc(1), *last = Doc(2);
    m_workspace.ActivateDocument(middle);
    m_workspace.CloseActive();
    EXPECT_EQ(m_workspace.ActiveDocument(), last);
    m_workspace.CloseActive();
    EXPECT_EQ(m_workspace.ActiveDocument(), first);
    EXPECT_EQ(m_workspace.ClosedDocuments.Count(), 2);
    m_workspace.CloseActive();
    EXPECT_EQ(m_workspace.ActiveIndex, -1);
    EXPECT_TRUE(m_views.Welcome);
    EXPECT_EQ(m_views.Caption, "0.bat - Quivex") << "the caption keeps its last text";
}

// Removing the tab before the active one shifts its index from 2 to 1 without activating anything
// anew, so the typed, uncommitted editor text is neither reloaded nor replaced.
TEST_F(WorkspaceTest, ClosingAnInactiveTabKeepsTheActiveDocument) {
    for (int i = 0; i < 3; ++i)
        m_workspace.OpenFile(Write(QString("%1.bat").arg(i), "echo\n"), TQVXModeRule::User);
    TQVXOpenedFile *active = Doc(2);
    m_views.Editor = "echo changed\r\n"; // typed, not yet committed
    m_workspace.CloseDocument(Doc(0));
    EXPECT_EQ(m_workspace.ActiveDocument(), active);
    EXPECT_EQ(m_workspace.ActiveIndex, 1);
    EXPECT_EQ(m_views.Editor, "echo changed\r\n");
}

TEST_F(WorkspaceTest, CloseAllStopsAtTheFirstRefusalAndUndoCloseTabIgnoresIt) {
    for (int i = 0; i < 3; ++i)
        m_workspace.OpenFile(Write(QString("%1.bat").arg(i), "echo\n"), TQVXModeRule::User);
    m_workspace.CloseDocument(Doc(0)); // goes to the closed stack
    Doc(0)->SetSaved(false);           // 1.bat
    m_prompts.Answers = {TQVXPromptAnswer::Cancel};
    // Cancel at the first unsaved document stops CloseAll before it closes anything, so both tabs
    // stay and one question is asked, naming the file with its asterisk.
    EXPECT_FALSE(m_workspace.CloseAll());
    EXPECT_EQ(m_workspace.OpenDocuments.Count(), 2);
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "Do you want to save changes to\r\n*1.bat?");
    m_prompts.Answers = {TQVXPromptAnswer::No};
    // No closes both without saving. The closed stack still holds only 0.bat, so CloseAll pushes
    // nothing there, and the second UndoCloseTab finds the stack empty and changes nothing.
    EXPECT_TRUE(m_workspace.CloseAll());
    EXPECT_EQ(m_workspace.OpenDocuments.Count(), 0);
    EXPECT_TRUE(m_views.Welcome);
    EXPECT_EQ(m_workspace.ClosedDocuments.Count(), 1);
    m_workspace.UndoCloseTab();
    ASSERT_EQ(m_workspace.OpenDocuments.Count(), 1);
    EXPECT_EQ(QFileInfo(Doc(0)->FileName).fileName(), "0.bat");
    m_workspace.UndoCloseTab();
    EXPECT_EQ(m_workspace.OpenDocuments.Count(), 1);
}

// The active middle tab stays alone, and the recorded tab order holds only it.
TEST_F(WorkspaceTest, CloseAllExceptActiveClosesBothSides) {
    for (int i = 0; i < 3; ++i)
        m_workspace.OpenFile(Write(QString("%1.bat").arg(i), "echo\n"), TQVXModeRule::User);
    TQVXOpenedFile *middle = Doc(1);
    m_workspace.ActivateDocument(middle);
    m_workspace.CloseAllExceptActive();
    ASSERT_EQ(m_workspace.OpenDocuments.Count(), 1);
    EXPECT_EQ(m_workspace.ActiveDocument(), middle);
    EXPECT_EQ(m_views.TabOrder, std::vector<const TQVXOpenedFile *>{middle});
}

// The closed tabs come back last closed first, so a returns before b; b keeps the undo step saved
// before it was closed, and its tab shows no asterisk.
TEST_F(WorkspaceTest, UndoCloseTabBringsBackTheLastClosedWithItsSteps) {
    const QString a = Write("a.bat", "echo a\n"), b = Write("b.bat", "echo b\n");
    m_workspace.OpenFile(a, TQVXModeRule::User);
    m_workspace.OpenFile(b, TQVXModeRule::User);
    m_workspace.SaveUndoStep(*Doc(1));
    m_workspace.CloseDocument(Doc(1));
    m_workspace.CloseDocument(Doc(0));
    m_workspace.UndoCloseTab();
    EXPECT_EQ(m_workspace.ActiveDocument()->FileName, a);
    m_workspace.UndoCloseTab();
    EXPECT_EQ(m_workspace.ActiveDocument()->FileName, b);
    EXPECT_EQ(m_workspace.ActiveDocument()->UndoStack.size(), 1u);
    EXPECT_EQ(m_views.Tabs[m_workspace.ActiveDocument()], "b.bat");
}

// After each refusal the document stays open and unsaved; when the chosen file exists the
// overwrite question comes second, and No leaves the file's bytes. The third time the text is
// written as typed and the new name enters recent files.
TEST_F(WorkspaceTest, ClosingAnUnsavedNewDocumentWithYesFollowsTheSaveDialog) {
    const QString existing = Write("x.bat", "old\r\n");
    NewUnsaved();
    m_views.Editor = "echo new\r\n";
    // Yes, then cancel the dialog; Yes, then refuse to overwrite; Yes and a new name.
    m_prompts.Answers = {TQVXPromptAnswer::Yes};
    m_workspace.CloseActive();
    EXPECT_EQ(m_workspace.OpenDocuments.Count(), 1);
    m_prompts.Answers = {TQVXPromptAnswer::Yes, TQVXPromptAnswer::No};
    m_prompts.Files = {QStringList{existing}};
    m_workspace.CloseActive();
    EXPECT_EQ(m_workspace.OpenDocuments.Count(), 1);
    EXPECT_EQ(m_prompts.Messages.back().Text, "Do you want to overwrite this file?");
    EXPECT_EQ(Read(existing), "old\r\n");
    m_prompts.Answers = {TQVXPromptAnswer::Yes};
    m_prompts.Files = {QStringList{Path("new.bat")}};
    m_workspace.CloseActive();
    EXPECT_EQ(m_workspace.OpenDocuments.Count(), 0);
    EXPECT_EQ(Read(Path("new.bat")), "echo new\r\n");
    EXPECT_EQ(m_workspace.RecentFiles.Items(), QStringList{Path("new.bat")});
}

// Four SaveUndoStep calls each record the text before the editor changes; with capacity 2 the
// stack ends with three steps, capacity plus one. Undo from echo 4 gives echo 3 and marks the
// document unsaved, a second Undo gives echo 2, and Redo returns to echo 3.
TEST_F(WorkspaceTest, UndoCapacityTwoLeavesThreeStepsAndUndoRedoRoundTrips) {
    SetOption(&TQVXCommonOptions::optUndoListCapacity, 2);
    m_workspace.OpenFile(Write("a.bat", "echo 0\n"), TQVXModeRule::User);
    TQVXOpenedFile *d = Doc(0);
    for (int i = 1; i <= 4; ++i) {
        m_workspace.SaveUndoStep(*d);
        m_views.Editor = "echo " + std::to_string(i) + "\r\n";
    }
    EXPECT_EQ(d->UndoStack.size(), 3u);
    m_workspace.Undo();
    EXPECT_EQ(m_views.Editor, "echo 3\r\n");
    EXPECT_FALSE(d->Saved);
    m_workspace.Undo();
    EXPECT_EQ(m_views.Editor, "echo 2\r\n");
    m_workspace.Redo();
    EXPECT_EQ(m_views.Editor, "echo 3\r\n");
    m_workspace.SaveUndoStep(*d); // a change after an undo empties the redo stack
    EXPECT_TRUE(d->RedoStack.empty());
}

// With backups on, Save first copies the file as it is on disk under the default suffix "backup",
// written as a script so "echo one\necho two" gets CRLF after each line; then it writes the editor
// text with no line end added. The second Save backs up the first save's text.
TEST_F(WorkspaceTest, SaveWritesTheTextMakesBackupsAndClearsTheAsterisk) {
    SetOption(&TQVXCommonOptions::optBackup, true);
    const QString path = Write("run.bat", "echo one\necho two");
    m_workspace.OpenFile(path, TQVXModeRule::User);
    TQVXOpenedFile *d = Doc(0);
    m_views.Editor = "echo three\r\n";
    d->SetSaved(false);
    // The asterisk marks the tab of an unsaved document and goes once the save succeeds.
    EXPECT_EQ(m_views.Tabs[d], "*run.bat");
    ASSERT_TRUE(m_workspace.Save());
    EXPECT_EQ(Read(path), "echo three\r\n");
    EXPECT_EQ(Read(path + ".backup.bat"), "echo one\r\necho two\r\n");
    EXPECT_EQ(m_views.Tabs[d], "run.bat");
    m_views.Editor = "echo four";
    ASSERT_TRUE(m_workspace.Save());
    EXPECT_EQ(Read(path), "echo four") << "saved as typed";
    EXPECT_EQ(Read(path + ".backup.bat"), "echo three\r\n");
}

// Save As onto an existing x.cmd asks whether to overwrite, then backs the old text up under the
// suffix from the options; the backup name ends in .bat even for a .cmd file. The document then
// takes the new name in its caption.
TEST_F(WorkspaceTest, SaveAsOntoAnExistingFileBacksItUpWithTheSuffix) {
    SetOption(&TQVXCommonOptions::optBackup, true);
    SetOption(&TQVXCommonOptions::optBackupSuffix, QString("old"));
    const QString target = Write("x.cmd", "previous\n");
    NewUnsaved();
    m_views.Editor = "echo  as typed\r\n";
    m_prompts.Files = {QStringList{target}};
    m_prompts.Answers = {TQVXPromptAnswer::Yes};
    ASSERT_TRUE(m_workspace.SaveAs());
    EXPECT_EQ(Read(target + ".old.bat"), "previous\r\n");
    EXPECT_EQ(Read(target), "echo  as typed\r\n");
    EXPECT_EQ(Doc(0)->FileName, target);
    EXPECT_EQ(m_views.Caption, "x.cmd - Quivex");
}

TEST_F(WorkspaceTest, AFailedSaveSaysWhyKeepsTheOldFileAndStaysUnsaved) {
    const QString path = Write("ro.bat", "old\r\n");
    m_workspace.OpenFile(path, TQVXModeRule::User);
    // Removed after opening, so the open succeeds and only the write fails.
    QFile::setPermissions(path, QFileDevice::ReadOwner);
    m_views.Editor = "echo new\r\n";
    Doc(0)->SetSaved(false);
    EXPECT_FALSE(m_workspace.Save());
    EXPECT_EQ(Read(path), "old\r\n");
    EXPECT_FALSE(Doc(0)->Saved);
    // One error, starting with the text of Msg_CannotSaveFile and naming the path.
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(Msg(TQVXMsg::Msg_CannotSaveFile)));
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains(path));
}

// Each unnamed document gets its own dialog; cancelling the first moves on to the second, and
// SaveAll still returns true.
TEST_F(WorkspaceTest, SaveAllAsksForEveryUnnamedDocumentAndStopsAtNo) {
    const QString existing = Write("e.bat", "keep\r\n");
    NewUnsaved();
    NewUnsaved();
    // Cancelling the first dialog still offers the second.
    m_prompts.Files = {std::nullopt, QStringList{Path("two.bat")}};
    EXPECT_TRUE(m_workspace.SaveAll());
    EXPECT_EQ(m_prompts.FileDialogs.size(), 2u);
    EXPECT_FALSE(Doc(0)->Saved);
    EXPECT_TRUE(Doc(1)->Saved);
    // No at the overwrite question for the first stops the command.
    NewUnsaved();
    m_prompts.FileDialogs.clear();
    m_prompts.Files = {QStringList{existing}};
    m_prompts.Answers = {TQVXPromptAnswer::No};
    // Index 0 is still unnamed, so its dialog comes first; No at the overwrite question ends the
    // command before index 2 is reached, leaving that document unsaved and the existing file as it
    // was.
    EXPECT_FALSE(m_workspace.SaveAll());
    EXPECT_EQ(m_prompts.FileDialogs.size(), 1u);
    EXPECT_FALSE(Doc(2)->Saved);
    EXPECT_EQ(Read(existing), "keep\r\n");
}

TEST_F(WorkspaceTest, SaveAllStopsAtTheFirstWriteFailureAndSaysWhy) {
    const QString a = Write("a.bat", "a\r\n"), b = Write("b.bat", "b\r\n");
    m_workspace.OpenFile(a, TQVXModeRule::User);
    m_workspace.OpenFile(b, TQVXModeRule::User);
    Doc(0)->SetSaved(false);
    Doc(1)->SetSaved(false);
    // Only a, the first document, loses write permission, so SaveAll fails at once and reports one
    // error.
    QFile::setPermissions(a, QFileDevice::ReadOwner);
    EXPECT_FALSE(m_workspace.SaveAll());
    EXPECT_FALSE(Doc(0)->Saved);
    EXPECT_FALSE(Doc(1)->Saved) << "the documents after the failure are not reached";
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
}

// ConvertToDos rewrites the editor text into the OEM page of the options, keeps the result in
// SnapshotText, marks the document unsaved and pushes one undo step; ConvertToWindows brings back
// the bytes as opened. Each row writes a.bat anew and opens a fresh document.
TEST_F(WorkspaceTest, ConvertToDosAndBackUseTheCodePagesOfTheOptions) {
    struct Row {
        const char *name;
        int ansi, oem;
        std::string windows, dos;
    };
    const Row rows[] = {
        {"defaults: a-umlaut 228 of 1252 is 132 of 850", 1252, 850, "echo \xE4\r\n", "echo \x84\r\n"},
        {"Cyrillic: 1251 to 866", 1251, 866, "echo \xE0\xC0\r\n", "echo \xA0\x80\r\n"},
    };
    for (const Row &row : rows) {
        SetOption(&TQVXCommonOptions::optAnsiCodePage, row.ansi);
        SetOption(&TQVXCommonOptions::optOemCodePage, row.oem);
        TQVXOpenedFile *d =
            m_workspace.OpenFile(Write("a.bat", QByteArray::fromStdString(row.windows)), TQVXModeRule::User);
        ASSERT_NE(d, nullptr) << row.name;
        m_workspace.ConvertToDos();
        EXPECT_EQ(m_views.Editor, row.dos) << row.name;
        EXPECT_EQ(d->SnapshotText, row.dos) << row.name;
        EXPECT_FALSE(d->Saved) << row.name;
        EXPECT_EQ(d->UndoStack.size(), 1u) << row.name;
        m_workspace.ConvertToWindows();
        EXPECT_EQ(m_views.Editor, row.windows) << row.name;
    }
    EXPECT_TRUE(m_prompts.Messages.empty());
    // Default-constructed options hold 1252 and 850, the pages of the first row.
    EXPECT_EQ(TQVXCommonOptions().optAnsiCodePage, 1252);
    EXPECT_EQ(TQVXCommonOptions().optOemCodePage, 850);
}

// An unknown OEM page stops the conversion with one error naming the number, before the text, undo
// stack or saved state change; in Simple Mode the command is refused with a message and the text
// is kept.
TEST_F(WorkspaceTest, ConvertingRefusesInSimpleModeAndWithAnUnknownCodePage) {
    TQVXOpenedFile *d = m_workspace.OpenFile(Write("a.bat", "echo \xE4\n"), TQVXModeRule::User);
    ASSERT_NE(d, nullptr);
    SetOption(&TQVXCommonOptions::optOemCodePage, 9999);
    m_workspace.ConvertToDos();
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains("9999"));
    EXPECT_EQ(m_views.Editor, "echo \xE4\n");
    EXPECT_TRUE(d->UndoStack.empty());
    EXPECT_TRUE(d->Saved);

    SetOption(&TQVXCommonOptions::optOemCodePage, 850);
    d->SimpleMode = true;
    m_workspace.ConvertToDos();
    ASSERT_EQ(m_prompts.Messages.size(), 2u);
    EXPECT_EQ(m_prompts.Messages[1].Text, "Please, switch to professional mode.");
    EXPECT_EQ(m_views.Editor, "echo \xE4\n");
}

// Shutdown stores every open file as comma text, so names with a space or a comma come back whole
// from SplitCommaText; shutting down with nothing open leaves the stored list.
TEST_F(WorkspaceTest, ShutdownStoresTheOpenFilesAndTheNextStartReopensThemInOrder) {
    const QString a = Write("a b.bat", "echo a\n"), b = Write("b,c.bat", "echo b\n");
    m_workspace.OpenFile(a, TQVXModeRule::User);
    m_workspace.OpenFile(b, TQVXModeRule::User);
    ASSERT_TRUE(m_workspace.CloseForShutdown());
    EXPECT_EQ(SplitCommaText(m_options.Values().optLastOpenedFile), (QStringList{a, b}));
    // With nothing open the option keeps its value.
    ASSERT_TRUE(m_workspace.CloseForShutdown());
    EXPECT_EQ(SplitCommaText(m_options.Values().optLastOpenedFile), (QStringList{a, b}));

    SetOption(&TQVXCommonOptions::optAutoLoadLastOpenedFile, true);
    SetOption(&TQVXCommonOptions::optAutoStartMode, 1);
    // Even with start mode 1 the first reopened file is not in Simple Mode.
    m_workspace.OpenStartupFiles(QString());
    ASSERT_EQ(m_workspace.OpenDocuments.Count(), 2);
    EXPECT_EQ(Doc(0)->FileName, a);
    EXPECT_EQ(Doc(1)->FileName, b);
    EXPECT_FALSE(Doc(0)->SimpleMode);
}

// Command line files open first in their given order, then the last opened ones; a, listed both
// ways, and b, given twice, open once each, and the missing file takes no tab.
TEST_F(WorkspaceTest, TheCommandLineScriptsOpenInTheirOrderBeforeTheLastOpenedOnesAndNoFileTwice) {
    const QString a = Write("a.bat", "echo a\n"), b = Write("b c.cmd", "echo b\n"), c = Write("c.bat", "echo c\n");
    SetOption(&TQVXCommonOptions::optAutoLoadLastOpenedFile, true);
    SetOption(&TQVXCommonOptions::optLastOpenedFile, JoinCommaText({a, c}));
    m_workspace.OpenStartupFiles(QStringList{b, a, Path("missing.bat"), b});
    ASSERT_EQ(m_workspace.OpenDocuments.Count(), 3);
    EXPECT_EQ(Doc(0)->FileName, b);
    EXPECT_EQ(Doc(1)->FileName, a);
    EXPECT_EQ(Doc(2)->FileName, c);
}

// 0.bat is saved and closes; Cancel at 1.bat stops, leaving 1.bat and 2.bat open with one active.
// The option still lists all three, so the list is written before any tab closes.
TEST_F(WorkspaceTest, ShutdownRefusedAtTheSecondKeepsTheSecondAndThird) {
    for (int i = 0; i < 3; ++i)
        m_workspace.OpenFile(Write(QString("%1.bat").arg(i), "echo\n"), TQVXModeRule::User);
    Doc(1)->SetSaved(false);
    m_prompts.Answers = {TQVXPromptAnswer::Cancel};
    EXPECT_FALSE(m_workspace.CloseForShutdown());
    ASSERT_EQ(m_workspace.OpenDocuments.Count(), 2);
    EXPECT_EQ(QFileInfo(Doc(0)->FileName).fileName(), "1.bat");
    EXPECT_NE(m_workspace.ActiveDocument(), nullptr);
    EXPECT_EQ(SplitCommaText(m_options.Values().optLastOpenedFile).size(), 3);
}

// After the catalogue is loaded again the item still has a Command, and the item in the saved undo
// step points at the same Command as the live one.
TEST_F(WorkspaceTest, DocumentsSurviveACatalogueRebuild) {
    m_workspace.OpenFile(Write("a.bat", "copy a b\n"), TQVXModeRule::User);
    TQVXOpenedFile *d = Doc(0);
    m_workspace.SaveUndoStep(*d);
    ASSERT_NE(d->Parser.Operators.Get(0)->Command, nullptr);
    m_catalogue.Load(QString());
    ASSERT_NE(d->Parser.Operators.Get(0)->Command, nullptr);
    EXPECT_EQ(d->Parser.GetScriptText(), "copy a b\n");
    EXPECT_EQ(d->UndoStack.back()->Get(0)->Command, d->Parser.Operators.Get(0)->Command);
}

} // namespace

namespace {

// Every list change and every undo and redo of one shows rows that the recorder
// checks against a full build; the texts of the steps must come back in order.
TEST_F(WorkspaceTest, ListChangesUndoAndRedoShowTheRowsOfAFullBuild) {
    // The same changes, with the same row numbers, run once with optDisplayEmptyLines off and once
    // on.
    for (const bool emptyLines : {false, true}) {
        SetOption(&TQVXCommonOptions::optAutoStartMode, 1);
        SetOption(&TQVXCommonOptions::optDisplayEmptyLines, emptyLines);
        m_workspace.OpenFile(Write("list.bat", "echo a\n\necho b\nif x==y echo c\n\n:here\necho d\n\necho e\n"),
                             TQVXModeRule::User);
        TQVXOpenedFile *d = m_workspace.ActiveDocument();
        ASSERT_TRUE(d && d->SimpleMode);
        // ParseLine makes a new item from a line; every line given here starts with echo.
        const auto echo = [&](const char *line) { return d->Parser.ParseLine(line); };
        const std::function<void()> changes[] = {
            [&] { m_workspace.MoveItem(0, TQVXMove::ToBottom); },
            [&] { m_workspace.MoveItem(3, TQVXMove::Up); },
            [&] { m_workspace.MoveItem(4, TQVXMove::ToTop); },
            [&] { m_workspace.PlaceItem(2, echo("echo inserted"), true); },
            [&] { m_workspace.PlaceItem(1, echo("echo added"), false); },
            [&] { m_workspace.RemoveItem(1, nullptr); },
            [&] { m_workspace.ReplaceItem(2, echo("echo replaced")); },
            [&] { m_workspace.MoveItem(1, TQVXMove::Down); },
            [&] { m_workspace.PasteItems(1, "echo p1\r\necho p2 ^\r\n more\r\n\r\necho p3"); },
            [&] { m_workspace.CutItem(2); },
        };
        // texts[0] is the script as opened; every change must alter the text, and each Undo and
        // Redo below must land on the neighbouring entry.
        std::vector<std::string> texts{d->Parser.GetScriptText()};
        for (const auto &change : changes) {
            change();
            texts.push_back(d->Parser.GetScriptText());
            EXPECT_NE(texts.back(), texts[texts.size() - 2]) << "change " << texts.size() - 1 << " did nothing";
        }
        // Walks back from the last text to texts[0], undoing each change once; the Redo loop then
        // walks forward to the last.
        for (std::size_t k = texts.size() - 1; k > 0; --k) {
            m_workspace.Undo();
            EXPECT_EQ(d->Parser.GetScriptText(), texts[k - 1]) << "undo to " << k - 1;
        }
        for (std::size_t k = 1; k < texts.size(); ++k) {
            m_workspace.Redo();
            EXPECT_EQ(d->Parser.GetScriptText(), texts[k]) << "redo to " << k;
        }
        m_workspace.CloseActive();
    }
}

} // namespace
