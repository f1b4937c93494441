// The help window: every topic a window or command names has its page in every
// language, a missing page says so, and the Problems list explains its problems.
#include "mainwindowfixture.h"

#include "diagnostics/diagnostics.h"
#include "settings/helppages.h"
#include "ui/common/dialog.h"
#include "ui/dialogs/compoundeditor.h"
#include "ui/dialogs/frmdeleteconfirmation.h"
#include "ui/dialogs/frmexception.h"
#include "ui/dialogs/frmhelp.h"
#include "ui/main/printpreview.h"
#include "ui/main/problemsview.h"
#include "ui/main/scriptprint.h"
#include "ui/main/windowfactory.h"

#include <Qsci/qsciscintilla.h>

#include <QListWidget>
#include <QMenu>
#include <QTest>

namespace {

// Checks which page the help window shows for a topic, in each language, and how it handles
// missing pages, searches and the history.
class HelpTest : public MainWindowTest {
  protected:
    // Null if the window with the Help role is not a TfrmHelp.
    TfrmHelp *Help() { return qobject_cast<TfrmHelp *>(m_windows->Window(TQVXWindowRole::Help)); }
    // The help folder in the source data tree, which holds the shipped pages.
    static QString SourceFolder() { return HelpFolder(QStringLiteral(QUIVEX_SOURCE_DATA)); }
    // Absolute path of the local file the browser shows, so that relative and absolute spellings
    // of one page compare equal.
    static QString PageShown(const TfrmHelp &help) {
        return QFileInfo(help.Page()->source().toLocalFile()).absoluteFilePath();
    }
    // A help folder of its own: an English index that links to a page only English has and to one that is missing.
    QString SmallFolder() {
        // German has only an index page; Gone.html is never written, so the English index links to
        // a missing page.
        const QString folder = TempPath("help");
        WriteFile(folder + "/index.html",
                  "<html><head><title>Start</title></head><body>alpha beta "
                  "<a href=\"Only.html\">only</a> <a href=\"Gone.html\">gone</a></body></html>");
        WriteFile(folder + "/Only.html", "<html><head><title>Only English</title></head><body>alpha</body></html>");
        WriteFile(folder + "/german/index.html", "<html><head><title>Anfang</title></head><body>alpha beta "
                                                 "<a href=\"Only.html\">nur</a></body></html>");
        return folder;
    }
};

} // namespace

TEST_F(HelpTest, EveryTopicAWindowOrCommandNamesOpensItsOwnPageInEnglishAndGerman) {
    // Creates the windows, after which m_windows can hand them out.
    GiveWindows();
    QStringList topics;
    for (const TQVXDialog *window : m_windows->Windows())
        topics << window->HelpTopic();
    // The windows made for each use.
    topics << m_windows->MakeDeleteConfirmation()->HelpTopic() << m_windows->MakeException()->HelpTopic();
    std::vector<std::unique_ptr<TQVXCommand>> commands;
    // Each command name makes a different compound editor, and each editor names its own topic.
    for (const char *name : {"if", "for", "|", ">", "&&"}) {
        commands.push_back(std::make_unique<TQVXCommand>());
        commands.back()->Name = name;
        TQVXOperator op;
        op.Command = commands.back().get();
        topics << m_windows->MakeCompoundEditor(op)->HelpTopic();
    }
    // The print preview needs a printer and an editor to be built, but only its topic is used.
    TQVXScriptPrinter printer(QPrinter::HighResolution);
    QsciScintilla editor;
    topics << m_windows->MakePrintPreview(printer, editor, {})->HelpTopic();
    // The commands: the pages F1 opens on their menu items, and those the help commands open.
    for (const QAction *action : m_window->Actions().Actions())
        topics << m_window->Actions().Topic(action->objectName());
    // m_prompts records the topics the two help commands ask for; it must hold exactly these two,
    // so nothing else run here may ask for help.
    for (const char *command : {"HelpforQuivex1", "ExplainProblem1"})
        Trigger(command);
    EXPECT_EQ(m_prompts.HelpTopics, (std::vector<QString>{"index", "diagnostics/index"}));
    for (const QString &topic : m_prompts.HelpTopics)
        topics << topic;
    // Each diagnostic code has a page of its own.
    for (const TQVXDiagnosticCode code : AllDiagnosticCodes())
        topics << DiagnosticHelpTopic(QString::fromLatin1(DiagnosticCodeName(code)));
    topics.removeAll(QString()); // the About box names none
    // Several windows and actions share topics, so each page is checked only once per language.
    topics.removeDuplicates();
    // Guards against a short or empty list letting the loops below pass without checking anything.
    ASSERT_GT(topics.size(), 40);

    TfrmHelp *help = Help();
    ASSERT_NE(help, nullptr);
    for (const char *language : {"english", "german"}) {
        // Loading the German file makes the help read from its german subfolder.
        ASSERT_TRUE(m_localizer.Load(QStringLiteral(QUIVEX_SOURCE_DATA "/Language/Quivex.%1.lng").arg(language)));
        const QString folder = QString(language) == "german" ? SourceFolder() + "/german/" : SourceFolder() + "/";
        for (const QString &topic : topics) {
            help->Open(topic);
            EXPECT_FALSE(help->ShowsNotFound()) << language << " " << topic.toStdString();
            // Compares against the page in the expected language folder, so a German topic falling
            // back to English fails here.
            EXPECT_EQ(PageShown(*help), QFileInfo(folder + topic + ".html").absoluteFilePath())
                << language << " " << topic.toStdString();
            EXPECT_FALSE(help->Page()->documentTitle().isEmpty()) << language << " " << topic.toStdString();
        }
    }
}

TEST_F(HelpTest, AMissingPageSaysSoInTheBrowserAndStaysInItsHistory) {
    // Built directly over the small folder rather than taken from the shared windows.
    TfrmHelp help(m_localizer, m_prompts, SmallFolder());
    help.Open("index");
    ASSERT_FALSE(help.ShowsNotFound());
    help.Open("NoSuchTopic");
    EXPECT_TRUE(help.ShowsNotFound());
    // The not-found page names the topic that was asked for.
    EXPECT_TRUE(help.Page()->toPlainText().contains("NoSuchTopic")) << help.Page()->toPlainText().toStdString();
    // Going back reaches the index, so the not-found page was a step of the history after it.
    help.Page()->backward();
    EXPECT_EQ(help.Page()->documentTitle(), "Start");
    // A link inside a page to a file that is not there.
    help.Page()->setSource(QUrl::fromLocalFile(TempPath("help/Gone.html")));
    EXPECT_TRUE(help.ShowsNotFound());
    EXPECT_TRUE(help.Page()->toPlainText().contains("Gone"));
    help.Page()->backward();
    help.Page()->forward();
    // Back and then forward again lands on the missing page and shows it as not found again.
    EXPECT_TRUE(help.ShowsNotFound());
    // A topic never leaves the help folder.
    help.Open("../help/index");
    EXPECT_TRUE(help.ShowsNotFound());
}

TEST_F(HelpTest, GermanPagesFallBackToEnglishWhereNotTranslated) {
    TfrmHelp help(m_localizer, m_prompts, SmallFolder());
    ASSERT_TRUE(m_localizer.Load(QStringLiteral(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng")));
    // german/index.html exists, so the German title shows.
    help.Open("index");
    EXPECT_EQ(help.Page()->documentTitle(), "Anfang");
    help.Open("Only");
    // Only has no German page, so the English one shows instead of a not-found page.
    EXPECT_EQ(help.Page()->documentTitle(), "Only English");
    // A German page's link to a page that only English has.
    help.Open("index");
    // A relative link on a German page points into the german folder, where Only.html is missing;
    // it must fall back to the English page.
    help.Page()->setSource(QUrl::fromLocalFile(TempPath("help/german/Only.html")));
    EXPECT_FALSE(help.ShowsNotFound());
    EXPECT_EQ(help.Page()->documentTitle(), "Only English");
}

TEST_F(HelpTest, SearchListsThePagesThatHoldEveryWord) {
    TfrmHelp help(m_localizer, m_prompts, SmallFolder());
    struct Case {
        const char *words;
        QStringList listed;
        QStringList notListed;
    };
    // alpha is on both pages. "ALPHA beta" shows that case is ignored and that every word is
    // needed, since only the index holds beta. gamma is on neither page.
    for (const Case &c : {Case{"alpha", {"Start", "Only English"}, {}}, Case{"ALPHA beta", {"Start"}, {"Only English"}},
                          Case{"gamma", {}, {"Start", "Only English"}}}) {
        help.Search(c.words);
        const QString shown = help.Page()->toPlainText();
        for (const QString &title : c.listed)
            EXPECT_TRUE(shown.contains(title)) << c.words << ": " << shown.toStdString();
        for (const QString &title : c.notListed)
            EXPECT_FALSE(shown.contains(title)) << c.words << ": " << shown.toStdString();
        // The no-match message shows exactly when no page is listed.
        EXPECT_EQ(shown.contains("No page contains"), c.listed.isEmpty()) << c.words;
    }
    // Going back from the gamma search reaches the previous search's result page, which still
    // shows the words searched for.
    help.Page()->backward();
    EXPECT_TRUE(help.Page()->toPlainText().contains("ALPHA beta")) << "a search is a step of the history";
}

TEST_F(HelpTest, TheProblemsListExplainsItsProblemByMenuAndF1) {
    GiveWindows();
    // A blank before = on the first line and a goto to a label that does not exist: two problems
    // of known kinds.
    m_window->StartUp(Script("p.bat", "set x = 1\r\ngoto nowhere\r\n"));
    const TQVXProblemsView &problems = *m_window->Problems();
    QListWidget *list = problems.List();
    // The check of the script can end after StartUp returns, hence the wait.
    ASSERT_TRUE(WaitFor([&] { return problems.Problems().size() >= 2; }));
    std::vector<QString> expected;
    // Selects each row in turn and explains it, so the recorded topics must follow the rows in
    // order.
    for (int row = 0; row < static_cast<int>(problems.Problems().size()); ++row) {
        expected.push_back("diagnostics/" + QString::fromLatin1(DiagnosticCodeName(problems.Problems()[row].Code)));
        list->setCurrentRow(row);
        Trigger("ExplainProblem1");
    }
    EXPECT_EQ(expected[0], "diagnostics/blank-before-equals");
    // The unknown label may be on any row, since the script can raise more than these two
    // problems.
    EXPECT_NE(std::find(expected.begin(), expected.end(), "diagnostics/unknown-label"), expected.end());
    // F1 on the list explains its problem, not the main window.
    ShowWindow();
    list->setCurrentRow(0);
    list->setFocus();
    QTest::keyClick(list, Qt::Key_F1);
    // F1 on row 0 asks once more for that row's topic.
    expected.push_back(expected[0]);
    EXPECT_EQ(m_prompts.HelpTopics, expected);
}

TEST_F(HelpTest, F1OnAHighlightedMenuItemOpensThePageOfItsCommand) {
    ShowWindow();
    struct Case {
        const char *menu;
        const char *item;
        QString topic;
    };
    // Exit has no page of its own, so its topic falls back to the index.
    for (const Case &c :
         {Case{"Tools1", "CommonOptions1", "CommonOptions"},
          Case{"Tools1", "EnvironmentVariables1", "EnvironmentVariablesWindow"}, Case{"File1", "Exit1", "index"}}) {
        // Cleared for each case, so the check sees only this menu's request.
        m_prompts.HelpTopics.clear();
        auto *menu = m_window->findChild<QMenu *>(QLatin1String(c.menu));
        ASSERT_NE(menu, nullptr) << c.menu;
        menu->popup(m_window->mapToGlobal(QPoint(10, 10)));
        // The popup can become visible only later, hence the wait.
        ASSERT_TRUE(WaitFor([&] { return menu->isVisible(); })) << c.menu;
        // Highlights the item as the mouse or arrow keys would, without triggering it.
        menu->setActiveAction(m_window->Action(QLatin1String(c.item)));
        QTest::keyClick(menu, Qt::Key_F1);
        EXPECT_EQ(m_prompts.HelpTopics, std::vector<QString>{c.topic}) << c.item;
        EXPECT_FALSE(menu->isVisible()) << c.menu << " closes for the help";
    }
}
