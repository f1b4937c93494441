/*
 * Builds the main window: the action registry, menus, toolbars, central views, status bar and
 * commands list are made in a set order, then the workspace's signals are wired and the problems
 * view is laid over the editor and the Simple Mode rows. Menus, toolbar buttons and context menus
 * reuse the registry's actions by id, so a command keeps one shortcut and one enabled state
 * wherever it appears. The find, replace and options windows arrive later through SetWindows;
 * until then those commands find no window. The destructor detaches the error handler and drops
 * the workspace before removing the run folder.
 */
#include "ui/main/frmmain.h"

#include "platform/privatefolder.h"
#include "prompts/prompts.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "settings/settingsstore.h"
#include "ui/common/dialog.h"
#include "ui/common/errorhook.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/frmeditoroptions.h"
#include "ui/main/findreplace.h"
#include "ui/main/markupdelegate.h"
#include "ui/main/problemsview.h"
#include "ui/main/welcomescreen.h"
#include "ui/main/windowfactory.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qsciscintilla.h>

#include <QActionGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOptionMenuItem>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The context menu's bookmark items are the Edit menu's checkable commands, shown without their check marks.
class TQVXUncheckedMenu : public QMenu {
  public:
    using QMenu::QMenu;

  protected:
    // The base fills the option, then the check indicator is cleared, so the shared checkable
    // bookmark actions show no check here while the Edit menu still shows them.
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override {
        QMenu::initStyleOption(option, action);
        option->checkType = QStyleOptionMenuItem::NotCheckable;
        option->checked = false;
    }
};

} // namespace

TfrmMain::TfrmMain(TQVXCommandCatalogue &catalogue, TQVXOptions &options, TQVXLocalizer &localizer,
                   TQVXPrompts &prompts, Setup setup, QWidget *parent)
    : QMainWindow(parent), m_catalogue(catalogue), m_options(options), m_localizer(localizer), m_prompts(prompts),
      m_setup(std::move(setup)),
      m_runFolder(m_setup.TempFolder.isEmpty() ? nullptr
                                               : std::make_unique<TQVXPrivateFolder>(
                                                     QDir(m_setup.TempFolder).absolutePath().toStdString(), "Quivex-")),
      m_actions(
          this,
          [this] {
              // m_workspace is made in the body, after m_actions, so this state callback checks it
              // for null; with no document the state is {false, false, whether a script runs}.
              const TQVXOpenedFile *d = m_workspace ? m_workspace->ActiveDocument() : nullptr;
              return TQVXActionState{d != nullptr, d && d->SimpleMode, m_workspace && m_workspace->ScriptRuns()};
          },
          [this](TQVXActionOutcome refused) {
              // Any refusal other than RefusedSimpleOnly shows the Professional Mode message.
              m_prompts.Information(Msg(refused == TQVXActionOutcome::RefusedSimpleOnly ? TQVXMsg::StrSimpleModeOnly
                                                                                        : TQVXMsg::StrProfModeOnly));
          }) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quivex"));
    // Made before the Build calls, whose lambdas and ConnectWorkspace use it.
    m_workspace = std::make_unique<TQVXDocumentWorkspace>(&m_catalogue, m_options, m_prompts, this);
    tmrAutoSave = new QTimer(this);
    tmrAutoSave->setObjectName(QStringLiteral("tmrAutoSave"));
    // Each tick saves every document; nothing here starts the timer.
    connect(tmrAutoSave, &QTimer::timeout, this, [this] { m_workspace->SaveAll(); });

    // Actions come first because the menus and toolbars look them up by id.
    BuildActions();
    BuildMenus();
    BuildToolBars();
    BuildCentre();
    FreeCommandKeys();
    BuildStatusBar();
    FillCommandsList();
    ConnectWorkspace();
    // After the views follow the workspace, so the problems are found in what they show.
    m_problems = new TQVXProblemsView(*m_workspace, edtCode, m_rows, this);
    // After a language change the problems' texts are rebuilt and the check is scheduled again, so
    // the list follows the new messages.
    connect(&m_localizer, &TQVXLocalizer::MessagesLoaded, m_problems, [this] {
        m_problems->Retranslate();
        m_problems->Schedule();
    });
    // The Problems list explains its problem from its context menu and with F1.
    mnuProblems = new QMenu(this);
    mnuProblems->setObjectName(QStringLiteral("mnuProblems"));
    mnuProblems->addAction(Action("ExplainProblem1"));
    m_problems->List()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_problems->List(), &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QListWidget *list = m_problems->List();
        // A right click first selects the item under the cursor, so Explain acts on it; a click on
        // empty space keeps the current item.
        if (QListWidgetItem *item = list->itemAt(pos)) list->setCurrentItem(item);
        mnuProblems->popup(list->viewport()->mapToGlobal(pos));
    });
    connect(m_problems, &TQVXProblemsView::ExplainRequested, Action("ExplainProblem1"), &QAction::trigger);
    mnuFixes = new QMenu(this);
    mnuFixes->setObjectName(QStringLiteral("mnuFixes"));
    // Only menus that exist at this point get the filter; mnuFixes is made just before, so it is
    // included, but a menu made later is not.
    for (QMenu *menu : findChildren<QMenu *>())
        menu->installEventFilter(this);
    // The fixes menu opens only when the line has fixes; its top is the line's top plus the line's
    // height, at the left edge, e.g. a line drawn at y = 40 with height 16 puts the menu at
    // viewport y = 56.
    connect(m_problems, &TQVXProblemsView::FixMarkerClicked, this, [this](int line) {
        OfferFixes(mnuFixes, m_problems->FixesOfLine(line));
        if (mnuFixes->isEmpty()) return;
        const long start =
            edtCode->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
        const int y = static_cast<int>(edtCode->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0UL, start));
        mnuFixes->popup(edtCode->viewport()->mapToGlobal(QPoint(
            0, y + edtCode->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, static_cast<unsigned long>(line)))));
    });

    // A default size centred on the screen's usable area; RestoreState runs next and may replace
    // it.
    resize(884, 726);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    RestoreState();
    // The stored settings come with the editor options dialog; until then the editor shows the defaults.
    ApplyEditorSettings(TQVXEditorSettings());
    UpdateModeButtons(false, false);
    ShowWelcomeScreen();
    UpdateActions();
    m_localizer.RegisterWindow(this);
    // Only this window's own translation matters here; the welcome title and the caption come from
    // the message table and the workspace, so they are set again after it.
    connect(&m_localizer, &TQVXLocalizer::WindowTranslated, this, [this](QWidget *window) {
        if (window != this) return;
        pnlWelcomeScreen->Title()->setText(Msg(TQVXMsg::Msg_JvgLabel1));
        ShowCaption();
    });
    connect(&m_localizer, &TQVXLocalizer::MessagesLoaded, this, &TfrmMain::MessagesLoaded);
    // Unhandled errors go to ShowError; the destructor clears this first, so no error reaches a
    // window being destroyed.
    SetUnhandledErrorHandler([this](std::exception_ptr error) { ShowError(error); });
}

TfrmMain::~TfrmMain() {
    SetUnhandledErrorHandler({});
    // The workspace goes before the run folder, so the folder is removed only once the documents
    // are gone.
    m_workspace.reset();
    if (m_runFolder) m_runFolder->Remove();
}

QString TfrmMain::RunFolder() const { return m_runFolder ? QString::fromStdString(m_runFolder->Path()) : QString(); }

// m_windows is a QPointer, so it reads as null once the factory is destroyed and the window
// lookups then return null.
void TfrmMain::SetWindows(TQVXWindowFactory *windows) {
    m_windows = windows;
    if (m_windows) connect(m_windows, &TQVXWindowFactory::CommandSetsApplied, this, &TfrmMain::FillCommandsList);
    if (auto *editorOptions =
            m_windows ? qobject_cast<TfrmEditorOptionsDialog *>(m_windows->Window(TQVXWindowRole::EditorOptions))
                      : nullptr) {
        // The editor options dialog owns the stored editor settings: the editor starts with them and follows its OK.
        connect(editorOptions, &TfrmEditorOptionsDialog::SettingsApplied, this, &TfrmMain::ApplyEditorSettings);
        ApplyEditorSettings(editorOptions->Stored());
    }
    // The find windows stay open beside this one; their buttons run the commands.
    if (TfrmFindText *find = FindWindow())
        connect(find, &TfrmFindText::FindNext, this, [this, find] { FindText(*find, find->Down()); });
    if (TfrmReplaceText *replace = ReplaceWindow()) {
        // The replace window always searches down from the caret, whatever its hidden direction
        // holds.
        connect(replace, &TfrmFindText::FindNext, this, [this, replace] { FindText(*replace, true); });
        connect(replace, &TfrmReplaceText::Replace, this, [this] { ReplaceText(false); });
        connect(replace, &TfrmReplaceText::ReplaceAll, this, [this] { ReplaceText(true); });
    }
}

TfrmFindText *TfrmMain::FindWindow() const {
    return qobject_cast<TfrmFindText *>(m_windows ? m_windows->Window(TQVXWindowRole::FindText) : nullptr);
}

TfrmReplaceText *TfrmMain::ReplaceWindow() const {
    return qobject_cast<TfrmReplaceText *>(m_windows ? m_windows->Window(TQVXWindowRole::ReplaceText) : nullptr);
}

void TfrmMain::ShowDialog(TQVXWindowRole role) {
    // Shows the role's window modally; without a factory or such a window nothing happens.
    if (TQVXDialog *d = m_windows ? m_windows->Window(role) : nullptr) d->exec();
}

void TfrmMain::BuildMenus() {
    auto *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    // Both the menu and its menu action get the name, so either can be found by object name.
    auto menu = [this](QMenu *parent, const char *name, const QString &title) {
        QMenu *m = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto add = [this](QMenu *m, std::initializer_list<const char *> ids) {
        for (const char *id : ids) {
            // An empty id stands for a separator.
            if (!*id)
                m->addSeparator();
            else
                m->addAction(Action(QString::fromLatin1(id)));
        }
    };
    // Adds ten actions, ids such as "ToggleBookmark3" or "GotoBookmark3" for n = 3, to a new
    // submenu of the parent.
    auto bookmarks = [this](QMenu *parent, const char *name, const QString &title, bool toggle) {
        // Only the Edit menu's toggle items show check marks; it owns the items.
        const bool edit = parent != PopupMenu1;
        QMenu *m = edit ? new QMenu(title, parent) : new TQVXUncheckedMenu(title, parent);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        parent->addMenu(m);
        for (int n = 0; n <= 9; ++n) {
            QAction *a = Action(QStringLiteral("%1Bookmark%2").arg(toggle ? "Toggle" : "Goto").arg(n));
            m->addAction(a);
            // The Edit submenu becomes the actions' QObject parent; the context menu only adds the
            // same actions.
            if (edit) a->setParent(m);
        }
    };

    QMenu *file = menu(nullptr, "File1", QStringLiteral("&File"));
    add(file, {"New1", "Open1", "Save1", "SaveAs1", "SaveAll1", "", "Export1", ""});
    OpenRecentlyUsed1 = menu(file, "OpenRecentlyUsed1", QStringLiteral("Open Recently Used"));
    add(file, {"", "Close1", "CloseAll1", "CloseAllExceptActive1", "", "PrintPreview1", "Print1", "", "Exit1"});

    QMenu *edit = menu(nullptr, "Edit1", QStringLiteral("&Edit"));
    add(edit, {"Cut1", "Copy1", "Paste1", "SelectAll1", "", "Undo1", "Redo1", ""});
    bookmarks(edit, "ToggleBookmark1", QStringLiteral("Toggle Bookmark (Ctrl+Shift+<NUMBER>)"), true);
    bookmarks(edit, "GotoBookmark1", QStringLiteral("Goto Bookmark (Ctrl+<NUMBER>)"), false);
    add(edit, {"ClearBookmarks1", "", "CommentBlock1", "UncommentBlock1", "EchoBlock1", "UnechoBlock1", "AtBlock1",
               "UnAtBlock1"});

    QMenu *search = menu(nullptr, "Search1", QStringLiteral("&Search"));
    add(search, {"Find1", "Replace1", "SearchAgain1", "", "GotoLineNumber1", "GotoLabel1"});

    QMenu *view = menu(nullptr, "View1", QStringLiteral("&View"));
    add(view, {"SimpleMode1", "ProfessionalMode1", "", "Toolbar1", "Statusbar1", "CommandsList1", "ConsoleOutput1",
               "BookmarksBar1"});

    Command1 = menu(nullptr, "Command1", QStringLiteral("&Command"));
    add(Command1, {"Add1", "Insert1", "Edit2", "Remove1", "", "MoveUp1", "MoveDown1", "MoveonTop1", "MovetoBottom1", "",
                   "InformationonCommand1"});
    // The Command menu starts hidden; its menu action, named "Command1", is what shows it.
    Command1->menuAction()->setVisible(false);

    QMenu *batch = menu(nullptr, "Batch1", QStringLiteral("&Batch"));
    add(batch, {"Execute1", "Terminate1", "ExecuteinExternalWindow1", "Parameters1", "", "RunCommandPrompt1"});

    QMenu *tools = menu(nullptr, "Tools1", QStringLiteral("&Tools"));
    add(tools, {"EnvironmentVariables1", ""});
    QMenu *encoding = menu(tools, "Encoding1", QStringLiteral("Encoding"));
    add(encoding, {"ConverttoWindows1", "ConverttoDOS1"});
    add(tools, {"", "CompileEXEFile1", "BackupScriptWizard1", ""});
    QMenu *opts = menu(tools, "Options1", QStringLiteral("Options"));
    add(opts, {"CommonOptions1", "EditorOptions1", "SelectLanguage1"});

    QMenu *help = menu(nullptr, "Help1", QStringLiteral("&Help"));
    add(help, {"HelpforQuivex1", "ExamplesofBatchFiles1", "", "SendBugReport1", "CheckforUpdates1", "",
               "QuivexontheWeb1", "QuivexDevelopmentTeamsBlog1", "", "AboutQuivex1"});

    // Context menus: the same actions, so they carry the same shortcuts.
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    add(PopupMenu1, {"Cut1", "Copy1", "Paste1", "SelectAll1", "", "Undo1", "Redo1", ""});
    bookmarks(PopupMenu1, "ToggleBookmark2", QStringLiteral("Toggle Bookmark (Ctrl+Shift+<NUMBER>)"), true);
    bookmarks(PopupMenu1, "GotoBookmark2", QStringLiteral("Goto Bookmark (Ctrl+<NUMBER>)"), false);
    add(PopupMenu1, {"", "CommentBlock1", "UncommentBlock1", "", "GotoLabel1", "ShowHint1"});
    // Show Hint is in the context menu for its keys only; a hidden action would lose them, so it hides while the
    // menu shows.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] { Action("ShowHint1")->setVisible(false); });
    connect(PopupMenu1, &QMenu::aboutToHide, this, [this] { Action("ShowHint1")->setVisible(true); });
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    add(PopupMenu3, {"Add1", "Insert1", "Edit2", "Remove1", "", "MoveUp1", "MoveDown1", "MoveonTop1", "MovetoBottom1",
                     "", "InformationonCommand1"});
    mnuTabMenu = new QMenu(this);
    mnuTabMenu->setObjectName(QStringLiteral("mnuTabMenu"));
    add(mnuTabMenu, {"UndoCloseTab1", "", "Save1", "SaveAs1", "Export1", "", "Close1", "", "PrintPreview1", "Print1",
                     "", "Execute1", "ExecuteinExternalWindow1", "CompileEXEFile1"});
}

void TfrmMain::BuildToolBars() {
    JvToolBar1 = addToolBar(QStringLiteral("Toolbar"));
    JvToolBar1->setObjectName(QStringLiteral("JvToolBar1"));
    JvToolBar1->setMovable(false);
    JvToolBar1->setIconSize(QSize(20, 20));
    JvToolBar1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // The buttons show their commands' icons and hints; a command without an icon shows its text.
    auto hinted = [this](const char *id) {
        QToolButton *button = m_actions.AddToToolBar(JvToolBar1, QString::fromLatin1(id));
        // A button with an icon shows only the icon; one without shows only its text.
        button->setToolButtonStyle(button->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        return button;
    };
    hinted("New1");
    hinted("Open1");
    hinted("Save1");
    JvToolBar1->addSeparator();
    hinted("PrintPreview1");
    hinted("Print1");
    JvToolBar1->addSeparator();
    for (const QString &id : {QStringLiteral("ToolButton31"), QStringLiteral("ToolButton34")})
        m_actions.AddToToolBar(JvToolBar1, id, id);
    JvToolBar1->addSeparator();
    hinted("Cut1");
    hinted("Copy1");
    hinted("Paste1");
    JvToolBar1->addSeparator();
    hinted("Undo1");
    hinted("Redo1");
    JvToolBar1->addSeparator();
    hinted("Find1");
    JvToolBar1->addSeparator();
    hinted("Execute1");
    hinted("ExecuteinExternalWindow1");
    hinted("CompileEXEFile1");
    JvToolBar1->addSeparator();
    // A click runs Editor Options; the arrow offers all three options windows.
    QToolButton *options = hinted("Options");
    options->setPopupMode(QToolButton::MenuButtonPopup);
    // The menu is parented to the button, so it is destroyed with it.
    auto *optionsMenu = new QMenu(options);
    optionsMenu->setObjectName(QStringLiteral("pmOptions"));
    optionsMenu->addAction(Action("CommonOptions1"));
    optionsMenu->addAction(Action("EditorOptions1"));
    optionsMenu->addAction(Action("SelectLanguage1"));
    options->setMenu(optionsMenu);
    hinted("HelpforQuivex1");
}
