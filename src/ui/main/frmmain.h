#pragma once
// TfrmMain: the main window. It builds the layout, registers the commands and
// shows the active document in its two views; the documents themselves live in
// TQVXDocumentWorkspace, whose signals this window follows.

#include "documents/workspace.h"
#include "ui/main/actionregistry.h"
#include "ui/main/itemlistmodel.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QLabel;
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
class QsciScintilla;
class TQVXLocalizer;
class TQVXWelcomeScreen;
class TQVXWindowFactory;
enum class TQVXWindowRole;
class TQVXPrompts;

class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    struct Setup {
        QString AppDir;    // the folder with Language/ and Examples/
        QString RunFolder; // the working folder of runs, created now and deleted at the end
    };

    TfrmMain(TQVXCommandCatalogue &catalogue, TQVXOptions &options, TQVXLocalizer &localizer, TQVXPrompts &prompts,
             Setup setup, QWidget *parent = nullptr);
    ~TfrmMain() override;

    // The windows made after this one; without them their menu items do nothing.
    void SetWindows(TQVXWindowFactory *windows);
    // The start-up when the window is shown: automatic saving, the path argument
    // and the last opened files.
    void StartUp(const QString &argument);

    TQVXDocumentWorkspace &Workspace() { return *m_workspace; }
    TQVXOpenedFile *ActiveDocument() const { return m_workspace->ActiveDocument(); }
    QAction *Action(const QString &id) const { return m_actions.Get(id); }
    QsciScintilla *Editor() const { return edtCode; }
    QListView *ItemList() const { return lbBATItems; }
    QStringList ListRows() const { return m_rows.Rows(); }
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

    // Below this the commands list is not usable; it is never stored or shown narrower.
    static constexpr int MinCommandsListWidth = 100;

  protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    void BuildActions();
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
    std::string EditorText() const;
    // Compile EXE File: opens the compiler wizard on the active document.
    void CompileActiveDocument();
    void SetEditorText(const std::string &text);
    void SelectTab(int tab);
    void ShowWelcomeScreen();
    void EditorChangedByUser();
    int TabIndex(int tab) const;
    void RestoreState();
    void StoreState();
    void ShowDialog(TQVXWindowRole role);
    // Texts taken from the message table, filled again once it is read.
    void MessagesLoaded();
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

    TQVXCommandCatalogue &m_catalogue;
    TQVXOptions &m_options;
    TQVXLocalizer &m_localizer;
    TQVXPrompts &m_prompts;
    Setup m_setup;
    std::unique_ptr<TQVXDocumentWorkspace> m_workspace;
    TQVXActionRegistry m_actions;
    QPointer<TQVXWindowFactory> m_windows;

    // Programmatic text changes of the views are not user edits.
    bool m_settingViews = false;
    int m_nextTab = 1;
    int m_commandsListWidth = 200;
    TQVXItemListModel m_rows;

    QToolBar *JvToolBar1 = nullptr;
    QAction *ToolButton31 = nullptr; // "Simple Mode"
    QAction *ToolButton34 = nullptr; // "Professional Mode"
    QTabBar *tbDocs = nullptr;
    QMenu *mnuTabMenu = nullptr;
    QMenu *Command1 = nullptr;
    QMenu *OpenRecentlyUsed1 = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QMenu *PopupMenu3 = nullptr;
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
    QPlainTextEdit *mConsoleOutput = nullptr;
    QLabel *m_panels[4] = {};
    QTimer *tmrAutoSave = nullptr;
};
