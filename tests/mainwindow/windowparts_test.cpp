// The parts of the main window around the documents: the commands list, the
// status bar, the tool bars, the list's width, the dialogs' folders and the
// addresses the Help menu hands to the desktop.

#include "mainwindowfixture.h"

#include "documents/dialogfolders.h"
#include "model/streamrows.h"
#include "settings/languagefile.h"
#include "settings/messages.h"
#include "ui/main/markupdelegate.h"
#include "ui/main/welcomescreen.h"

#include <QLabel>
#include <QListView>
#include <QMenu>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QUrl>

namespace {

const QString GermanFile = QStringLiteral(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng");

int StoredCommandsListWidth(const std::optional<QString> &stored) { return stored.value_or("-1").toInt(); }

TEST_F(MainWindowTest, TheCommandsListAlwaysComesBackWithAUsableWidth) {
    constexpr int usable = TfrmMain::MinCommandsListWidth;
    // A width stored while the list was hidden is not taken.
    Store("frmMain/Panel1.Width", "0");
    m_window = MakeWindow();
    m_window->StartUp(Script("a.bat", "echo a\n"));
    ShowWindow();
    QWidget *panel = m_window->findChild<QWidget *>("Panel1");
    ASSERT_NE(panel, nullptr);
    EXPECT_GE(panel->width(), usable);

    // Hidden when the window closes, it keeps the width it had on the screen.
    Trigger("CommandsList1");
    EXPECT_TRUE(panel->isHidden());
    ASSERT_TRUE(m_window->close());
    const int stored = StoredCommandsListWidth(Stored("frmMain/Panel1.Width"));
    EXPECT_GE(stored, usable);

    // Unchecking and checking the menu item shows it at a usable width.
    m_window = MakeWindow();
    m_window->StartUp(Script("a.bat", "echo a\n"));
    ShowWindow();
    panel = m_window->findChild<QWidget *>("Panel1");
    Trigger("CommandsList1");
    Trigger("CommandsList1");
    QApplication::processEvents();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_GE(panel->width(), usable);
    ASSERT_TRUE(m_window->close());

    // A run that only showed the welcome screen leaves the stored width alone.
    Store("frmMain/Panel1.Width", "260");
    m_window = MakeWindow();
    m_window->StartUp(QString());
    ShowWindow();
    ASSERT_TRUE(m_window->close());
    EXPECT_EQ(StoredCommandsListWidth(Stored("frmMain/Panel1.Width")), 260);
}

TEST_F(MainWindowTest, TheStatusBarShowsTheActiveDocumentAndFollowsTheInsertKeyAtOnce) {
    m_window->StartUp(QString());
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_EQ(m_window->StatusText(panel), "") << "the welcome screen has no document to show, panel " << panel;

    m_window->StartUp(Script("a.bat", "echo a\n"));
    EXPECT_EQ(m_window->StatusText(1), "Saved");
    EXPECT_EQ(m_window->StatusText(2), "Insert");
    PressKey(Qt::Key_Insert);
    EXPECT_EQ(m_window->StatusText(2), "Overwrite") << "before the caret moves";
    PressKey(Qt::Key_Insert);
    EXPECT_EQ(m_window->StatusText(2), "Insert");

    Trigger("CloseAll1");
    ASSERT_TRUE(m_window->WelcomeShowing());
    for (int panel = 0; panel < 4; ++panel)
        EXPECT_EQ(m_window->StatusText(panel), "") << "panel " << panel << " after the last tab closed";
}

TEST_F(MainWindowTest, TextsFromTheMessageTableFollowItOnceItIsRead) {
    struct RestoreStreamWords {
        ~RestoreStreamWords() { SetStreamWords({}); }
    } restore;
    ASSERT_TRUE(m_localizer.Load(GermanFile));
    // At start the windows are translated before the message table is read.
    m_localizer.TranslateWindows();
    m_localizer.LoadMessages();
    EXPECT_EQ(m_window->WelcomeScreen()->Title()->text(), "Willkommen bei Quivex!");

    m_window->StartUp(Script("a.bat", "dir 2>nul\n"));
    ShowWindow();
    EXPECT_EQ(m_window->StatusText(1), "Gespeichert");
    // Each panel holds its longest text with room to spare, before the next panel begins.
    const auto *saved = m_window->findChild<QLabel *>("pnlStatus1");
    const auto *mode = m_window->findChild<QLabel *>("pnlStatus2");
    ASSERT_TRUE(saved && mode);
    for (const QString &text : {Msg(TQVXMsg::StrSaved), Msg(TQVXMsg::StrModified)})
        EXPECT_GT(saved->contentsRect().width(), saved->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    for (const QString &text : {Msg(TQVXMsg::StrOverwrite), Msg(TQVXMsg::StrReadOnly)})
        EXPECT_GT(mode->contentsRect().width(), mode->fontMetrics().horizontalAdvance(text)) << text.toStdString();
    EXPECT_LT(saved->geometry().right(), mode->geometry().left());

    Trigger("SimpleMode1");
    ASSERT_EQ(m_window->ListRows().size(), 1);
    EXPECT_TRUE(m_window->ListRows()[0].contains("Fehler nach")) << m_window->ListRows()[0].toStdString();
}

TEST_F(MainWindowTest, ToolButtonsHaveNamesAndKeepTheirTranslatedTexts) {
    TQVXLanguageFile german;
    ASSERT_TRUE(german.LoadFromFile(GermanFile));
    TranslateWindow(m_window.get(), german);
    const struct {
        const char *Name;
        QString Key;
    } buttons[] = {
        {"ToolButton31", "JvToolBar1.ToolButton31"},
        {"ToolButton34", "JvToolBar1.ToolButton34"},
        {"tbOpen1", "JvToolBar1.tbOpen1"},
        {"tbAdd1", "pnlCentre.Panel4.pnlViews.pnlSimple.JvToolBar2.tbAdd1"},
    };
    const auto check = [&](const char *when) {
        for (const auto &b : buttons) {
            const auto *button = m_window->findChild<QToolButton *>(b.Name);
            ASSERT_NE(button, nullptr) << b.Name;
            EXPECT_EQ(button->text(), german.Value("TfrmMain", b.Key + ".Caption")) << b.Name << when;
            EXPECT_EQ(button->toolTip(), german.Value("TfrmMain", b.Key + ".Hint")) << b.Name << when;
        }
    };
    check("");
    // Opening a document enables the commands; their buttons keep their own texts.
    m_window->StartUp(Script("a.bat", "echo a\n"));
    Trigger("SimpleMode1");
    check(" after the commands changed");
    EXPECT_NE(m_window->findChild<QToolButton *>("tbOpen1")->toolTip(),
              german.Value("TfrmMain", "MainMenu1.File1.Open1.Hint"))
        << "the button's hint is its own, not the menu item's";
}

TEST_F(MainWindowTest, TheSimpleModeListIsAsWideAsWhatItDraws) {
    // Rows with many values carry far more markup than text.
    m_window->StartUp(Script("a.bat", "copy /v /y \"C:\\a folder\\a.txt\" \"D:\\b folder\\b.txt\"\n"
                                      "copy /v /y \"C:\\a folder\\c.txt\" \"D:\\b folder\\d.txt\"\n"));
    Trigger("SimpleMode1");
    ShowWindow();
    QListView *list = m_window->ItemList();
    const QString row = m_window->ListRows()[0];
    ASSERT_GT(list->fontMetrics().horizontalAdvance(row), list->viewport()->width())
        << "the markup is wider than the list";
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);

    // A row wider than the list can be scrolled to its end, whichever row it is.
    const QString longText(300, QLatin1Char('x'));
    m_window->Workspace().OpenFile(Script("b.bat", "echo a\necho " + longText.toLatin1() + "\n"), TQVXModeRule::User);
    Trigger("SimpleMode1");
    QApplication::processEvents();
    const int drawn = RowMarkupWidth(m_window->ListRows()[1], list->font());
    EXPECT_GE(list->horizontalScrollBar()->maximum() + list->viewport()->width(), drawn);
    EXPECT_LT(list->horizontalScrollBar()->maximum() + list->viewport()->width(), drawn + 40);
}

TEST_F(MainWindowTest, OpenAndSaveDialogsStartInTheFolderLastUsed) {
    const QString a = Script("scripts/a.bat", "echo a\n");
    const QString scripts = QFileInfo(a).absolutePath();
    m_window->StartUp(QString());
    Trigger("Open1");
    ASSERT_EQ(m_prompts.FileDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.FileDialogs[0].Request.InitialPath, TQVXDialogFolders::DocumentsFolder()) << "the first time";

    m_prompts.Files = {QStringList{a}};
    Trigger("Open1");
    Trigger("Open1");
    ASSERT_EQ(m_prompts.FileDialogs.size(), 3u);
    EXPECT_EQ(m_prompts.FileDialogs[2].Request.InitialPath, scripts);

    // A document with a name proposes it; a new one starts where a dialog was used last.
    Trigger("SaveAs1");
    EXPECT_EQ(m_prompts.FileDialogs.back().Request.InitialPath, a);
    m_window->Workspace().AddDocument(m_window->Workspace().NewDocument());
    const QString out = TempPath("out/b.bat");
    QDir().mkpath(QFileInfo(out).absolutePath());
    m_prompts.Files = {QStringList{out}};
    Trigger("SaveAs1");
    EXPECT_EQ(m_prompts.FileDialogs.back().Request.InitialPath, scripts);
    ASSERT_TRUE(QFileInfo::exists(out));
    m_window->Workspace().AddDocument(m_window->Workspace().NewDocument());
    Trigger("SaveAs1");
    EXPECT_EQ(m_prompts.FileDialogs.back().Request.InitialPath, QFileInfo(out).absolutePath());

    // The next run starts in the same folders; a folder that went falls back to the other one.
    m_prompts.Answers = {TQVXPromptAnswer::No};
    m_window->show();
    ASSERT_TRUE(m_window->close());
    EXPECT_EQ(Stored("frmMain/dlgOpen.InitialDir"), scripts);
    EXPECT_EQ(Stored("frmMain/dlgSave.InitialDir"), QFileInfo(out).absolutePath());
    m_window = MakeWindow();
    Trigger("Open1");
    EXPECT_EQ(m_prompts.FileDialogs.back().Request.InitialPath, scripts);
    ASSERT_TRUE(QDir(scripts).removeRecursively());
    Trigger("Open1");
    EXPECT_EQ(m_prompts.FileDialogs.back().Request.InitialPath, QFileInfo(out).absolutePath());
}

TEST_F(MainWindowTest, AddressesTheSystemCannotOpenAreReported) {
    m_prompts.UrlsOpen = false;
    for (const char *id : {"QuivexontheWeb1", "QuivexDevelopmentTeamsBlog1"}) {
        m_prompts.Messages.clear();
        Trigger(id);
        ASSERT_EQ(m_prompts.Urls.size(), 1u) << id;
        ASSERT_EQ(m_prompts.Messages.size(), 1u) << id;
        EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error) << id;
        EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(Msg(TQVXMsg::Msg_CannotOpenAddress))) << id;
        EXPECT_TRUE(m_prompts.Messages[0].Text.contains(m_prompts.Urls[0].toDisplayString())) << id;
        m_prompts.Urls.clear();
    }

    // Without a file manager the examples folder is offered in our own Open dialog.
    const QString examples = QStringLiteral(QUIVEX_SOURCE_DATA "/Examples");
    m_prompts.Messages.clear();
    m_prompts.Files = {QStringList{examples + "/Menu.bat"}};
    Trigger("ExamplesofBatchFiles1");
    ASSERT_EQ(m_prompts.Urls.size(), 1u);
    EXPECT_EQ(m_prompts.Urls[0], QUrl::fromLocalFile(examples));
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(Msg(TQVXMsg::Msg_CannotShowFolder)));
    ASSERT_EQ(m_prompts.FileDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.FileDialogs[0].Request.InitialPath, examples);
    EXPECT_EQ(TabTexts(), QStringList{"Menu.bat"});

    // Where the desktop opens them, nothing else happens.
    m_prompts.UrlsOpen = true;
    m_prompts.Messages.clear();
    for (const char *id : {"QuivexontheWeb1", "ExamplesofBatchFiles1"})
        Trigger(id);
    EXPECT_TRUE(m_prompts.Messages.empty());
    EXPECT_EQ(m_prompts.FileDialogs.size(), 1u);

    // A missing examples folder is said so, and no dialog opens.
    m_window = MakeWindow(TempPath("emptyapp"));
    Trigger("ExamplesofBatchFiles1");
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_TRUE(m_prompts.Messages[0].Text.startsWith(Msg(TQVXMsg::Msg_FolderMissing)));
    EXPECT_EQ(m_prompts.FileDialogs.size(), 1u);
}

TEST_F(MainWindowTest, EveryActionWithANameOrAKeyIsACommandOfTheRegistry) {
    // What the window shows beside its commands: a submenu's entry, a recent file, the toolkit's own.
    const auto isCommand = [&](const QAction *action) { return m_window->Action(action->objectName()) == action; };
    QStringList seen;
    for (const QAction *action : m_window->findChildren<QAction *>()) {
        const QString name = action->objectName();
        if (action->menu() || name.startsWith(QLatin1String("qt_"))) continue;
        if (name.isEmpty() && action->shortcuts().isEmpty()) continue;
        EXPECT_TRUE(isCommand(action)) << name.toStdString() << " " << action->text().toStdString();
        seen << name;
    }
    // Buttons run commands too, by the registry's action.
    for (const QToolButton *button : m_window->findChildren<QToolButton *>()) {
        if (button->objectName().isEmpty() || button->objectName().startsWith(QLatin1String("qt_")) ||
            qobject_cast<const QTabBar *>(button->parent()))
            continue;
        ASSERT_NE(button->defaultAction(), nullptr) << button->objectName().toStdString();
        EXPECT_TRUE(isCommand(button->defaultAction())) << button->objectName().toStdString();
        seen << button->objectName();
    }
    for (const char *name : {"ToggleBookmark3", "GotoBookmark9", "ShowHint1", "tbToggleBookmark3", "ToolButton31",
                             "tbOptions", "btnTerminate", "btnClearConsole"})
        EXPECT_TRUE(seen.contains(QLatin1String(name))) << name;
}

TEST_F(MainWindowTest, EveryCommandKeyRunsItsCommandWithTheFocusInTheEditorOrTheList) {
    m_window->StartUp(Script("keys.bat", "echo a\r\necho b\r\n"));
    ShowWindow();
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    const QList<QAction *> commands = m_window->findChildren<QAction *>();
    struct Place {
        const char *Name;
        bool Simple;
        QWidget *Focus;
    } places[] = {{"the editor", false, m_window->Editor()}, {"the list", true, m_window->ItemList()}};
    for (const Place &place : places) {
        if (place.Simple)
            m_window->SwitchToSimpleMode();
        else
            m_window->SwitchToProfessionalMode();
        for (QAction *action : commands) {
            if (m_window->Action(action->objectName()) != action) continue;
            // Only where the key goes is tested here: the commands stay enabled and do nothing.
            QObject::disconnect(action, &QAction::triggered, nullptr, nullptr);
            action->setEnabled(true);
            for (const QKeySequence &keys : action->shortcuts()) {
                place.Focus->setFocus();
                ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == place.Focus; })) << place.Name;
                QSignalSpy ran(action, &QAction::triggered);
                QTest::keyClick(place.Focus, keys[0].key(), keys[0].keyboardModifiers());
                EXPECT_EQ(ran.count(), 1) << action->objectName().toStdString() << " " << keys.toString().toStdString()
                                          << " in " << place.Name;
            }
        }
    }
}

} // namespace
