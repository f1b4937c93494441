#include "ui/main/frmmain.h"

#include "documents/scriptfile.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "settings/settingsstore.h"
#include "ui/common/localizer.h"
#include "prompts/prompts.h"
#include "ui/common/dialog.h"
#include "ui/main/markupdelegate.h"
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
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString WebSite = QStringLiteral("https://quivex.quenmark.example/");
const QString BlogSite = QStringLiteral("https://quivex.quenmark.example/blog/");

} // namespace

TfrmMain::TfrmMain(TQVXCommandCatalogue &catalogue, TQVXOptions &options, TQVXLocalizer &localizer,
                   TQVXPrompts &prompts, Setup setup, QWidget *parent)
    : QMainWindow(parent), m_catalogue(catalogue), m_options(options), m_localizer(localizer), m_prompts(prompts),
      m_setup(std::move(setup)),
      m_actions(
          this,
          [this] {
              const TQVXOpenedFile *d = m_workspace ? m_workspace->ActiveDocument() : nullptr;
              return TQVXActionRegistry::State{d != nullptr, d && d->SimpleMode};
          },
          [this](TQVXActionScope scope) {
              m_prompts.Information(Msg(scope == TQVXActionScope::SimpleOnly ? TQVXMsg::StrSimpleModeOnly
                                                                                   : TQVXMsg::StrProfModeOnly));
          }) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Quivex"));
    // The window is told first, so it commits its views before documents keep their texts.
    m_catalogue.AddListener(this);
    m_workspace = std::make_unique<TQVXDocumentWorkspace>(&m_catalogue, m_options, *this, *this, this);
    connect(m_workspace.get(), &TQVXDocumentWorkspace::UndoStepsChanged, this, &TfrmMain::UpdateActions);

    tmrUndo1 = new QTimer(this);
    tmrUndo1->setObjectName(QStringLiteral("tmrUndo1"));
    tmrUndo1->setSingleShot(true);
    tmrUndo1->setInterval(m_options.Values().frmMain_tmrUndo1_Interval);
    connect(tmrUndo1, &QTimer::timeout, this, &TfrmMain::UndoTimerFired);
    connect(&m_options, &TQVXOptions::Changed, this,
            [this] { tmrUndo1->setInterval(m_options.Values().frmMain_tmrUndo1_Interval); });
    tmrAutoSave = new QTimer(this);
    tmrAutoSave->setObjectName(QStringLiteral("tmrAutoSave"));
    connect(tmrAutoSave, &QTimer::timeout, this, [this] { m_workspace->SaveAll(); });

    BuildActions();
    BuildMenus();
    BuildToolBars();
    BuildCentre();
    BuildStatusBar();
    FillCommandsList();

    if (!m_setup.RunFolder.isEmpty()) QDir().mkpath(m_setup.RunFolder);

    resize(884, 726);
    if (const QScreen *screen = this->screen())
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    RestoreState();
    UpdateModeButtons(false, false);
    ShowWelcomeScreen();
    UpdateActions();
    m_localizer.RegisterWindow(this);
    connect(&m_localizer, &TQVXLocalizer::WindowTranslated, this, [this](QWidget *window) {
        if (window == this) pnlWelcomeScreen->Title()->setText(Msg(TQVXMsg::Msg_JvgLabel1));
    });
}

TfrmMain::~TfrmMain() {
    m_catalogue.RemoveListener(this);
    m_workspace.reset();
    if (!m_setup.RunFolder.isEmpty()) QDir(m_setup.RunFolder).removeRecursively();
}

void TfrmMain::SetWindows(TQVXWindowFactory *windows) {
    m_windows = windows;
    if (m_windows) connect(m_windows, &TQVXWindowFactory::CommandSetsApplied, this, &TfrmMain::FillCommandsList);
}

void TfrmMain::ShowDialog(TQVXWindowRole role) {
    if (TQVXDialog *d = m_windows ? m_windows->Window(role) : nullptr) d->exec();
}

void TfrmMain::BuildActions() {
    m_actions.CreateAll(MainWindowActions());
    auto &w = *m_workspace;
    auto set = [this](const char *id, std::function<void()> fn) { m_actions.SetHandler(QString::fromLatin1(id), fn); };
    set("Open1", [this] { OpenClick(); });
    set("Save1", [&w] { w.Save(); });
    set("SaveAs1", [&w] { w.SaveAs(); });
    set("SaveAll1", [&w] { w.SaveAll(); });
    set("Close1", [&w] { w.CloseActive(); });
    set("CloseAll1", [&w] { w.CloseAll(); });
    set("CloseAllExceptActive1", [&w] { w.CloseAllExceptActive(); });
    set("UndoCloseTab1", [&w] { w.UndoCloseTab(); });
    set("Exit1", [this] { close(); });
    // In Simple Mode the clipboard works on list items, which come with the list operations.
    set("Cut1", [this] {
        if (!ActiveDocument()->SimpleMode) edtCode->cut();
    });
    set("Copy1", [this] {
        if (!ActiveDocument()->SimpleMode) edtCode->copy();
    });
    set("Paste1", [this] {
        if (!ActiveDocument()->SimpleMode) edtCode->paste();
    });
    set("SelectAll1", [this] { edtCode->selectAll(true); });
    // The workspace parses the editor's typing itself, so the timer's pending step is dropped, not recorded.
    set("Undo1", [this] {
        tmrUndo1->stop();
        m_undoTimerDocument = nullptr;
        m_workspace->Undo();
        UpdateStatusBar();
    });
    set("Redo1", [this] {
        tmrUndo1->stop();
        m_undoTimerDocument = nullptr;
        m_workspace->Redo();
        UpdateStatusBar();
    });
    set("SimpleMode1", [this] { SwitchToSimpleMode(); });
    set("ProfessionalMode1", [this] { SwitchToProfessionalMode(); });
    set("ConverttoDOS1", [&w] { w.ConvertToDos(); });
    set("ConverttoWindows1", [&w] { w.ConvertToWindows(); });
    set("Toolbar1", [this] { JvToolBar1->setVisible(Action("Toolbar1")->isChecked()); });
    set("Statusbar1", [this] { statusBar()->setVisible(Action("Statusbar1")->isChecked()); });
    set("CommandsList1", [this] { Panel1->setVisible(Action("CommandsList1")->isChecked()); });
    set("BookmarksBar1", [this] {
        tbBookmarks->setVisible(!tbBookmarks->isVisible());
        Action("BookmarksBar1")->setChecked(tbBookmarks->isVisible());
    });
    set("ConsoleOutput1", [this] {
        const bool show = Action("ConsoleOutput1")->isChecked();
        pnlConsoleIO->setVisible(show);
        statusBar()->setVisible(!show && Action("Statusbar1")->isChecked());
    });
    set("CommonOptions1", [this] { ShowDialog(TQVXWindowRole::CommonOptions); });
    set("SelectLanguage1", [this] { ShowDialog(TQVXWindowRole::Language); });
    set("AboutQuivex1", [this] { ShowDialog(TQVXWindowRole::About); });
    set("HelpforQuivex1", [this] { m_prompts.ShowHelp(QStringLiteral("Contents")); });
    set("ExamplesofBatchFiles1", [this] {
        m_prompts.OpenUrl(QUrl::fromLocalFile(QDir(m_setup.AppDir).filePath(QStringLiteral("Examples"))));
    });
    set("QuivexontheWeb1", [this] { m_prompts.OpenUrl(QUrl(WebSite)); });
    set("QuivexDevelopmentTeamsBlog1", [this] { m_prompts.OpenUrl(QUrl(BlogSite)); });

    for (const char *id : {"SimpleMode1", "ProfessionalMode1", "Toolbar1", "Statusbar1", "CommandsList1",
                           "ConsoleOutput1", "BookmarksBar1"})
        Action(QString::fromLatin1(id))->setCheckable(true);
    for (const char *id : {"Toolbar1", "Statusbar1", "CommandsList1"})
        Action(QString::fromLatin1(id))->setChecked(true);
    auto *modes = new QActionGroup(this);
    modes->addAction(Action("SimpleMode1"));
    modes->addAction(Action("ProfessionalMode1"));

    // Theme icons where the desktop has them, the style's own otherwise.
    const std::tuple<const char *, const char *, QStyle::StandardPixmap> icons[] = {
        {"New1", "document-new", QStyle::SP_FileIcon},
        {"Open1", "document-open", QStyle::SP_DialogOpenButton},
        {"Save1", "document-save", QStyle::SP_DialogSaveButton},
        {"PrintPreview1", "document-print-preview", QStyle::SP_FileDialogContentsView},
        {"Print1", "document-print", QStyle::SP_FileDialogDetailedView},
        {"Cut1", "edit-cut", QStyle::SP_CustomBase},
        {"Copy1", "edit-copy", QStyle::SP_CustomBase},
        {"Paste1", "edit-paste", QStyle::SP_CustomBase},
        {"Undo1", "edit-undo", QStyle::SP_ArrowBack},
        {"Redo1", "edit-redo", QStyle::SP_ArrowForward},
        {"Find1", "edit-find", QStyle::SP_FileDialogContentsView},
        {"Execute1", "media-playback-start", QStyle::SP_MediaPlay},
        {"ExecuteinExternalWindow1", "utilities-terminal", QStyle::SP_ComputerIcon},
        {"CompileEXEFile1", "application-x-executable", QStyle::SP_DriveHDIcon},
        {"HelpforQuivex1", "help-browser", QStyle::SP_DialogHelpButton},
        {"Close1", "window-close", QStyle::SP_DialogCloseButton},
    };
    for (const auto &[id, themeName, fallback] : icons) {
        QIcon icon = QIcon::fromTheme(QString::fromLatin1(themeName));
        if (icon.isNull() && fallback != QStyle::SP_CustomBase) icon = style()->standardIcon(fallback);
        Action(QString::fromLatin1(id))->setIcon(icon);
    }
}

void TfrmMain::BuildMenus() {
    auto *bar = menuBar();
    bar->setObjectName(QStringLiteral("MainMenu1"));
    auto menu = [this](QMenu *parent, const char *name, const QString &title) {
        QMenu *m = parent ? parent->addMenu(title) : menuBar()->addMenu(title);
        m->setObjectName(QString::fromLatin1(name));
        m->menuAction()->setObjectName(QString::fromLatin1(name));
        return m;
    };
    auto add = [this](QMenu *m, std::initializer_list<const char *> ids) {
        for (const char *id : ids) {
            if (!*id)
                m->addSeparator();
            else
                m->addAction(Action(QString::fromLatin1(id)));
        }
    };
    auto bookmarks = [this, &menu](QMenu *parent, const char *name, const QString &title, bool toggle) {
        QMenu *m = menu(parent, name, title);
        for (int i = 0; i <= 9; ++i) {
            // The bookmarks come with the editing commands; the items wait disabled.
            QAction *a = m->addAction(QStringLiteral("Bookmark %1").arg(i));
            a->setObjectName(QStringLiteral("%1Bookmark%2").arg(toggle ? "Toggle" : "Goto").arg(i));
            a->setShortcut(QKeySequence(toggle ? QStringLiteral("Ctrl+Shift+%1").arg(i) : QStringLiteral("Ctrl+%1").arg(i)));
            a->setEnabled(false);
        }
        m->setEnabled(false);
        return m;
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
    add(search, {"Find1", "Replace1", "SearchAgain1", "", "GotoLineNumber1"});

    QMenu *view = menu(nullptr, "View1", QStringLiteral("&View"));
    add(view, {"SimpleMode1", "ProfessionalMode1", "", "Toolbar1", "Statusbar1", "CommandsList1", "ConsoleOutput1",
               "BookmarksBar1"});

    Command1 = menu(nullptr, "Command1", QStringLiteral("&Command"));
    add(Command1, {"Add1", "Insert1", "Edit2", "Remove1", "", "MoveUp1", "MoveDown1", "MoveonTop1", "MovetoBottom1", "",
                   "InformationonCommand1"});
    Command1->menuAction()->setVisible(false);

    QMenu *batch = menu(nullptr, "Batch1", QStringLiteral("&Batch"));
    add(batch, {"Execute1", "ExecuteinExternalWindow1", "Parameters1", "", "RunCommandPrompt1"});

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
    add(PopupMenu1, {"", "CommentBlock1", "UncommentBlock1"});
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
    auto hinted = [this](const char *id, const QString &hint) {
        QAction *a = Action(QString::fromLatin1(id));
        JvToolBar1->addAction(a);
        auto *button = qobject_cast<QToolButton *>(JvToolBar1->widgetForAction(a));
        if (button) {
            button->setToolTip(hint);
            button->setToolButtonStyle(a->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
        }
        return button;
    };
    hinted("New1", QStringLiteral("Create new document"));
    hinted("Open1", QStringLiteral("Open existing BAT file"));
    hinted("Save1", QStringLiteral("Save file"));
    JvToolBar1->addSeparator();
    hinted("PrintPreview1", QStringLiteral("Print preview"));
    hinted("Print1", QStringLiteral("Print"));
    JvToolBar1->addSeparator();
    // The two mode buttons show the state of the active document, independent of the menu's radio items.
    ToolButton31 = new QAction(QStringLiteral("Simple Mode"), this);
    ToolButton31->setObjectName(QStringLiteral("ToolButton31"));
    ToolButton31->setCheckable(true);
    connect(ToolButton31, &QAction::triggered, this, [this] { SwitchToSimpleMode(); });
    ToolButton34 = new QAction(QStringLiteral("Professional Mode"), this);
    ToolButton34->setObjectName(QStringLiteral("ToolButton34"));
    ToolButton34->setCheckable(true);
    connect(ToolButton34, &QAction::triggered, this, [this] { SwitchToProfessionalMode(); });
    JvToolBar1->addAction(ToolButton31);
    JvToolBar1->addAction(ToolButton34);
    JvToolBar1->addSeparator();
    hinted("Cut1", QStringLiteral("Cut"));
    hinted("Copy1", QStringLiteral("Copy"));
    hinted("Paste1", QStringLiteral("Paste"));
    JvToolBar1->addSeparator();
    hinted("Undo1", QStringLiteral("Undo"));
    hinted("Redo1", QStringLiteral("Redo"));
    JvToolBar1->addSeparator();
    hinted("Find1", QStringLiteral("Find"));
    JvToolBar1->addSeparator();
    hinted("Execute1", QStringLiteral("Execute"));
    hinted("ExecuteinExternalWindow1", QStringLiteral("Execute in External Window"));
    hinted("CompileEXEFile1", QStringLiteral("Compile EXE File"));
    JvToolBar1->addSeparator();
    // Clicking runs Editor Options, which comes with the editing commands; the menu works now.
    auto *options = new QToolButton(JvToolBar1);
    options->setObjectName(QStringLiteral("tbOptions"));
    options->setText(QStringLiteral("Options"));
    options->setIcon(QIcon::fromTheme(QStringLiteral("preferences-system")));
    options->setToolButtonStyle(options->icon().isNull() ? Qt::ToolButtonTextOnly : Qt::ToolButtonIconOnly);
    options->setToolTip(QStringLiteral("Options"));
    options->setPopupMode(QToolButton::InstantPopup);
    auto *optionsMenu = new QMenu(options);
    optionsMenu->setObjectName(QStringLiteral("pmOptions"));
    optionsMenu->addAction(Action("CommonOptions1"));
    optionsMenu->addAction(Action("EditorOptions1"));
    optionsMenu->addAction(Action("SelectLanguage1"));
    options->setMenu(optionsMenu);
    JvToolBar1->addWidget(options);
    hinted("HelpforQuivex1", QStringLiteral("Help"));
}
