// TfrmMain: every command of the menus, tool bars and context menus, one row each.

#include "ui/main/frmmain.h"

#include "prompts/prompts.h"
#include "settings/addresses.h"
#include "settings/helppages.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/frmdeleteconfirmation.h"
#include "ui/main/consoleiohandler.h"
#include "ui/main/problemsview.h"
#include "ui/main/windowfactory.h"
#include "ui/wizards/frmcompile.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qsciscintilla.h>

#include <QActionGroup>
#include <QDir>
#include <QListWidget>
#include <QStatusBar>
#include <QToolBar>
#include <QUrl>

// Builds every command as a TQVXActionRow and hands the whole list to m_actions in one call.
// Fields a row leaves out keep the struct's defaults. After CreateAll the method sets up the state
// that needs real QAction objects: three view items are checked, the two mode items are grouped,
// and the ten toggle-bookmark actions are cached. Any lookup through Action(id) works only after
// CreateAll has run, so every such line must stay below it. m_workspace must be non-null here,
// because it is dereferenced straight away.
void TfrmMain::BuildActions() {
    using S = TQVXActionScope;
    using P = QStyle;
    // The handlers capture this reference to the workspace object itself. They keep working on
    // that same object for as long as the actions live, even if m_workspace were later pointed
    // elsewhere.
    auto &w = *m_workspace;
    // Undo is enabled when the active document has recorded undo steps, or when the workspace
    // still holds typing that has not yet gone onto the stack. Undo is therefore available right
    // after typing, before that typing has been committed. With no active document the result is
    // false.
    const auto undoable = [this] {
        const TQVXOpenedFile *d = ActiveDocument();
        // The null check on d comes first, so TypingPending is never called with a missing
        // document.
        return d && (!d->UndoStack.empty() || m_workspace->TypingPending(*d));
    };
    // Redo only looks at RedoStack. Unlike undo, it has no pending-typing check.
    const auto redoable = [this] { return ActiveDocument() && !ActiveDocument()->RedoStack.empty(); };
    // This is a factory. Given a block command, it returns a no-argument handler that captures the
    // command by value, so each of the six block rows runs its own command through
    // RunBlockCommand.
    const auto block = [this](TQVXBlockCommand command) { return [this, command] { RunBlockCommand(command); }; };
    // The command and direction are bound when the rows are built. SelectedListRow is read only
    // when the action runs, so the move always applies to the row selected at that moment.
    const auto move = [this](TQVXMove how) { return [this, how] { m_workspace->MoveItem(SelectedListRow(), how); }; };
    // Rows without a handler wait, disabled, for the feature that brings it.
    std::vector<TQVXActionRow> rows = {
        // File
        {.Id = "New1",
         .Text = "New...",
         .Shortcut = "Ctrl+N",
         .Icon = "document-new",
         .Fallback = P::SP_FileIcon,
         .ToolTip = "Create new document",
         .WhileRunning = false,
         .Run = [this] { NewDocument(); },
         .Topic = "NewDocumentWindow"},
        {.Id = "Open1",
         .Text = "Open...",
         .Shortcut = "Ctrl+O",
         .Icon = "document-open",
         .Fallback = P::SP_DialogOpenButton,
         .ToolTip = "Open existing BAT file",
         .WhileRunning = false,
         .Run = [this] { OpenFilesFrom(QString()); }},
        {.Id = "Save1",
         .Text = "Save",
         .Shortcut = "Ctrl+S",
         .Scope = S::Document,
         .Icon = "document-save",
         .Fallback = P::SP_DialogSaveButton,
         .ToolTip = "Save file",
         .WhileRunning = false,
         .Run = [&w] { w.Save(); }},
        {.Id = "SaveAs1",
         .Text = "Save As...",
         .Shortcut = "Ctrl+Shift+S",
         .Scope = S::Document,
         .Run = [&w] { w.SaveAs(); }},
        {.Id = "SaveAll1", .Text = "Save All", .Scope = S::Document, .Run = [&w] { w.SaveAll(); }},
        {.Id = "Export1",
         .Text = "Export...",
         .Scope = S::Document,
         .Run = [this] { ExportDocument(); },
         .Topic = "ExportingaBatchFile"},
        {.Id = "Close1",
         .Text = "Close",
         .Scope = S::Document,
         .Icon = "window-close",
         .Fallback = P::SP_DialogCloseButton,
         .Run = [&w] { w.CloseActive(); }},
        {.Id = "CloseAll1", .Text = "Close All", .Scope = S::Document, .Run = [&w] { w.CloseAll(); }},
        {.Id = "CloseAllExceptActive1",
         .Text = "Close All Except Active",
         .Scope = S::Document,
         .Run = [&w] { w.CloseAllExceptActive(); }},
        {.Id = "PrintPreview1",
         .Text = "Print Preview...",
         .Scope = S::Document,
         .Icon = "document-print-preview",
         .Fallback = P::SP_FileDialogContentsView,
         .ToolTip = "Print preview",
         .Run = [this] { PreviewDocument(); },
         .Topic = "PrintingaBatchFile"},
        {.Id = "Print1",
         .Text = "Print...",
         .Shortcut = "Ctrl+P",
         .Scope = S::Document,
         .Icon = "document-print",
         .Fallback = P::SP_FileDialogDetailedView,
         .ToolTip = "Print",
         .Run = [this] { PrintDocument(); },
         .Topic = "PrintingaBatchFile"},
        {.Id = "Exit1", .Text = "Exit", .Shortcut = "Alt+F4", .Run = [this] { close(); }},
        // Edit. In Simple Mode the clipboard works on list items, which come with the list operations.
        {.Id = "Cut1",
         .Text = "Cut",
         .Shortcut = "Ctrl+X",
         .Scope = S::Document,
         .Icon = "edit-cut",
         .ToolTip = "Cut",
         .WhileRunning = false,
         .Run = [this] { CutClick(); }},
        {.Id = "Copy1",
         .Text = "Copy",
         .Shortcut = "Ctrl+C",
         .Scope = S::Document,
         .Icon = "edit-copy",
         .ToolTip = "Copy",
         .WhileRunning = false,
         .Run = [this] { CopyClick(); }},
        {.Id = "Paste1",
         .Text = "Paste",
         .Shortcut = "Ctrl+V",
         .Scope = S::Document,
         .Icon = "edit-paste",
         .ToolTip = "Paste",
         .WhileRunning = false,
         .Run = [this] { PasteClick(); }},
        {.Id = "SelectAll1",
         .Text = "Select All",
         .Shortcut = "Ctrl+A",
         .Scope = S::ProfessionalOnly,
         .Run = [this] { edtCode->selectAll(true); }},
        {.Id = "Undo1",
         .Text = "Undo",
         .Shortcut = "Ctrl+Z",
         .Scope = S::Document,
         .Icon = "edit-undo",
         .Fallback = P::SP_ArrowBack,
         .ToolTip = "Undo",
         .WhileRunning = false,
         .Run =
             [this] {
                 // After undo, the status bar is refreshed so it shows the state of the document
                 // after the change.
                 m_workspace->Undo();
                 UpdateStatusBar();
             },
         .Enabled = undoable},
        {.Id = "Redo1",
         .Text = "Redo",
         .Shortcut = "Ctrl+Shift+Z",
         .Scope = S::Document,
         .Icon = "edit-redo",
         .Fallback = P::SP_ArrowForward,
         .ToolTip = "Redo",
         .WhileRunning = false,
         .Run =
             [this] {
                 // The status bar is refreshed after redo for the same reason as after undo.
                 m_workspace->Redo();
                 UpdateStatusBar();
             },
         .Enabled = redoable},
        // Clear Bookmarks works in Simple Mode too: it clears what the editor will show.
        {.Id = "ClearBookmarks1", .Text = "Clear Bookmarks", .Scope = S::Document, .Run = [this] { ClearBookmarks(); }},
        {.Id = "CommentBlock1",
         .Text = "Comment Block",
         .Shortcut = "Ctrl+Shift+C",
         .Scope = S::ProfessionalQuiet,
         .WhileRunning = false,
         .Run = block(TQVXBlockCommand::Comment)},
        {.Id = "UncommentBlock1",
         .Text = "Uncomment Block",
         .Shortcut = "Ctrl+Shift+U",
         .Scope = S::ProfessionalQuiet,
         .WhileRunning = false,
         .Run = block(TQVXBlockCommand::Uncomment)},
        {.Id = "EchoBlock1",
         .Text = "Echo Block",
         .Shortcut = "Ctrl+Alt+E",
         .Scope = S::ProfessionalQuiet,
         .WhileRunning = false,
         .Run = block(TQVXBlockCommand::Echo)},
        {.Id = "UnechoBlock1",
         .Text = "Unecho Block",
         .Shortcut = "Ctrl+Shift+E",
         .Scope = S::ProfessionalQuiet,
         .WhileRunning = false,
         .Run = block(TQVXBlockCommand::Unecho)},
        {.Id = "AtBlock1",
         .Text = "@ Block",
         .Shortcut = "Ctrl+Alt+Q",
         .Scope = S::ProfessionalQuiet,
         .WhileRunning = false,
         .Run = block(TQVXBlockCommand::At)},
        {.Id = "UnAtBlock1",
         .Text = "Un-@ Block",
         .Shortcut = "Shift+Alt+Q",
         .Scope = S::ProfessionalQuiet,
         .WhileRunning = false,
         .Run = block(TQVXBlockCommand::UnAt)},
        // The hint also opens with the key that completes in other editors.
        {.Id = "ShowHint1",
         .Text = "Show Hint",
         .Shortcut = "Ctrl+H; Ctrl+Shift+Space",
         .Scope = S::ProfessionalQuiet,
         .Run = [this] { ShowParameterHint(); }},
        // Search
        {.Id = "Find1",
         .Text = "Find...",
         .Shortcut = "Ctrl+F",
         .Scope = S::Document,
         .Icon = "edit-find",
         .Fallback = P::SP_FileDialogContentsView,
         .ToolTip = "Find",
         .Run = [this] { FindClick(); },
         .Topic = "FindingandReplacingText"},
        {.Id = "Replace1",
         .Text = "Replace...",
         .Shortcut = "Ctrl+R",
         .Scope = S::ProfessionalOnly,
         .Run = [this] { ReplaceClick(); },
         .Topic = "FindingandReplacingText"},
        {.Id = "SearchAgain1",
         .Text = "Search Again",
         .Shortcut = "F3",
         .Scope = S::Document,
         .Run = [this] { SearchAgainClick(); },
         .Topic = "FindingandReplacingText"},
        {.Id = "GotoLineNumber1",
         .Text = "Go to Line Number...",
         .Scope = S::ProfessionalQuiet,
         .Run = [this] { GotoLineNumberClick(); }},
        {.Id = "GotoLabel1",
         .Text = "Go to Label",
         .Shortcut = "Ctrl+Shift+G",
         .Scope = S::ProfessionalQuiet,
         .Run = [this] { GotoLabelClick(); }},
        // View
        {.Id = "SimpleMode1",
         .Text = "Simple Mode",
         .Shortcut = "F11",
         .Scope = S::Document,
         .Checkable = true,
         .Run = [this] { SwitchToSimpleMode(); }},
        {.Id = "ProfessionalMode1",
         .Text = "Professional Mode",
         .Shortcut = "F12",
         .Scope = S::Document,
         .Checkable = true,
         .Run = [this] { SwitchToProfessionalMode(); }},
        // The tool bar's two mode buttons show the state of the active document, apart from the radio items.
        {.Id = "ToolButton31",
         .Text = "Simple Mode",
         .Scope = S::Document,
         .ToolTip = "Simple Mode",
         .Checkable = true,
         .Run = [this] { SwitchToSimpleMode(); }},
        {.Id = "ToolButton34",
         .Text = "Professional Mode",
         .Scope = S::Document,
         .ToolTip = "Professional Mode",
         .Checkable = true,
         .Run = [this] { SwitchToProfessionalMode(); }},
        {.Id = "Toolbar1",
         .Text = "Toolbar",
         .Checkable = true,
         .Run = [this] { JvToolBar1->setVisible(Action("Toolbar1")->isChecked()); }},
        {.Id = "Statusbar1",
         .Text = "Status bar",
         .Checkable = true,
         .Run = [this] { statusBar()->setVisible(Action("Statusbar1")->isChecked()); }},
        {.Id = "CommandsList1",
         .Text = "Commands List",
         .Checkable = true,
         .Run = [this] { ShowCommandsList(Action("CommandsList1")->isChecked()); }},
        {.Id = "ConsoleOutput1",
         .Text = "Console Output",
         .Checkable = true,
         .Run =
             [this] {
                 // The handler reads the action's checked state when it runs, rather than flipping
                 // the panel's own visibility.
                 const bool show = Action("ConsoleOutput1")->isChecked();
                 pnlConsoleIO->setVisible(show);
                 // The status bar is hidden while the console panel shows. Otherwise it follows
                 // the Status bar item's check. For example, console on means the status bar is
                 // hidden whatever Statusbar1 says; console off with Statusbar1 checked means it
                 // shows; console off with Statusbar1 unchecked means it stays hidden.
                 statusBar()->setVisible(!show && Action("Statusbar1")->isChecked());
             }},
        {.Id = "BookmarksBar1",
         .Text = "Bookmarks Bar",
         .Checkable = true,
         .Run =
             [this] {
                 // This toggle works from the bar's actual visibility rather than from the
                 // action's check.
                 tbBookmarks->setVisible(!tbBookmarks->isVisible());
                 // The check is then set from the bar's new visibility, so the check mark follows
                 // the bar even if the two had disagreed.
                 Action("BookmarksBar1")->setChecked(tbBookmarks->isVisible());
             }},
        // Command
        {.Id = "Add1",
         .Text = "Add...",
         .Shortcut = "Ctrl+Alt+I",
         .Scope = S::SimpleOnly,
         .ToolTip = "Add Command",
         .WhileRunning = false,
         .Run = [this] { AddOrInsertItem(false); },
         .Topic = "AddingorInsertingaCommand"},
        {.Id = "Insert1",
         .Text = "Insert...",
         .Shortcut = "Ctrl+I",
         .Scope = S::SimpleOnly,
         .ToolTip = "Insert Command",
         .WhileRunning = false,
         .Run = [this] { AddOrInsertItem(true); },
         .Topic = "AddingorInsertingaCommand"},
        {.Id = "Edit2",
         .Text = "Edit...",
         .Shortcut = "Ctrl+E",
         .Scope = S::SimpleOnly,
         .ToolTip = "Edit Command",
         .WhileRunning = false,
         .Run = [this] { EditItem(); },
         .Enabled = [this] { return !ActiveDocument() || !ActiveDocument()->SimpleMode || CanEditSelectedItem(); },
         .Topic = "EditingCommandParameters"},
        {.Id = "Remove1",
         .Text = "Remove",
         .Shortcut = "Ctrl+Q",
         .Scope = S::SimpleOnly,
         .ToolTip = "Remove Command",
         .WhileRunning = false,
         .Run =
             [this] {
                 // The confirmation is passed as a callable, not as a yes/no answer. The question
                 // is asked only if RemoveItem invokes it, and ConfirmRemove decides from the
                 // current options and prompts whether to ask at all.
                 m_workspace->RemoveItem(SelectedListRow(), [this] { return ConfirmRemove(m_options, m_prompts); });
             },
         .Topic = "RemovingCommandConfirmation"},
        {.Id = "MoveUp1",
         .Text = "Move Up",
         .Shortcut = "Ctrl+Up",
         .Scope = S::SimpleOnly,
         .ToolTip = "Move Up",
         .WhileRunning = false,
         .Run = move(TQVXMove::Up)},
        {.Id = "MoveDown1",
         .Text = "Move Down",
         .Shortcut = "Ctrl+Down",
         .Scope = S::SimpleOnly,
         .ToolTip = "Move Down",
         .WhileRunning = false,
         .Run = move(TQVXMove::Down)},
        {.Id = "MoveonTop1",
         .Text = "Move on Top",
         .Scope = S::SimpleOnly,
         .ToolTip = "Move on Top",
         .WhileRunning = false,
         .Run = move(TQVXMove::ToTop)},
        {.Id = "MovetoBottom1",
         .Text = "Move to Bottom",
         .Scope = S::SimpleOnly,
         .ToolTip = "Move to Bottom",
         .WhileRunning = false,
         .Run = move(TQVXMove::ToBottom)},
        {.Id = "InformationonCommand1",
         .Text = "Information on Command...",
         .Shortcut = "F2",
         .Scope = S::SimpleOnly,
         .ToolTip = "Information on Command",
         .Run = [this] { ShowCommandInformation(); },
         .Topic = "GettingInformationonaComma"},
        // Batch
        {.Id = "Execute1",
         .Text = "Execute",
         .Shortcut = "F9",
         .Scope = S::Document,
         .Icon = "media-playback-start",
         .Fallback = P::SP_MediaPlay,
         .ToolTip = "Execute",
         .WhileRunning = false,
         .Run = [this] { Execute(); }},
        // Also the console panel's button: a first press ends the script, a second hides the panel.
        {.Id = "Terminate1",
         .Text = "Terminate Execution/Hide Panel",
         .Shortcut = "Shift+F9",
         .Scope = S::Document,
         .Fallback = P::SP_BrowserStop,
         .ToolTip = "Terminate Execution/Hide Panel",
         .Run = [this] { TerminateOrHide(); }},
        {.Id = "ExecuteinExternalWindow1",
         .Text = "Execute in External Window...",
         .Shortcut = "Ctrl+F9",
         .Scope = S::Document,
         .Icon = "utilities-terminal",
         .Fallback = P::SP_ComputerIcon,
         .ToolTip = "Execute in External Window",
         .WhileRunning = false,
         .Run = [this] { ExecuteInExternalWindow(); }},
        {.Id = "Parameters1",
         .Text = "Parameters...",
         .Scope = S::Document,
         .WhileRunning = false,
         .Run = [this] { EditParameters(); }},
        {.Id = "RunCommandPrompt1",
         .Text = "Run Command Prompt...",
         .Shortcut = "Ctrl+Shift+F9",
         .Run = [this] { RunCommandPrompt(); }},
        // The console panel's button
        {.Id = "ClearConsole1",
         .Text = "Clear Console Output",
         .Fallback = P::SP_DialogResetButton,
         .ToolTip = "Clear Console Output",
         .Run = [this] { m_console->ClearOutput(); }},
        // Tools
        {.Id = "EnvironmentVariables1",
         .Text = "Environment Variables...",
         .Shortcut = "Ctrl+Alt+V",
         .Run = [this] { ShowDialog(TQVXWindowRole::EnvVars); },
         .Topic = "EnvironmentVariablesWindow"},
        {.Id = "ConverttoWindows1",
         .Text = "Convert to Windows",
         .Scope = S::ProfessionalOnly,
         .WhileRunning = false,
         .Run = [&w] { w.ConvertToWindows(); }},
        {.Id = "ConverttoDOS1",
         .Text = "Convert to DOS",
         .Scope = S::ProfessionalOnly,
         .WhileRunning = false,
         .Run = [&w] { w.ConvertToDos(); }},
        {.Id = "CompileEXEFile1",
         .Text = "Compile EXE File...",
         .Shortcut = "F6",
         .Scope = S::Document,
         .Icon = "application-x-executable",
         .Fallback = P::SP_DriveHDIcon,
         .ToolTip = "Compile EXE File",
         .Run = [this] { CompileActiveDocument(); },
         .Topic = "CompilingBatchScriptWizard"},
        {.Id = "BackupScriptWizard1",
         .Text = "Backup Script Wizard...",
         .Run = [this] { RunBackupWizard(); },
         .Topic = "BackupScriptWizard"},
        {.Id = "CommonOptions1",
         .Text = "Common Options...",
         .Run = [this] { ShowDialog(TQVXWindowRole::CommonOptions); },
         .Topic = "CommonOptions"},
        {.Id = "EditorOptions1",
         .Text = "Editor Options...",
         .Run = [this] { ShowDialog(TQVXWindowRole::EditorOptions); },
         .Topic = "EditorOptions"},
        {.Id = "SelectLanguage1",
         .Text = "Select Language...",
         .Run = [this] { ShowDialog(TQVXWindowRole::Language); },
         .Topic = "LanguageOptionsWindow"},
        // The tool bar's split button: a click runs Editor Options, its arrow offers all three windows.
        {.Id = "Options",
         .Text = "Options",
         .Icon = "preferences-system",
         .ToolTip = "Options",
         .Run = [this] { ShowDialog(TQVXWindowRole::EditorOptions); },
         .Topic = "EditorOptions"},
        // Help
        {.Id = "HelpforQuivex1",
         .Text = "Help for Quivex",
         .Shortcut = "F1",
         .Icon = "help-browser",
         .Fallback = P::SP_DialogHelpButton,
         .ToolTip = "Help",
         .Run = [this] { m_prompts.ShowHelp(QLatin1String(HelpIndexTopic)); },
         .Topic = "index"},
        {.Id = "ExamplesofBatchFiles1", .Text = "Examples of Batch Files...", .Run = [this] { ExamplesClick(); }},
        {.Id = "SendBugReport1", .Text = "Send Bug Report...", .Run = [this] { OpenBugReport(); }},
        {.Id = "CheckforUpdates1", .Text = "Check for Updates...", .Run = [this] { CheckForUpdates(); }},
        {.Id = "QuivexontheWeb1",
         .Text = "Quivex on the Web",
         .Run = [this] { OpenAddress(QUrl(ReadAddresses().WebSite)); }},
        {.Id = "QuivexDevelopmentTeamsBlog1",
         .Text = "Quivex Development Team's Blog",
         .Run = [this] { OpenAddress(QUrl(ReadAddresses().Blog)); }},
        {.Id = "AboutQuivex1", .Text = "About Quivex...", .Run = [this] { ShowDialog(TQVXWindowRole::About); }},
        // The Problems list's own command: the page of the selected problem, else the list of all of them.
        {.Id = "ExplainProblem1",
         .Text = "Explain Problem",
         .Run =
             [this] {
                 // The current row of the Problems list is passed as it is, and ExplanationTopic
                 // maps it to a help page.
                 const QString topic = m_problems->ExplanationTopic(m_problems->List()->currentRow());
                 // An empty topic, whether from no selection or a problem without its own page,
                 // falls back to the index page of the diagnostics help.
                 m_prompts.ShowHelp(topic.isEmpty() ? DiagnosticHelpTopic(QStringLiteral("index")) : topic);
             },
         .Topic = "diagnostics/index"},
        // The tab menu's own command
        {.Id = "UndoCloseTab1", .Text = "Undo Close Tab", .Run = [&w] { w.UndoCloseTab(); }},
    };
    // Edit: the ten bookmarks, each toggled and gone to from the menus, the bookmark bar and the editor's keys.
    for (const bool toggle : {true, false})
        for (int n = 0; n <= 9; ++n)
            rows.push_back(
                {.Id = QStringLiteral("%1Bookmark%2").arg(toggle ? "Toggle" : "Goto").arg(n),
                 .Text = QString::number(n),
                 .Shortcut = (toggle ? QStringLiteral("Ctrl+Shift+%1") : QStringLiteral("Ctrl+%1")).arg(n),
                 .Scope = S::Document,
                 .ToolTip =
                     (toggle ? QStringLiteral("Toggle Bookmark #%1") : QStringLiteral("Go to Bookmark #%1")).arg(n),
                 .Hint = QStringLiteral("Bookmark %1").arg(n),
                 .Checkable = toggle,
                 .Run = [this, n, toggle] { BookmarkCommand(n, toggle); }});
    // rows is moved into the action set here and must not be used afterwards. The style is passed
    // along with the rows, which carry the Fallback standard pixmaps for entries whose icon name
    // may not resolve.
    m_actions.CreateAll(std::move(rows), style());

    // These three view items start checked. Statusbar1's check is also read later by the Console
    // Output handler to decide whether the status bar comes back.
    for (const char *id : {"Toolbar1", "Statusbar1", "CommandsList1"})
        Action(QString::fromLatin1(id))->setChecked(true);
    // The group is parented to the window, which owns it. A QActionGroup is exclusive by default,
    // so checking one mode item unchecks the other. The tool bar's ToolButton31 and ToolButton34
    // are deliberately left out of the group.
    auto *modes = new QActionGroup(this);
    modes->addAction(Action("SimpleMode1"));
    modes->addAction(Action("ProfessionalMode1"));
    // This caches the ten toggle actions by the same id format the loop above built. For example,
    // n = 3 gives "ToggleBookmark3", the row bound to Ctrl+Shift+3, so its check can be set later
    // without a lookup by name.
    for (int n = 0; n <= 9; ++n)
        m_toggleItems[n] = Action(QStringLiteral("ToggleBookmark%1").arg(n));
}

// Clears, from the editor's standard command bindings, every key that some window action also
// uses, so that the action receives the key instead of the editor. It reads m_actions.Actions(),
// so it only has effect after BuildActions has created the actions. For example, an editor command
// bound to Ctrl+F would lose that key and Ctrl+F would reach Find1.
void TfrmMain::FreeCommandKeys() {
    // The editor takes the keys it binds before the window's shortcuts see them.
    QsciCommandSet *bindings = edtCode->standardCommands();
    // Each action can carry several shortcuts, and each one is checked against the whole command
    // set.
    for (const QAction *action : m_actions.Actions())
        for (const QKeySequence &keys : action->shortcuts()) {
            // Only the first key combination of each sequence is compared. It is converted to the
            // combined key-and-modifier integer form that QsciCommand keys use.
            const int key = keys[0].toCombined();
            for (QsciCommand *command : bindings->commands()) {
                // A command's primary and alternate keys are checked separately, so a command
                // loses only the binding that clashes and keeps the other one.
                if (command->key() == key) command->setKey(0);
                if (command->alternateKey() == key) command->setAlternateKey(0);
            }
        }
}

// Opens the compile wizard on the active document's current script text. It does nothing when
// there is no window factory, when the Compile role does not yield a TfrmCompile, or when no
// document is active. It reports the workspace's error when the text cannot be obtained.
void TfrmMain::CompileActiveDocument() {
    // qobject_cast gives null both when m_windows is null and when the window for the Compile role
    // is not a TfrmCompile. Both cases are then caught by the check below.
    auto *wizard = qobject_cast<TfrmCompile *>(m_windows ? m_windows->Window(TQVXWindowRole::Compile) : nullptr);
    TQVXOpenedFile *d = ActiveDocument();
    if (!wizard || !d) return;
    // CurrentScriptText returns an expected-style result that holds either the text or an error
    // string.
    const auto text = m_workspace->CurrentScriptText(*d);
    if (!text) {
        // The error is a std::string, and it is converted to a QString with fromStdString so it
        // can be shown.
        m_prompts.Error(QString::fromStdString(text.error()));
        return;
    }
    // The wizard receives the document's file name together with the lines produced by
    // ScriptLinesCrLf from the current text.
    wizard->Open(d->FileName, ScriptLinesCrLf(*text));
}
