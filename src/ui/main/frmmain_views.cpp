// TfrmMain: the central area, the status bar and the views of the active document.

#include "ui/main/frmmain.h"

#include "documents/runsession.h"
#include "documents/scriptfile.h"
#include "model/streamrows.h"
#include "online/updatecheck.h"
#include "platform/scriptencoding.h"
#include "prompts/prompts.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"
#include "settings/settingsstore.h"
#include "ui/common/localizer.h"
#include "ui/common/placement.h"
#include "ui/main/consoleiohandler.h"
#include "ui/main/consoleview.h"
#include "ui/main/itemlistkeys.h"
#include "ui/main/markupdelegate.h"
#include "ui/main/problemsview.h"
#include "ui/main/welcomescreen.h"

#include <Qsci/qscicommand.h>
#include <Qsci/qscicommandset.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qsciscintilla.h>

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// The editor says when a key switched between insert and overwrite, which Scintilla announces nowhere.
class TQVXCodeEditor : public QsciScintilla {
  public:
    // Builds the main window's central area: a tab bar for open documents above a vertical
    // splitter that holds a stack of three views (the Simple Mode item list, the Professional Mode
    // editor with its commands list, and the welcome screen) and the console panel. It also builds
    // the status bar. Signals from the document workspace keep the tabs, the views, the caption
    // and the status bar in step with the active document. The m_settingViews flag is raised
    // whenever the window changes tabs or editor text itself, so the handlers that react to the
    // user ignore those changes. View state is stored in each document when it is left and
    // restored from it in ShowDocument. The window layout is written to the settings on close and
    // read back in RestoreState.
    TQVXCodeEditor(QWidget *parent, std::function<void()> overwriteToggled)
        : QsciScintilla(parent), m_overwriteToggled(std::move(overwriteToggled)) {}

  protected:
    // Comparing the mode before and after the base handling catches the Insert key, or any other
    // key that switches the mode, so the callback runs only on a real change.
    void keyPressEvent(QKeyEvent *event) override {
        const bool was = overwriteMode();
        QsciScintilla::keyPressEvent(event);
        if (overwriteMode() != was) m_overwriteToggled();
    }

  private:
    std::function<void()> m_overwriteToggled;
};

// The batch lexer with its fonts; its colours follow the palette (ApplyEditorColours).
void StyleEditor(QsciScintilla *editor) {
    // About 13 pixels on a 96 dpi screen; the editor measures fonts in points.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSize(10);
    auto *lexer = new QsciLexerBatch(editor);
    lexer->setDefaultFont(font);
    lexer->setFont(font);
    // The keyword style gets a bold copy of the same fixed font, so keywords keep the same size
    // and width as other text.
    lexer->setFont(
        [&] {
            QFont bold = font;
            bold.setBold(true);
            return bold;
        }(),
        QsciLexerBatch::Keyword);
    editor->setLexer(lexer);
    editor->setUtf8(true);
    // Windows line ends are only the default. SetEditorText sets each document's own line end when
    // it loads.
    editor->setEolMode(QsciScintilla::EolWindows);
    editor->setWrapMode(QsciScintilla::WrapWord);
    editor->setMarginType(0, QsciScintilla::NumberMargin);
    editor->setMarginsFont(font);
    // Margin 0 is as wide as six digits, so line numbers up to 999999 fit without the margin
    // growing.
    editor->setMarginWidth(0, QStringLiteral("000000"));
    editor->setMarginWidth(1, 4);
    editor->setCaretLineVisible(true);
    editor->setTabWidth(4);
    editor->setFrameShape(QFrame::NoFrame);
    // Undo and Redo are the document's, with its own steps: the editor's keys go.
    for (int key : {(Qt::CTRL | Qt::Key_Z).toCombined(), (Qt::CTRL | Qt::Key_Y).toCombined(),
                    (Qt::CTRL | Qt::SHIFT | Qt::Key_Z).toCombined(), (Qt::ALT | Qt::Key_Backspace).toCombined()})
        if (QsciCommand *command = editor->standardCommands()->boundTo(key)) {
            if (command->key() == key) command->setKey(0);
            if (command->alternateKey() == key) command->setAlternateKey(0);
        }
    // With undo collection off, Scintilla records no steps at all, so none of its own undo history
    // can compete with the document's.
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
}

} // namespace

void TfrmMain::BuildCentre() {
    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnlCentre"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    tbDocs = new QTabBar(central);
    tbDocs->setObjectName(QStringLiteral("tbDocs"));
    tbDocs->setMovable(true);
    tbDocs->setTabsClosable(true);
    tbDocs->setDocumentMode(true);
    tbDocs->setExpanding(false);
    tbDocs->setElideMode(Qt::ElideMiddle);
    tbDocs->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(tbDocs, &QTabBar::currentChanged, this, [this](int index) {
        // Tab data holds the document's Tab number, not its position, because tabs can be moved.
        // An index of -1 comes when the last tab goes, and then nothing is activated.
        if (m_settingViews || index < 0) return;
        m_workspace->ActivateDocument(m_workspace->OpenDocuments.FindByTab(tbDocs->tabData(index).toInt()));
        UpdateActions();
    });
    connect(tbDocs, &QTabBar::tabCloseRequested, this, [this](int index) {
        // The tab is not removed here. DocumentClosing removes it when the workspace announces the
        // close, so a close the user refuses leaves the tab in place.
        m_workspace->CloseDocument(m_workspace->OpenDocuments.FindByTab(tbDocs->tabData(index).toInt()));
        UpdateActions();
    });
    connect(tbDocs, &QTabBar::customContextMenuRequested, this,
            [this](const QPoint &pos) { mnuTabMenu->popup(tbDocs->mapToGlobal(pos)); });
    layout->addWidget(tbDocs);

    Panel4 = new QSplitter(Qt::Vertical, central);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setChildrenCollapsible(false);
    layout->addWidget(Panel4, 1);

    m_views = new QStackedWidget(Panel4);
    m_views->setObjectName(QStringLiteral("pnlViews"));
    Panel4->addWidget(m_views);

    // Simple Mode
    pnlSimple = new QWidget(m_views);
    pnlSimple->setObjectName(QStringLiteral("pnlSimple"));
    auto *simpleLayout = new QVBoxLayout(pnlSimple);
    simpleLayout->setContentsMargins(0, 0, 0, 0);
    simpleLayout->setSpacing(0);
    JvToolBar2 = new QToolBar(pnlSimple);
    JvToolBar2->setObjectName(QStringLiteral("JvToolBar2"));
    JvToolBar2->setIconSize(QSize(16, 16));
    JvToolBar2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    for (const char *id : {"Add1", "Insert1", "Remove1", "Edit2", "MoveUp1", "MoveDown1", "MoveonTop1", "MovetoBottom1",
                           "InformationonCommand1"})
        m_actions.AddToToolBar(JvToolBar2, QString::fromLatin1(id));
    simpleLayout->addWidget(JvToolBar2);
    lbBATItems = new QListView(pnlSimple);
    lbBATItems->setObjectName(QStringLiteral("lbBATItems"));
    // The list shows m_rows, which ShowDocument fills from the workspace's rows of the active
    // document.
    lbBATItems->setModel(&m_rows);
    auto *rowPainter = new TQVXMarkupDelegate(lbBATItems);
    // The problem markers' size, so rows with and without one keep one indent.
    rowPainter->ReserveDecoration(QSize(14, 14));
    lbBATItems->setItemDelegate(rowPainter);
    // Edit follows the selected item: a compound item without a command has no editor.
    connect(lbBATItems->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateActions(); });
    lbBATItems->setUniformItemSizes(true);
    lbBATItems->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lbBATItems->setSelectionMode(QAbstractItemView::SingleSelection);
    lbBATItems->setFrameShape(QFrame::NoFrame);
    lbBATItems->setContextMenuPolicy(Qt::CustomContextMenu);
    // The key handler is parented to the list and finds its actions through Action by id.
    new TQVXItemListKeys(lbBATItems, [this](const QString &id) { return Action(id); });
    connect(lbBATItems, &QListView::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The fixes are those of the row clicked, which the press has selected.
        const QModelIndex clicked = lbBATItems->indexAt(pos);
        // A click below the last row gives an invalid index, and -1 asks for the fixes of no row.
        OfferFixes(PopupMenu3, m_problems->FixesOfRow(clicked.isValid() ? clicked.row() : -1));
        PopupMenu3->popup(lbBATItems->viewport()->mapToGlobal(pos));
    });
    // The selection stays visible in the system's colours when the list has no focus.
    QPalette listPalette = lbBATItems->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        listPalette.setColor(QPalette::Inactive, role, listPalette.color(QPalette::Active, role));
    lbBATItems->setPalette(listPalette);
    QFont listFont = lbBATItems->font();
    listFont.setPixelSize(13);
    lbBATItems->setFont(listFont);
    simpleLayout->addWidget(lbBATItems, 1);
    m_views->addWidget(pnlSimple);

    // Professional Mode
    pnlWork = new QWidget(m_views);
    pnlWork->setObjectName(QStringLiteral("pnlWork"));
    auto *workLayout = new QHBoxLayout(pnlWork);
    workLayout->setContentsMargins(0, 0, 0, 0);
    m_workSplitter = new QSplitter(Qt::Horizontal, pnlWork);
    m_workSplitter->setObjectName(QStringLiteral("Splitter1"));
    // Dragging never squeezes the commands list away; View > Commands List hides it.
    m_workSplitter->setChildrenCollapsible(false);
    // Each drag records the list's width, which ShowCommandsList and StoreState reuse.
    connect(m_workSplitter, &QSplitter::splitterMoved, this, [this] { RememberCommandsListWidth(); });
    workLayout->addWidget(m_workSplitter);
    Panel1 = new QWidget(m_workSplitter);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setMinimumWidth(MinCommandsListWidth);
    auto *panel1Layout = new QVBoxLayout(Panel1);
    panel1Layout->setContentsMargins(4, 4, 4, 4);
    lbCommands = new QListWidget(Panel1);
    lbCommands->setObjectName(QStringLiteral("lbCommands"));
    panel1Layout->addWidget(lbCommands, 1);
    auto *insert = new QPushButton(QStringLiteral("Insert Command (ENTER)"), Panel1);
    insert->setObjectName(QStringLiteral("btnInsertCommand"));
    panel1Layout->addWidget(insert);
    lblDescription = new QLabel(QStringLiteral("Select an item from the list above to see its description."), Panel1);
    lblDescription->setObjectName(QStringLiteral("lblDescription"));
    lblDescription->setWordWrap(true);
    lblDescription->setMinimumHeight(60);
    lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    panel1Layout->addWidget(lblDescription);
    m_workSplitter->addWidget(Panel1);
    auto *editorSide = new QWidget(m_workSplitter);
    editorSide->setObjectName(QStringLiteral("pnlEditor"));
    auto *editorLayout = new QVBoxLayout(editorSide);
    editorLayout->setContentsMargins(0, 0, 0, 0);
    editorLayout->setSpacing(0);
    tbBookmarks = new QToolBar(editorSide);
    tbBookmarks->setObjectName(QStringLiteral("tbBookmarks"));
    tbBookmarks->hide();
    editorLayout->addWidget(tbBookmarks);
    // The callback refreshes the status bar, whose third panel shows Insert or Overwrite.
    edtCode = new TQVXCodeEditor(editorSide, [this] { UpdateStatusBar(); });
    edtCode->setObjectName(QStringLiteral("edtCode"));
    StyleEditor(edtCode);
    SetUpBookmarks();
    SetUpOutline(editorSide);
    edtCode->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(edtCode, &QsciScintilla::customContextMenuRequested, this, [this](const QPoint &pos) {
        // The menu's commands act where the click was; a click inside the selection keeps it for Cut and Copy.
        const QPoint at = edtCode->viewport()->mapFrom(edtCode, pos);
        // SCI_POSITIONFROMPOINT expects viewport coordinates, hence the mapping from the editor's
        // own. For example, with bytes 10 to 20 selected, a right-click at 15 keeps the selection,
        // while a click at 50 moves the caret to 50.
        const long clicked = edtCode->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMPOINT,
                                                    static_cast<unsigned long>(at.x()), static_cast<long>(at.y()));
        const long start = edtCode->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const long end = edtCode->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        if (start == end || clicked < start || clicked > end)
            edtCode->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, static_cast<unsigned long>(clicked));
        const long caret = edtCode->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        // The fixes offered are those of the caret's line, so after the move above they belong to
        // the clicked line.
        OfferFixes(PopupMenu1, m_problems->FixesOfLine(static_cast<int>(
                                   edtCode->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, caret))));
        PopupMenu1->popup(edtCode->mapToGlobal(pos));
    });
    connect(edtCode, &QsciScintilla::textChanged, this, &TfrmMain::EditorChangedByUser);
    // Each inserted chunk is checked for a byte with its high bit set. Finding one clears
    // m_singleByteText, and only SetEditorText sets it again.
    connect(edtCode, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int, int type, const char *text, int length, int, int, int, int, int, int) {
                if (!(type & QsciScintillaBase::SC_MOD_INSERTTEXT) || !text) return;
                if (std::any_of(text, text + length, [](char c) { return (c & 0x80) != 0; })) m_singleByteText = false;
            });
    connect(edtCode, &QsciScintilla::cursorPositionChanged, this, [this] { UpdateStatusBar(); });
    editorLayout->addWidget(edtCode, 1);
    ConnectCommandsList(insert);
    m_workSplitter->addWidget(editorSide);
    // The editor side takes all extra width. The 200 and 680 are starting sizes that RestoreState
    // replaces.
    m_workSplitter->setStretchFactor(1, 1);
    m_workSplitter->setSizes({200, 680});
    m_views->addWidget(pnlWork);

    pnlWelcomeScreen = new TQVXWelcomeScreen(m_views);
    m_views->addWidget(pnlWelcomeScreen);
    connect(pnlWelcomeScreen, &TQVXWelcomeScreen::RecentClicked, this, [this](const QString &name) {
        m_workspace->OpenRecentFile(name);
        UpdateActions();
    });
    // Each pair joins a welcome-screen label to the action of the same command. A label or action
    // that is not found is skipped, not connected.
    const std::pair<const char *, const char *> links[] = {{"lblOpenMore", "Open1"},
                                                           {"lblNewFile", "New1"},
                                                           {"lblOpenFile", "Open1"},
                                                           {"lblExamples", "ExamplesofBatchFiles1"},
                                                           {"lblSelectLanguage", "SelectLanguage1"},
                                                           {"lblEditorSettings", "EditorOptions1"},
                                                           {"lblCommonOptions", "CommonOptions1"},
                                                           {"lblHelp", "HelpforQuivex1"},
                                                           {"lblWebSite", "QuivexontheWeb1"},
                                                           {"lblBlog", "QuivexDevelopmentTeamsBlog1"}};
    for (const auto &[label, id] : links) {
        TQVXLinkLabel *link = pnlWelcomeScreen->Link(QString::fromLatin1(label));
        QAction *action = Action(QString::fromLatin1(id));
        if (!link || !action) continue;
        connect(link, &TQVXLinkLabel::clicked, action, &QAction::trigger);
        // A link whose command is not built yet looks and acts disabled.
        link->setEnabled(m_actions.IsBuilt(action->objectName()));
    }
    // Five recent-file labels are marked, matching the labels the welcome screen provides.
    for (int i = 0; i < 5; ++i)
        MarkDynamicText(pnlWelcomeScreen->RecentLabel(i));
    MarkDynamicText(pnlWelcomeScreen->Title());

    BuildConsolePanel();

    setCentralWidget(central);
}

void TfrmMain::BuildStatusBar() {
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar2"));
    // These are starting texts. UpdateStatusBar replaces them, or clears them when no document is
    // open.
    const QString texts[] = {QStringLiteral("0:0"), Msg(TQVXMsg::StrModified), Msg(TQVXMsg::StrInsert), QString()};
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(texts[i], bar);
        m_panels[i]->setObjectName(QStringLiteral("pnlStatus%1").arg(i));
        m_panels[i]->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_panels[i]->setContentsMargins(4, 0, 4, 0);
        MarkDynamicText(m_panels[i]);
        bar->addWidget(m_panels[i]);
    }
    // What Replace did, beside the panels, so the caret's place stays in view.
    m_searchResult = new QLabel(bar);
    m_searchResult->setObjectName(QStringLiteral("pnlSearchResult"));
    m_searchResult->setContentsMargins(4, 0, 4, 0);
    MarkDynamicText(m_searchResult);
    bar->addWidget(m_searchResult, 1);
    // Sizing must follow creation, since it measures the labels' own font and margins.
    SizeStatusPanels();
}

void TfrmMain::SizeStatusPanels() {
    // Each panel is as wide as the longest text it shows in the current language, and never
    // narrower than its first width, so texts neither run into each other nor move the panels.
    const int widths[] = {100, 75, 75, 150};
    // Panel 0 is measured with its widest number, " 99999:999". Its width is the larger of 100 and
    // the text's advance plus 4 + 4 margin pixels plus 8. Panel 3 has no texts and keeps 150.
    const QStringList texts[] = {{QString::asprintf("%6d:%3d", 99999, 999)},
                                 {Msg(TQVXMsg::StrModified), Msg(TQVXMsg::StrSaved)},
                                 {Msg(TQVXMsg::StrReadOnly), Msg(TQVXMsg::StrInsert), Msg(TQVXMsg::StrOverwrite)},
                                 {}};
    for (int i = 0; i < 4; ++i) {
        int width = widths[i];
        const QMargins margins = m_panels[i]->contentsMargins();
        for (const QString &text : texts[i])
            width = std::max(width,
                             m_panels[i]->fontMetrics().horizontalAdvance(text) + margins.left() + margins.right() + 8);
        m_panels[i]->setMinimumWidth(width);
    }
}

void TfrmMain::ShowCaption() {
    // A title that names a document names it again, since an unnamed one is named in the current language.
    const TQVXOpenedFile *d = ActiveDocument();
    // A caption that is exactly "Quivex" names no document and is kept. Any other caption is
    // rebuilt from the active document's current display name. With no active document, the stored
    // caption is shown unchanged.
    if (d && m_caption != QLatin1String("Quivex")) m_caption = d->DisplayName() + QStringLiteral(" - Quivex");
    setWindowTitle(m_caption);
}

void TfrmMain::MessagesLoaded() {
    // Runs after a language change, so every translated text that is on screen is set again.
    pnlWelcomeScreen->Title()->setText(Msg(TQVXMsg::Msg_JvgLabel1));
    for (int i = 0; i < m_workspace->OpenDocuments.Count(); ++i)
        DisplayNameChanged(m_workspace->OpenDocuments.Get(i));
    ShowCaption();
    cbLabels->setPlaceholderText(Msg(TQVXMsg::Msg_BeforeFirstLabel));
    SizeStatusPanels();
    UpdateStatusBar();
    TQVXStreamWords words;
    // The stream words are converted to the script encoding, since the rows they describe are in
    // that encoding.
    words.Into = UnicodeToScript(Msg(TQVXMsg::Msg_RowStreamInto));
    words.AddedTo = UnicodeToScript(Msg(TQVXMsg::Msg_RowStreamAddedTo));
    words.From = UnicodeToScript(Msg(TQVXMsg::Msg_RowStreamFrom));
    words.Input = UnicodeToScript(Msg(TQVXMsg::Msg_StreamInput));
    words.Output = UnicodeToScript(Msg(TQVXMsg::Msg_StreamOutput));
    words.Errors = UnicodeToScript(Msg(TQVXMsg::Msg_StreamErrors));
    words.Stream = UnicodeToScript(Msg(TQVXMsg::Msg_StreamNumber));
    SetStreamWords(std::move(words));
}

void TfrmMain::FillCommandsList() {
    lbCommands->clear();
    const TQVXCommandList &commands = m_catalogue.Commands();
    for (int i = 0; i < commands.Count(); ++i)
        lbCommands->addItem(ScriptToUnicode(ScriptName(*commands.Get(i))));
    for (int i = 0; i < lbCommands->count(); ++i)
        lbCommands->item(i)->setToolTip(lbCommands->item(i)->text());
}

int TfrmMain::SelectedListRow() const {
    const QModelIndex current = lbBATItems->currentIndex();
    // Returns -1 when there is no current index or the current index is not selected, so a focus
    // rectangle alone does not count as a selection.
    return current.isValid() && lbBATItems->selectionModel()->isSelected(current) ? current.row() : -1;
}

// Any panel number outside 0 to 3 gives an empty string instead of reading past the array.
QString TfrmMain::StatusText(int panel) const { return panel >= 0 && panel < 4 ? m_panels[panel]->text() : QString(); }

void TfrmMain::UpdateStatusBar() {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d) {
        // With no document there is no position or state to show.
        for (QLabel *panel : m_panels)
            panel->clear();
        return;
    }
    int line = 0, index = 0;
    edtCode->getCursorPosition(&line, &index);
    m_panels[0]->setText(QString::asprintf("%6d:%3d", line + 1, index + 1));
    m_panels[1]->setText(Msg(d->Saved ? TQVXMsg::StrSaved : TQVXMsg::StrModified));
    // Read-only takes precedence over the insert and overwrite state.
    m_panels[2]->setText(Msg(edtCode->isReadOnly()      ? TQVXMsg::StrReadOnly
                             : edtCode->overwriteMode() ? TQVXMsg::StrOverwrite
                                                        : TQVXMsg::StrInsert));
}

void TfrmMain::UpdateActions() {
    // Undo and Redo only while their stacks hold a step; typing counts once the undo timer stored it.
    m_actions.UpdateEnabled();
    ApplyExecutionLock();
    const TQVXOpenedFile *d = ActiveDocument();
    // The Command menu is shown only while a document is open in Simple Mode.
    Command1->menuAction()->setVisible(d && d->SimpleMode);
}

void TfrmMain::UpdateModeButtons(bool simple, bool professional) {
    // Both buttons are unchecked when no document is shown, as on the welcome screen.
    Action("ToolButton31")->setChecked(simple);
    Action("ToolButton34")->setChecked(professional);
}

// ---- What the workspace announces

void TfrmMain::ConnectWorkspace() {
    auto *w = m_workspace.get();
    w->SetEditor(this);
    connect(w, &TQVXDocumentWorkspace::DocumentAdded, this, &TfrmMain::DocumentAdded);
    connect(w, &TQVXDocumentWorkspace::DocumentClosing, this, &TfrmMain::DocumentClosing);
    connect(w, &TQVXDocumentWorkspace::ViewStateWanted, this, &TfrmMain::StoreViewState);
    connect(w, &TQVXDocumentWorkspace::ActiveDocumentChanged, this, &TfrmMain::ActiveDocumentChanged);
    connect(w, &TQVXDocumentWorkspace::DisplayNameChanged, this, &TfrmMain::DisplayNameChanged);
    connect(w, &TQVXDocumentWorkspace::CaptionChanged, this, [this](const QString &caption) {
        m_caption = caption;
        setWindowTitle(caption);
    });
    connect(w, &TQVXDocumentWorkspace::RecentFilesChanged, this, &TfrmMain::RecentFilesChanged);
    connect(w, &TQVXDocumentWorkspace::DocumentsReparsed, this, &TfrmMain::FillCommandsList);
    connect(w, &TQVXDocumentWorkspace::UndoStepsChanged, this, &TfrmMain::UpdateActions);
}

void TfrmMain::DocumentAdded(TQVXOpenedFile *d) {
    const bool was = m_settingViews;
    m_settingViews = true;
    // m_nextTab only grows, so each document gets a number of its own that stays valid when tabs
    // are moved. The flag keeps the currentChanged that addTab sends for a first tab from
    // activating the document before the workspace does.
    d->Tab = m_nextTab++;
    const int index = tbDocs->addTab(d->DisplayName());
    tbDocs->setTabData(index, d->Tab);
    m_settingViews = was;
}

void TfrmMain::DocumentClosing(TQVXOpenedFile *d) {
    // The user agreed to close it while its script runs: the script ends with it.
    if (d == m_run->RunningDocument()) m_run->Terminate();
    // The console drops what it holds for the document before the tab is removed.
    m_console->Forget(d);
    const bool was = m_settingViews;
    m_settingViews = true;
    const int index = TabIndex(d->Tab);
    if (index >= 0) tbDocs->removeTab(index);
    // The document no longer has a tab. Its stored bookmarks are dropped as well.
    d->Tab = 0;
    m_storedBookmarks.remove(d);
    m_settingViews = was;
    UpdateActions();
}

void TfrmMain::StoreViewState(TQVXOpenedFile *d) {
    // With no rows, -1 is stored. With rows but nothing selected, the earlier SelectedRow is kept.
    if (d->SimpleMode) {
        const QModelIndex current = lbBATItems->currentIndex();
        if (m_rows.rowCount() == 0)
            d->SelectedRow = -1;
        else if (current.isValid() && lbBATItems->selectionModel()->isSelected(current))
            d->SelectedRow = current.row();
    } else {
        const auto start = edtCode->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART);
        const auto end = edtCode->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND);
        // Scintilla's positions are byte offsets. They are stored as character counts and turned
        // back into positions by SCI_POSITIONRELATIVE in ShowDocument. For example, after "éa" the
        // byte offset 3 is character 2.
        d->EditorSelStart = static_cast<int>(edtCode->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0, start));
        d->EditorSelEnd = static_cast<int>(edtCode->SendScintilla(QsciScintillaBase::SCI_COUNTCHARACTERS, 0, end));
        StoreBookmarks(d);
    }
    // The console's first visible line is stored for each document.
    d->ConsoleCaret = mConsoleOutput->FirstVisibleLine();
}

void TfrmMain::ActiveDocumentChanged(TQVXOpenedFile *d, const TQVXRows &rows) {
    // A null document means no document is left open.
    if (!d) {
        ShowWelcomeScreen();
        return;
    }
    SelectTab(d->Tab);
    tbDocs->show();
    ShowDocument(*d, rows);
}

void TfrmMain::DisplayNameChanged(TQVXOpenedFile *d) {
    const int index = TabIndex(d->Tab);
    if (index < 0) return;
    tbDocs->setTabText(index, d->DisplayName());
    // A running document's tab shows a play icon. Otherwise the icon is cleared.
    tbDocs->setTabIcon(index, d->Running ? style()->standardIcon(QStyle::SP_MediaPlay) : QIcon());
    if (d == ActiveDocument()) UpdateStatusBar();
}

void TfrmMain::ShowDocument(TQVXOpenedFile &d, const TQVXRows &rows) {
    // The flag is set for the whole rebuild and set to false at the end, so none of the list, tab
    // or editor changes below count as user actions.
    m_settingViews = true;
    if (d.SimpleMode) {
        UpdateModeButtons(true, false);
        m_views->setCurrentWidget(pnlSimple);
        Action("SimpleMode1")->setChecked(true);
        m_rows.SetItems(rows);
        // A stored row is restored only when it still exists in the new rows.
        if (d.SelectedRow >= 0 && d.SelectedRow < m_rows.rowCount())
            lbBATItems->setCurrentIndex(m_rows.index(d.SelectedRow));
    } else {
        UpdateModeButtons(false, true);
        m_views->setCurrentWidget(pnlWork);
        Action("ProfessionalMode1")->setChecked(true);
        SetEditorText(d.SnapshotText);
        const auto position = [this](int chars) {
            return edtCode->SendScintilla(QsciScintillaBase::SCI_POSITIONRELATIVE, 0UL,
                                          static_cast<long>(std::max(0, chars)));
        };
        const long start = position(d.EditorSelStart);
        // An end before the start, for example from negative or mismatched counts, is raised to
        // the start, so the selection is never reversed.
        const long end = std::max(start, position(d.EditorSelEnd));
        edtCode->SendScintilla(QsciScintillaBase::SCI_SETSEL, static_cast<unsigned long>(start), end);
        RestoreBookmarks(&d);
        UpdateOutline();
    }
    m_console->Show(&d);
    ShowBookmarkChecks();
    ShowCurrentLabel();
    m_settingViews = false;
    UpdateActions();
    UpdateStatusBar();
}

std::string TfrmMain::ScriptText() const {
    // The editor's own UTF-8 bytes, without a round trip through QString.
    const auto length = edtCode->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    if (length > 0)
        edtCode->SendScintilla(QsciScintillaBase::SCI_GETTEXT, static_cast<unsigned long>(length + 1), utf8.data());
    return Utf8ToScript(utf8);
}

void TfrmMain::SetEditorText(const std::string &text) {
    const bool was = m_settingViews;
    // The flag keeps the textChanged from CLEARALL and APPENDTEXT from reaching
    // EditorChangedByUser as a user edit.
    m_settingViews = true;
    const std::string utf8 = ScriptToUtf8(text);
    // With word wrap on, the editor would wrap every line before returning; set
    // without it, the visible lines wrap at once and the rest while the program is idle.
    const auto wrap = edtCode->SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE);
    edtCode->SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE, QsciScintillaBase::SC_WRAP_NONE);
    const bool readOnly = edtCode->isReadOnly();
    // A read-only editor refuses to change its text, so the read-only state is lifted for the load
    // and restored afterwards.
    edtCode->setReadOnly(false);
    edtCode->SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    edtCode->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(utf8.size()), utf8.data());
    // The editor's undo buffer is emptied, so the load cannot be undone.
    edtCode->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // m_singleByteText is true only when no byte of the loaded UTF-8 has its high bit set, meaning
    // the text is plain ASCII.
    m_singleByteText = std::none_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) != 0; });
    // The keys and Paste write the line ends the text has, so an edit never mixes in others.
    const std::string_view lineEnd = LineEndOf(text);
    // "\n" selects Unix and "\r" selects Mac. Any other result, including "\r\n", selects Windows.
    edtCode->setEolMode(lineEnd == "\n"   ? QsciScintilla::EolUnix
                        : lineEnd == "\r" ? QsciScintilla::EolMac
                                          : QsciScintilla::EolWindows);
    edtCode->setReadOnly(readOnly);
    edtCode->SendScintilla(QsciScintillaBase::SCI_SETWRAPMODE, static_cast<unsigned long>(wrap));
    edtCode->setModified(false);
    m_settingViews = was;
}

void TfrmMain::EditorChangedByUser() {
    // Loads and view switches raise m_settingViews. Only what remains is typing, which the
    // workspace records.
    if (m_settingViews) return;
    m_workspace->TextEdited();
    UpdateStatusBar();
}

void TfrmMain::SwitchToSimpleMode() {
    m_workspace->SwitchToSimpleMode();
    // When the switch leaves no active document, the buttons and focus are left alone.
    if (!ActiveDocument()) return;
    UpdateModeButtons(true, false);
    Action("SimpleMode1")->setChecked(true);
    // The list's keys work at once, as the editor's do in the other view.
    lbBATItems->setFocus();
}

void TfrmMain::SwitchToProfessionalMode() {
    m_workspace->SwitchToProfessionalMode();
    if (!ActiveDocument()) return;
    UpdateModeButtons(false, true);
    Action("ProfessionalMode1")->setChecked(true);
    // The editor's keys work at once, as the list's do in the other view.
    edtCode->setFocus();
}

// ---- Tabs, welcome screen

int TfrmMain::TabIndex(int tab) const {
    // Searches by the stored Tab number, since positions change when tabs are moved. Returns -1
    // when no tab has that number.
    for (int i = 0; i < tbDocs->count(); ++i)
        if (tbDocs->tabData(i).toInt() == tab) return i;
    return -1;
}

void TfrmMain::SelectTab(int tab) {
    const bool was = m_settingViews;
    m_settingViews = true;
    const int index = TabIndex(tab);
    if (index >= 0) tbDocs->setCurrentIndex(index);
    m_settingViews = was;
}

bool TfrmMain::WelcomeShowing() const { return m_views->currentWidget() == pnlWelcomeScreen; }

void TfrmMain::ShowWelcomeScreen() {
    // The console is given no document, so it shows nothing while the welcome screen is up.
    m_console->Show(nullptr);
    m_views->setCurrentWidget(pnlWelcomeScreen);
    tbDocs->hide();
    UpdateModeButtons(false, false);
    UpdateActions();
    UpdateStatusBar();
}

void TfrmMain::RecentFilesChanged() {
    OpenRecentlyUsed1->clear();
    const QStringList &items = m_workspace->RecentFiles.Items();
    QStringList captions;
    // The menu is rebuilt from scratch each time. Each entry copies its file name, so later
    // changes to the list do not change what an older entry opens.
    for (int i = 0; i < items.size(); ++i) {
        captions << m_workspace->RecentFiles.Caption(i);
        QAction *entry = OpenRecentlyUsed1->addAction(captions.back());
        const QString name = items[i];
        connect(entry, &QAction::triggered, this, [this, name] {
            m_workspace->OpenRecentFile(name);
            UpdateActions();
        });
    }
    // Both the submenu and its menu item are disabled when the list is empty.
    OpenRecentlyUsed1->setEnabled(!items.isEmpty());
    OpenRecentlyUsed1->menuAction()->setEnabled(!items.isEmpty());
    pnlWelcomeScreen->SetRecentFiles(captions, items);
}

void TfrmMain::OpenFilesFrom(const QString &folder) {
    TQVXFileDialogRequest request;
    request.Title = Msg(TQVXMsg::Msg_DialogOpen);
    request.Filter = Msg(TQVXMsg::Msg_FilterBatchFiles);
    request.DefaultSuffix = QStringLiteral("bat");
    // An empty folder falls back to the folder that the workspace remembers for opening.
    request.InitialPath = folder.isEmpty() ? m_workspace->DialogFolders.OpenFolder() : folder;
    request.PreviewScripts = true;
    const auto files = m_prompts.OpenFileNames(request);
    // A cancelled dialog gives no value, and an empty selection is treated the same way. The
    // folder of the first chosen file becomes the remembered one.
    if (!files || files->isEmpty()) return;
    m_workspace->DialogFolders.OpenedFrom(files->first());
    m_workspace->OpenFiles(*files);
    UpdateActions();
}

void TfrmMain::ExamplesClick() {
    const QString folder = QDir(m_setup.AppDir).filePath(QStringLiteral("Examples"));
    // The examples are expected in an Examples folder inside the program's folder.
    if (!QFileInfo(folder).isDir()) {
        m_prompts.Error(Msg(TQVXMsg::Msg_FolderMissing) + QStringLiteral("\r\n") + QDir::toNativeSeparators(folder));
        return;
    }
    if (m_prompts.OpenUrl(QUrl::fromLocalFile(folder))) return;
    // Without a file manager the examples are still a dialog away.
    m_prompts.Information(Msg(TQVXMsg::Msg_CannotShowFolder) + QStringLiteral("\r\n") +
                          QDir::toNativeSeparators(folder));
    // The examples are opened from that folder through the open dialog.
    OpenFilesFrom(folder);
}

void TfrmMain::OpenAddress(const QUrl &url) {
    if (!m_prompts.OpenUrl(url))
        m_prompts.Error(Msg(TQVXMsg::Msg_CannotOpenAddress) + QStringLiteral("\r\n") + url.toDisplayString());
}

// ---- Start-up, shutdown, stored state

void TfrmMain::StartUp(const QStringList &scripts) {
    const TQVXCommonOptions &options = m_options.Values();
    // The option is in seconds and the timer in milliseconds, with at least one second. For
    // example, 0 gives 1000 ms and 5 gives 5000 ms.
    tmrAutoSave->setInterval(std::max(1, options.optAutoSaveTime) * 1000);
    if (options.optAutoSave)
        tmrAutoSave->start();
    else
        tmrAutoSave->stop();
    m_workspace->OpenStartupFiles(scripts);
    // When no startup file opened, the welcome screen is shown.
    if (!ActiveDocument()) ShowWelcomeScreen();
    UpdateActions();
    FillNewsPanels();
    OfferCrashReport();
}

void TfrmMain::closeEvent(QCloseEvent *event) {
    // When the user keeps a document open, the event is ignored and the window stays. StoreState
    // and the update teardown run only for a close that goes ahead.
    if (!m_workspace->CloseForShutdown()) {
        event->ignore();
        UpdateActions();
        return;
    }
    StoreState();
    // A running update check ends with the window, silently, and its partial download is deleted.
    if (UpdateRunning()) {
        // Disconnecting before Cancel keeps the cancelled check's signals from reaching
        // UpdateFinished and showing a message.
        m_update->disconnect(this);
        m_update->Cancel();
        m_update->deleteLater();
        m_update = nullptr;
    }
    CloseUpdateWindows();
    event->accept();
}

void TfrmMain::RestoreState() {
    auto settings = OpenQuivexSettings();
    settings->beginGroup(QStringLiteral("frmMain"));
    if (settings->contains(QStringLiteral("Placement")))
        restoreGeometry(settings->value(QStringLiteral("Placement")).toByteArray());
    // A placement from a bigger or detached screen, or the default on a scaled one, is brought onto the screen.
    FitWindowToScreen(this);
    // A width stored while the list was hidden or squeezed would hide it for good.
    const int panel1 = settings->value(QStringLiteral("Panel1.Width"), 200).toInt();
    // A stored width below the minimum is ignored and the current width is kept. The editor side
    // gets the rest of the window, at least 200. For example, in a 1000-pixel window with a
    // 200-pixel list, the sizes are 200 and 800.
    if (panel1 >= MinCommandsListWidth) m_commandsListWidth = panel1;
    m_workSplitter->setSizes({m_commandsListWidth, std::max(200, width() - m_commandsListWidth)});
    const int console = settings->value(QStringLiteral("pnlConsoleIO.Height"), 150).toInt();
    // The console's stored height defaults to 150, and the views keep at least 200. For example, a
    // window 700 pixels high gives 550 and 150.
    Panel4->setSizes({std::max(200, height() - console), console});
    const bool bookmarks = settings->value(QStringLiteral("tbBookmarks.Visible"), false).toBool();
    tbBookmarks->setVisible(bookmarks);
    Action("BookmarksBar1")->setChecked(bookmarks);
    m_workspace->RecentFiles.Load(*settings);
    m_workspace->DialogFolders.Load(*settings);
    RecentFilesChanged();
}

void TfrmMain::StoreState() {
    RememberCommandsListWidth();
    auto settings = OpenQuivexSettings();
    settings->beginGroup(QStringLiteral("frmMain"));
    settings->setValue(QStringLiteral("Placement"), saveGeometry());
    settings->setValue(QStringLiteral("Panel1.Width"), m_commandsListWidth);
    // The height is stored only when the console shows or has a height. The splitter's second size
    // is used, with the panel's own height as the fallback.
    if (pnlConsoleIO->isVisible() || pnlConsoleIO->height() > 0)
        settings->setValue(QStringLiteral("pnlConsoleIO.Height"), Panel4->sizes().value(1, pnlConsoleIO->height()));
    // isHidden reports only an explicit hide. While the window itself is closing, isVisible would
    // be false for a bar that is switched on.
    settings->setValue(QStringLiteral("tbBookmarks.Visible"), !tbBookmarks->isHidden());
    m_workspace->RecentFiles.Store(*settings);
    m_workspace->DialogFolders.Store(*settings);
}

void TfrmMain::RememberCommandsListWidth() {
    // Only a list on the screen has a width of its own; hidden, or before the
    // Professional Mode view was ever laid out, the splitter reports leftovers.
    if (!Panel1->isVisible()) return;
    // value(0) gives 0 when the splitter has no sizes, which the minimum check then rejects.
    const int width = m_workSplitter->sizes().value(0);
    if (width >= MinCommandsListWidth) m_commandsListWidth = width;
}

void TfrmMain::ShowCommandsList(bool show) {
    if (!show) {
        RememberCommandsListWidth();
        Panel1->hide();
        return;
    }
    Panel1->show();
    const QList<int> sizes = m_workSplitter->sizes();
    // Restores the remembered width only when the splitter left the list narrower than the
    // minimum. The editor gets the rest, never below 0. For example, sizes 0 and 880 with 200
    // remembered become 200 and 680.
    if (sizes.value(0) < MinCommandsListWidth) {
        const int total = sizes.value(0) + sizes.value(1);
        m_workSplitter->setSizes({m_commandsListWidth, std::max(0, total - m_commandsListWidth)});
    }
}
