#pragma once
// TfrmMain: the main window. It builds the layout, registers the commands and
// shows the active document in its two views; the documents themselves live in
// TQVXDocumentWorkspace, whose signals this window follows.

#include "documents/workspace.h"
#include "model/blockcommands.h"
#include "model/scriptoutline.h"
#include "run/interpreter.h"
#include "settings/editorsettings.h"
#include "ui/main/actionregistry.h"
#include "ui/main/itemlistmodel.h"

#include <QMainWindow>
#include <QPointer>

#include <QHash>

#include <array>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class QDialog;
class QNetworkAccessManager;
class TQVXFeedFetcher;
class TQVXInstallerLauncher;
class TQVXUpdateCheck;
enum class TQVXUpdateOutcome;
class TfrmUpdate;
class TfrmUpdateAvailable;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListView;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QSplitter;
class QStackedWidget;
class QTabBar;
class QTimer;
class QUrl;
class QToolBar;
class QToolButton;
class QsciScintilla;
class TConsoleIOHandler;
class TQVXRunSession;
class TQVXConsoleView;
struct TQVXLaunch;
class TQVXLocalizer;
class TQVXWelcomeScreen;
class TQVXWindowFactory;
enum class TQVXWindowRole;
class TQVXPrompts;
class TQVXProblemsView;
struct TQVXDiagnostic;
class QComboBox;
class TQVXPrivateFolder;
class TfrmFindText;
class TfrmReplaceText;

class TfrmMain : public QMainWindow, private TQVXScriptEditor {
    Q_OBJECT
  public:
    struct Setup {
        QString AppDir; // the folder with Language/ and Examples/
        // The shared folder (the system's temporary one) in which the window makes a run folder of its own for
        // the runs of unsaved documents; none when empty.
        QString TempFolder;
    };

    TfrmMain(TQVXCommandCatalogue &catalogue, TQVXOptions &options, TQVXLocalizer &localizer, TQVXPrompts &prompts,
             Setup setup, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The windows made after this one; without them their menu items do nothing.
    void SetWindows(TQVXWindowFactory *windows);
    // The start-up when the window is shown: automatic saving, the scripts of the
    // command line, each in a tab, and the last opened files.
    void StartUp(const QStringList &scripts);
    void StartUp(const QString &script) { StartUp(script.isEmpty() ? QStringList() : QStringList{script}); }

    TQVXDocumentWorkspace &Workspace() { return *m_workspace; }
    TQVXOpenedFile *ActiveDocument() const { return m_workspace->ActiveDocument(); }
    QAction *Action(const QString &id) const { return m_actions.Get(id); }
    const TQVXActionRegistry &Actions() const { return m_actions; }
    QsciScintilla *Editor() const { return edtCode; }
    QListView *ItemList() const { return lbBATItems; }
    QStringList ListRows() const { return m_rows.Rows(); }
    // The folder of this window's own where unsaved documents run; empty when it could not be made.
    QString RunFolder() const;
    // The selected row of the Simple Mode list, -1 for none.
    int SelectedListRow() const;
    QTabBar *Tabs() const { return tbDocs; }
    QString StatusText(int panel) const;
    TQVXWelcomeScreen *WelcomeScreen() const { return pnlWelcomeScreen; }
    QTimer *UndoTimer() const { return m_workspace->UndoTimer(); }
    QMenu *RecentMenu() const { return OpenRecentlyUsed1; }

    void SwitchToSimpleMode();
    void SwitchToProfessionalMode();
    bool WelcomeShowing() const;
    // Puts the command selected in the commands list into the editor, its first line becoming line `line` (from 0).
    void InsertTemplate(int line);
    QListWidget *CommandsList() const { return lbCommands; }
    TConsoleIOHandler *Console() const { return m_console; }
    TQVXConsoleView *ConsoleOutput() const { return mConsoleOutput; }
    QWidget *ConsolePanel() const { return pnlConsoleIO; }
    // The problems of the active document in both views.
    TQVXProblemsView *Problems() const { return m_problems; }

    // Finding one's way: the find windows, the labels list, the outline after the last edit.
    // Null until the window factory is handed over.
    TfrmFindText *FindWindow() const;
    TfrmReplaceText *ReplaceWindow() const;
    QComboBox *LabelsList() const { return cbLabels; }
    QTimer *OutlineTimer() const { return m_outlineTimer; }
    // Brings folds, labels and the current label up to the editor's text now.
    void UpdateOutline();
    // The Simple Mode row find and Search Again start after; -1 before the first.
    int FindRow() const { return m_findRow; }
    // Which bookmarks are set in the editor, and whether toggle item and button n are checked.
    int BookmarkLine(int n) const;
    bool BookmarkChecked(int n) const;
    QToolBar *BookmarksBar() const { return tbBookmarks; }
    // Shows the editor with the settings of the editor options dialog.
    void ApplyEditorSettings(const TQVXEditorSettings &settings);
    // An error no command handled: the error window, or the plain message while that window is up.
    void ShowError(std::exception_ptr error);
    // The Professional Mode editor's text and the script written from the operator list, as both reports end;
    // empty without a document.
    std::pair<QString, QString> ScriptState() const;
    // Shows the Send Bug Report window beside this one.
    void OpenBugReport();
    // After a run that crashed, asks whether to open the error log with its report.
    void OfferCrashReport();
    // Fetches both feeds into the welcome screen's news panel when the option asks for it; hides the panel otherwise.
    void FillNewsPanels();
    // Whether a feed is still being fetched.
    bool NewsLoading() const;
    // Check for Updates: offers a newer version and installs it once it is downloaded and verified.
    void CheckForUpdates();
    // The automatic check, once, after the delay, when the option asks for it.
    void ScheduleUpdateCheck(int delayMs = 10000);
    QTimer *UpdateTimer() const { return tmrUpdate; }
    bool UpdateRunning() const;
    // What starts a verified installer (the program's own launcher when null) and the key it must be signed with.
    void SetInstallerLauncher(TQVXInstallerLauncher *launcher) { m_installerLauncher = launcher; }
    void SetUpdateKey(const QByteArray &publicKey) { m_updateKey = publicKey; }
    // The update windows while they are shown; null otherwise.
    TfrmUpdateAvailable *UpdateOffer() const;
    TfrmUpdate *UpdateProgress() const;

    // The preview window while it is shown, for tests; null otherwise.
    QPointer<QDialog> PreviewWindow;

    // Below this the commands list is not usable; it is never stored or shown narrower.
    static constexpr int MinCommandsListWidth = 100;

  protected:
    void closeEvent(QCloseEvent *event) override;
    // The editor follows a change of the system's palette.
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildActions();
    void FreeCommandKeys();
    void BuildMenus();
    void BuildToolBars();
    void BuildCentre();
    void BuildStatusBar();
    void FillCommandsList();
    void UpdateActions();
    void UpdateStatusBar();
    void UpdateModeButtons(bool simple, bool professional);
    void ConnectWorkspace();
    // What the workspace announces, shown.
    void DocumentAdded(TQVXOpenedFile *d);
    void DocumentClosing(TQVXOpenedFile *d);
    void StoreViewState(TQVXOpenedFile *d);
    void ActiveDocumentChanged(TQVXOpenedFile *d, const TQVXRows &rows);
    void DisplayNameChanged(TQVXOpenedFile *d);
    void RecentFilesChanged();
    void ShowDocument(TQVXOpenedFile &d, const TQVXRows &rows);
    // The editor as the workspace reads and changes it.
    std::string ScriptText() const override;
    void ReplaceScriptText(std::size_t from, std::size_t to, std::string_view text, Selection select) override;
    // Compile EXE File: opens the compiler wizard on the active document.
    void CompileActiveDocument();
    void SetEditorText(const std::string &text);
    void SelectTab(int tab);
    void ShowWelcomeScreen();
    void EditorChangedByUser();
    // Puts a "Fix: ..." item for each of the problems at the top of the menu, in place of the ones put there before.
    void OfferFixes(QMenu *menu, const std::vector<TQVXDiagnostic> &fixes);
    // Shows the lines the fix changes and applies it as one undo step once the user agrees.
    void ApplyFix(const TQVXDiagnostic &problem);
    int TabIndex(int tab) const;
    void RestoreState();
    void StoreState();
    void ShowDialog(TQVXWindowRole role);
    // Texts taken from the message table, filled again once it is read.
    void MessagesLoaded();
    // The window title the workspace gave, in the current language.
    void ShowCaption();
    void SizeStatusPanels();
    void ShowCommandsList(bool show);
    // The commands list's width while it is shown at a usable width.
    void RememberCommandsListWidth();
    void ExamplesClick();
    // Opens the Open dialog in the given folder, or where it was used last.
    void OpenFilesFrom(const QString &folder);
    // A web or mail address; says so when the system has nothing to open it with.
    void OpenAddress(const QUrl &url);
    template <typename T> T *Window(TQVXWindowRole role) const;
    // Simple Mode items through the chooser and the editors.
    bool CanEditSelectedItem() const;
    bool EditInParameterEditor(TQVXOperator &op, bool isNew);
    bool EditInCompoundEditor(TQVXOperator &op);
    void AddOrInsertItem(bool insert);
    void EditItem();
    void ShowCommandInformation();
    // The commands list of Professional Mode.
    void ConnectCommandsList(QPushButton *insert);
    void InsertTemplateBelowCaret();
    // New documents from templates, export, printing and the print preview.
    void NewDocument();
    void ExportDocument();
    // What exports and printed pages are titled with: the file name of the active script.
    QString OutputTitle() const;
    void PrintDocument();
    void PreviewDocument();
    // Puts the generated text into the editor in Simple Mode, so both views export and print the same.
    bool PrepareEditorForOutput();
    // The backup wizard; the script it wrote opens unless the user declined.
    void RunBackupWizard();
    // Running scripts.
    void BuildConsolePanel();
    bool ConsoleInputKey(QKeyEvent *event);
    void ShowConsole(bool show);
    void ApplyExecutionLock();
    // The saved document, or its current text as a temporary script, as the interpreter reads it.
    TQVXResult<QString> PrepareRunFile(const TQVXInterpreter &interpreter);
    // The interpreter and the file to run, or none after saying why not.
    std::optional<std::pair<TQVXInterpreter, QString>> PrepareRun();
    void Execute();
    void TerminateOrHide();
    void StartInWindow(const TQVXLaunch &launch);
    void ExecuteInExternalWindow();
    void EditParameters();
    void RunCommandPrompt();

    // ---- Editing commands of the two views (frmmain_editing.cpp)
    void CopyClick();
    void CutClick();
    void PasteClick();
    void RunBlockCommand(TQVXBlockCommand command);
    // Replaces a stretch of the editor (positions) by UTF-8 text as one change.
    void ReplaceEditorRange(long start, long end, const std::string &utf8);
    void FindClick();
    void ReplaceClick();
    void SearchAgainClick();
    // Finds with the text and options of the window that asks; false when nothing was found.
    bool FindText(const TfrmFindText &window, bool down);
    void ReplaceText(bool all);
    void GotoLineNumberClick();
    // Selects a stretch of the editor given in characters and scrolls it into view.
    void SelectCharacters(std::size_t from, std::size_t to);
    // The editor's selection as characters of the script text, start first.
    std::pair<std::size_t, std::size_t> SelectedCharacters() const;
    // Character counts and editor positions, counted from `base` (a position).
    long PositionAfter(long base, std::size_t chars) const;
    std::size_t CharactersBetween(long from, long to) const;
    // Puts the caret at the start of a line and scrolls the line to the middle.
    void GotoLine(int line);
    void ShowSearchResult(const QString &text);
    // ---- Bookmarks (editor_bookmarks.cpp)
    void SetUpBookmarks();
    // The editor's colours for the current palette and the user's editor settings.
    void ApplyEditorColours();
    void BookmarkCommand(int n, bool toggle);
    void ToggleBookmark(int n);
    void GotoBookmark(int n);
    void ClearBookmarks();
    void ShowBookmarkChecks();
    void StoreBookmarks(const TQVXOpenedFile *d);
    void RestoreBookmarks(const TQVXOpenedFile *d);
    // ---- Labels, folding and the parameter hint (editor_outline.cpp)
    void SetUpOutline(QWidget *editorSide);
    void EditorTextChanged();
    void ShowCurrentLabel();
    void JumpToLabel(const std::string &label);
    // The goto or call target under a column of a line (any on the line with column -1).
    bool JumpAt(int line, int column);
    void GotoLabelClick();
    void ShowParameterHint();

    TQVXCommandCatalogue &m_catalogue;
    TQVXOptions &m_options;
    TQVXLocalizer &m_localizer;
    TQVXPrompts &m_prompts;
    Setup m_setup;
    std::unique_ptr<TQVXPrivateFolder> m_runFolder; // made now, removed at the end
    std::unique_ptr<TQVXDocumentWorkspace> m_workspace;
    TQVXActionRegistry m_actions;
    QPointer<TQVXWindowFactory> m_windows;

    // Programmatic text changes of the views are not user edits.
    bool m_settingViews = false;
    // The error window is up; a further error gets the plain message.
    bool m_showingError = false;
    QNetworkAccessManager *m_network = nullptr;
    TQVXFeedFetcher *m_newsFetcher = nullptr;
    TQVXFeedFetcher *m_blogFetcher = nullptr;
    // The update check (frmmain_update.cpp).
    void StartUpdateCheck(bool manual);
    void UpdateOffered(const QString &current, const QString &newer, const QString &notes, bool notesAvailable);
    void UpdateDownloadStarted();
    void UpdateFinished(TQVXUpdateOutcome outcome, const QString &detail);
    void CancelUpdateClick();
    void InstallUpdate(const QString &installer);
    void CloseUpdateWindows();
    TQVXUpdateCheck *m_update = nullptr;
    QTimer *tmrUpdate = nullptr;
    bool m_updateManual = false;
    // While the user is asked whether to cancel, the end of the download waits for the answer.
    bool m_askingUpdateCancel = false;
    std::optional<std::pair<TQVXUpdateOutcome, QString>> m_updateWhileAsking;
    TQVXInstallerLauncher *m_installerLauncher = nullptr;
    QByteArray m_updateKey;
    QPointer<TfrmUpdateAvailable> m_updateOffer;
    QPointer<TfrmUpdate> m_updateProgress;
    // No character of the editor's text takes more than one byte, so its
    // positions count characters; kept by every insertion into the editor.
    bool m_singleByteText = true;
    int m_nextTab = 1;
    int m_commandsListWidth = 200;
    // The editor settings last applied, whose colours are reapplied when the palette changes.
    TQVXEditorSettings m_editorSettings;
    // The last window title the workspace gave; a translation of the window puts it back.
    QString m_caption = QStringLiteral("Quivex");
    TQVXItemListModel m_rows;

    QToolBar *JvToolBar1 = nullptr;
    QTabBar *tbDocs = nullptr;
    QMenu *mnuTabMenu = nullptr;
    QMenu *Command1 = nullptr;
    QMenu *OpenRecentlyUsed1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu3 = nullptr;
    // The fixes of a line whose light bulb was clicked.
    QMenu *mnuFixes = nullptr;
    QMenu *mnuProblems = nullptr;
    // The fix items on show in a context menu; the next menu replaces them.
    std::vector<QPointer<QAction>> m_fixActions;
    QStackedWidget *m_views = nullptr;
    QWidget *pnlSimple = nullptr;
    QToolBar *JvToolBar2 = nullptr;
    QListView *lbBATItems = nullptr;
    QWidget *pnlWork = nullptr;
    QSplitter *m_workSplitter = nullptr;
    QWidget *Panel1 = nullptr;
    QListWidget *lbCommands = nullptr;
    QLabel *lblDescription = nullptr;
    QToolBar *tbBookmarks = nullptr;
    QsciScintilla *edtCode = nullptr;
    TQVXWelcomeScreen *pnlWelcomeScreen = nullptr;
    QSplitter *Panel4 = nullptr;
    QWidget *pnlConsoleIO = nullptr;
    TQVXConsoleView *mConsoleOutput = nullptr;
    QToolButton *btnTerminate = nullptr;
    QToolButton *btnClearConsole = nullptr;
    QLineEdit *edtConsoleInput = nullptr;
    QPushButton *btnEnter = nullptr;
    QLabel *lblConsoleState = nullptr;
    TQVXRunSession *m_run = nullptr;
    TConsoleIOHandler *m_console = nullptr;
    QPointer<QWidget> m_focusBeforeRun; // gets the focus back when the script ends
    QLabel *m_panels[4] = {};
    QTimer *tmrAutoSave = nullptr;
    TQVXProblemsView *m_problems = nullptr;

    // Editing commands, bookmarks and the outline.
    int m_findRow = -1;
    QLabel *m_searchResult = nullptr;
    QAction *m_toggleItems[10] = {}; // checked while their bookmark is set, in menus and on the bookmark bar
    int m_bookmarkColumns[10] = {};
    // Each document's bookmarks while another one is shown: line and column, -1 for none.
    QHash<const TQVXOpenedFile *, std::array<std::pair<int, int>, 10>> m_storedBookmarks;
    QComboBox *cbLabels = nullptr;
    QTimer *m_outlineTimer = nullptr;
    QTimer *m_hintTimer = nullptr;
    std::vector<TQVXLabel> m_labels;
    std::string m_hintWord;
};
