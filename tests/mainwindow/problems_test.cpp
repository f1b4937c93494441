// The problems of the active document in both views: squiggles, markers and
// the Problems list in Professional Mode, row markers in Simple Mode.
#include "mainwindowfixture.h"

#include "ui/main/itemlistmodel.h"
#include "ui/main/problemsview.h"

#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QToolTip>

#include <gtest/gtest.h>

namespace {

// Fixture that reaches the window's problems view, sends raw messages to its Scintilla editor, and
// reads context menus and the Problems list as shown.
class ProblemsTest : public MainWindowTest {
  protected:
    // Returns the window's problems view as a reference. The pointer from Problems() is
    // dereferenced without a check.
    TQVXProblemsView &View() { return *m_window->Problems(); }
    // Waits for the next result to be put on screen.
    bool NextResult(const std::function<void()> &action) {
        // Counts Shown signals. The connection is made before the action runs, so a result shown
        // while the action is still running is not missed.
        int shown = 0;
        const auto connection = QObject::connect(&View(), &TQVXProblemsView::Shown, [&] { ++shown; });
        action();
        // False when no Shown signal arrives within WaitFor's limit, and the callers assert on
        // that.
        const bool ok = WaitFor([&] { return shown > 0; });
        // The lambda captures the local counter by reference, so it must be disconnected before
        // the function returns. Otherwise a later Shown signal would write to a dead stack
        // variable.
        QObject::disconnect(connection);
        return ok;
    }
    // Passes a Scintilla message straight to the editor. w and l are the message's two parameters
    // and default to zero.
    long Send(unsigned int message, unsigned long w = 0, long l = 0) {
        return m_window->Editor()->SendScintilla(message, w, l);
    }
    // Reads the indicator's value at a byte position. Any non-zero value counts as squiggled.
    bool Squiggled(int indicator, long position) {
        return Send(QsciScintillaBase::SCI_INDICATORVALUEAT, indicator, position) != 0;
    }
    // The "Fix: ..." items the context menu shows after a right click at the point, the menu closed again.
    QList<QAction *> FixItems(QWidget *clicked, const char *menuName, const QPoint &at) {
        // Emits the request signal directly instead of faking a right click. The point is in the
        // clicked widget's coordinates.
        emit clicked->customContextMenuRequested(at);
        // Looks the menu up by object name among the window's children. If the menu is not found,
        // the result is an empty list rather than a failure.
        auto *menu = m_window->findChild<QMenu *>(QString::fromLatin1(menuName));
        QList<QAction *> fixes;
        if (!menu) return fixes;
        for (QAction *a : menu->actions())
            if (a->text().startsWith(QStringLiteral("Fix: "))) fixes << a;
        // Closes the menu again so that the next request starts from a closed menu.
        menu->hide();
        return fixes;
    }
    QString ActiveText() {
        // Reads the text from the workspace's document rather than from the editor widget. If
        // there is no text, the result is a marker string that no expected script equals.
        auto text = m_window->Workspace().CurrentScriptText(*m_window->Workspace().ActiveDocument());
        return text ? QString::fromStdString(*text) : QStringLiteral("<no text>");
    }
    // Collects every list row in order, including summary rows such as "No problems found.", which
    // Problems() does not hold.
    QStringList ListTexts() {
        QStringList texts;
        for (int i = 0; i < View().List()->count(); ++i)
            texts << View().List()->item(i)->text();
        return texts;
    }
};

} // namespace

TEST_F(ProblemsTest, TheEditorMarksTheExactColumnsAndTheListJumpsThere) {
    // The umlaut is one character but two bytes in the editor: columns count characters.
    ASSERT_TRUE(NextResult([&] { m_window->StartUp(Script("a.bat", "@echo \xfc & goto nowhere\r\nset x = 1\r\n")); }));
    // Each row is prefixed with a 1-based line and a column counted in characters. The ü therefore
    // puts "goto nowhere" at column 16, even though it sits at byte 16 counted from zero.
    EXPECT_EQ(ListTexts(), (QStringList{"Line 1, column 7: This character is not ASCII and the script sets no code "
                                        "page with chcp; the console may show it differently.",
                                        "Line 1, column 16: The label \"nowhere\" does not exist.",
                                        "Line 2, column 6: The blank before \"=\" becomes part of the name: this sets "
                                        "\"x \", not \"x\"."}));
    // Problems() has the same order as the list, so entry 0 is the non-ASCII warning.
    ASSERT_EQ(View().Problems().size(), 3u);
    EXPECT_EQ(View().Problems()[0].Code, TQVXDiagnosticCode::NonAscii);

    // "@echo ü & goto " is 15 characters and 16 bytes: the target starts at byte 16.
    const long target = 16;
    // Byte 15 is the blank before the label and must stay unmarked. The squiggle covers exactly
    // the seven bytes of "nowhere", from 16 to 22.
    EXPECT_FALSE(Squiggled(TQVXProblemsView::ErrorIndicator, target - 1));
    for (long p = target; p < target + 7; ++p)
        EXPECT_TRUE(Squiggled(TQVXProblemsView::ErrorIndicator, p)) << p;
    // Byte 23 is the first byte after the label and must not be marked.
    EXPECT_FALSE(Squiggled(TQVXProblemsView::ErrorIndicator, target + 7));
    const long line2 = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, 1);
    EXPECT_TRUE(Squiggled(TQVXProblemsView::WarningIndicator, line2 + 5));
    // The blank carries the warning indicator only, not both.
    EXPECT_FALSE(Squiggled(TQVXProblemsView::ErrorIndicator, line2 + 5));
    EXPECT_EQ(m_window->Editor()->markersAtLine(0), 1 << TQVXProblemsView::ErrorMarker)
        << "one marker for the worst problem of the line";
    EXPECT_TRUE(m_window->Editor()->markersAtLine(1) & (1 << TQVXProblemsView::WarningMarker));
    EXPECT_FALSE(m_window->Editor()->markersAtLine(1) & (1 << TQVXProblemsView::ErrorMarker));

    // Resting the mouse on a squiggle shows its message; on the margin, those of the line.
    ShowWindow();
    QsciScintilla *editor = m_window->Editor();
    // Fakes a mouse dwell. y comes from the position's own line, so the lookup sees the right row;
    // x is passed in so the same helper can point into the text or into the margin.
    const auto rest = [&](long position, int x) {
        const int y = static_cast<int>(Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, position));
        emit editor->SCN_DWELLSTART(static_cast<int>(position), x, y);
        return QToolTip::text();
    };
    // Resting inside the label shows only that squiggle's message, not the non-ASCII warning on
    // the same line.
    EXPECT_EQ(rest(target + 2, static_cast<int>(Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, target + 2))),
              "The label \"nowhere\" does not exist.");
    EXPECT_EQ(rest(0, 2), "This character is not ASCII and the script sets no code page with chcp; the console may "
                          "show it differently.\nThe label \"nowhere\" does not exist.");
    // Hides the tooltip so it does not carry over into later checks.
    QToolTip::hideText();

    // GoTo takes a 0-based index into Problems(). Index 2 is the "set" warning, and the caret
    // lands on its start byte, line2 + 5.
    View().GoTo(2);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), line2 + 5);
    // Index 1 is the missing label, so the caret goes to byte 16.
    View().GoTo(1);
    EXPECT_EQ(Send(QsciScintillaBase::SCI_GETCURRENTPOS), target);
}

TEST_F(ProblemsTest, TypingTheFixClearsTheProblemOnceTypingStops) {
    ASSERT_TRUE(NextResult([&] { m_window->StartUp(Script("a.bat", "goto done\r\n")); }));
    ASSERT_EQ(View().Problems().size(), 1u);
    ASSERT_TRUE(NextResult([&] {
        Send(QsciScintillaBase::SCI_DOCUMENTEND);
        Type(QStringLiteral(":done"));
        // Still the old result right after the keys: the check waits for typing to stop.
        EXPECT_EQ(View().Problems().size(), 1u);
    }));
    // After the pause the problem is gone and the list shows only its empty-state row.
    EXPECT_TRUE(View().Problems().empty());
    EXPECT_EQ(ListTexts(), QStringList{"No problems found."});
    EXPECT_FALSE(m_window->Editor()->markersAtLine(0) & (1 << TQVXProblemsView::ErrorMarker));
    EXPECT_FALSE(Squiggled(TQVXProblemsView::ErrorIndicator, 5));
}

TEST_F(ProblemsTest, SimpleModeRowsCarryTheMarkerAndTheMessage) {
    // The continuation makes two lines one item, and empty lines have no row: the problem of line 4 is row 1.
    m_window->StartUp(Script("a.bat", "echo a ^\r\nb\r\n\r\ngoto nowhere\r\necho c\r\n"));
    // The wait covers the result shown after switching to Simple Mode, which the row decorations
    // come from.
    ASSERT_TRUE(NextResult([&] { Trigger("SimpleMode1"); }));
    const QAbstractItemModel *rows = m_window->ItemList()->model();
    ASSERT_EQ(rows->rowCount(), 3);
    EXPECT_EQ(rows->index(1, 0).data(Qt::ToolTipRole).toString(), "The label \"nowhere\" does not exist.");
    EXPECT_EQ(rows->index(2, 0).data(Qt::ToolTipRole).toString(),
              "No label leads here: the script always leaves on line 4 before this line.");
    EXPECT_FALSE(rows->index(1, 0).data(Qt::DecorationRole).isNull());
    // A row without a problem has neither a tooltip nor an icon.
    EXPECT_TRUE(rows->index(0, 0).data(Qt::ToolTipRole).isNull());
    EXPECT_TRUE(rows->index(0, 0).data(Qt::DecorationRole).isNull());
    EXPECT_FALSE(m_window->Editor()->markersAtLine(3) & (1 << TQVXProblemsView::ErrorMarker))
        << "the hidden editor keeps no marks";
}

TEST_F(ProblemsTest, AVeryLongListNamesTheFirstProblemsAndCountsTheRest) {
    QByteArray script;
    // 600 identical calls to a missing label give one error per line.
    for (int i = 0; i < 600; ++i)
        script += "call :nowhere\r\n";
    ASSERT_TRUE(NextResult([&] { m_window->StartUp(Script("a.bat", script)); }));
    EXPECT_EQ(View().Problems().size(), 600u);
    // The list holds MaxListed problem rows plus one summary row. The expected count of 100 below
    // means 600 − MaxListed = 100.
    ASSERT_EQ(View().List()->count(), static_cast<int>(TQVXProblemsView::MaxListed) + 1);
    EXPECT_EQ(View().List()->item(View().List()->count() - 1)->text(),
              "100 more problems are marked in the text but not listed here.");
    EXPECT_TRUE(m_window->Editor()->markersAtLine(599) & (1 << TQVXProblemsView::ErrorMarker));
}

TEST_F(ProblemsTest, AnotherInterfaceLanguageRewordsTheProblems) {
    ASSERT_TRUE(NextResult([&] { m_window->StartUp(Script("a.bat", "goto nowhere\r\n")); }));
    // Loading the language file alone does not reword anything. LoadMessages triggers the new
    // result that the wait below catches.
    ASSERT_TRUE(m_localizer.Load(QStringLiteral(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng")));
    ASSERT_TRUE(NextResult([&] { m_localizer.LoadMessages(); }));
    EXPECT_EQ(View().List()->item(0)->text(), "Zeile 1, Spalte 6: Die Sprungmarke \"nowhere\" gibt es nicht.");
    // Restores the default messages so that later tests see English texts again.
    Messages().Reset();
}

TEST_F(ProblemsTest, TheListJudgesTheFileAsTheCommandLineCheckDoes) {
    // Blanks the generator would write otherwise and LF line ends, which matter once a jump searches past 512 bytes.
    const std::string script =
        "if exist a  (goto  nowhere)\ngoto here\nrem " + std::string(600, 'x') + "\n:here\nset y = 2\necho";
    // The view's result is compared entry by entry with AnalyzeScript on the same bytes, so the
    // editor and the command-line check cannot judge the file differently.
    ASSERT_TRUE(NextResult([&] { m_window->StartUp(Script("a.bat", QByteArray::fromStdString(script))); }));
    const std::vector<TQVXDiagnostic> expected = AnalyzeScript(script);
    ASSERT_EQ(View().Problems().size(), expected.size());
    // Guards that the script really yields the LF-only diagnostic. Without it, line ends would go
    // untested.
    ASSERT_TRUE(std::any_of(expected.begin(), expected.end(),
                            [](const TQVXDiagnostic &p) { return p.Code == TQVXDiagnosticCode::LineFeedOnly; }));
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(View().Problems()[i].Code, expected[i].Code) << i;
        EXPECT_EQ(View().Problems()[i].Line, expected[i].Line) << i;
        EXPECT_EQ(View().Problems()[i].Column, expected[i].Column) << i;
    }
}

TEST_F(ProblemsTest, TheEditorsContextMenuFixesTheLineAfterAPreviewAndUndoRestoresIt) {
    const QString original = QStringLiteral("echo a\r\nset x = 1\r\necho %x%\r\n");
    ASSERT_TRUE(NextResult([&] { m_window->StartUp(Script("a.bat", original.toLatin1())); }));
    QsciScintilla *editor = m_window->Editor();
    EXPECT_TRUE(editor->markersAtLine(1) & (1 << TQVXProblemsView::FixMarker)) << "a light bulb where a fix is";
    EXPECT_FALSE(editor->markersAtLine(0) & (1 << TQVXProblemsView::FixMarker));
    ShowWindow();
    // Maps a line to a point two bytes into it and two pixels below its top. The point is then
    // translated from the viewport to the editor widget, the coordinates the context-menu signal
    // carries.
    const auto pointAt = [&](int line) {
        const long p = Send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line)) + 2;
        const QPoint inView(static_cast<int>(Send(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0, p)),
                            static_cast<int>(Send(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0, p)) + 2);
        return editor->viewport()->mapTo(editor, inView);
    };
    EXPECT_TRUE(FixItems(editor, "PopupMenu1", pointAt(0)).isEmpty()) << "a line without a problem offers no fix";
    // The preview's lines are joined with LF, not with the script's CRLF.
    const QString expectedPreview = QStringLiteral("Before:\nset x = 1\n\nAfter:\nset x= 1");

    // Declined after the preview, nothing changes; agreed, the line is mended.
    for (const bool agree : {false, true}) {
        // The menu is rebuilt on each pass, so declining once does not remove the fix item.
        const QList<QAction *> fixes = FixItems(editor, "PopupMenu1", pointAt(1));
        ASSERT_EQ(fixes.size(), 1);
        EXPECT_EQ(fixes[0]->text(),
                  "Fix: The blank before \"=\" becomes part of the name: this sets \"x \", not \"x\".");
        // The answer is queued before trigger, because the confirmation is asked while the action
        // runs, as the check right after it shows.
        m_prompts.Answers.push_back(agree ? TQVXPromptAnswer::Yes : TQVXPromptAnswer::No);
        fixes[0]->trigger();
        ASSERT_FALSE(m_prompts.Messages.empty());
        EXPECT_EQ(m_prompts.Messages.back().Kind, TQVXPromptKind::Confirmation);
        EXPECT_TRUE(m_prompts.Messages.back().Text.endsWith(expectedPreview))
            << m_prompts.Messages.back().Text.toStdString();
        // Declining leaves the original text; agreeing removes only the blank before "=".
        EXPECT_EQ(ActiveText(), agree ? QStringLiteral("echo a\r\nset x= 1\r\necho %x%\r\n") : original);
    }
    // Applying the fix marks the document as unsaved.
    EXPECT_FALSE(m_window->Workspace().ActiveDocument()->Saved);
    // One Undo restores the original. Only the agreed pass changed the text, and that change is a
    // single undo step.
    Trigger("Undo1");
    EXPECT_EQ(ActiveText(), original) << "the fix is one undo step";
}

TEST_F(ProblemsTest, ARowsContextMenuFixesItsItemAndUndoRestoresIt) {
    const QString original = QStringLiteral("echo a\r\ngoto eof\r\n");
    m_window->StartUp(Script("a.bat", original.toLatin1()));
    ASSERT_TRUE(NextResult([&] { Trigger("SimpleMode1"); }));
    ShowWindow();
    QListView *list = m_window->ItemList();
    // A row's point is the centre of its visual rectangle.
    const auto pointAt = [&](int row) { return list->visualRect(list->model()->index(row, 0)).center(); };
    // Row 0, "echo a", has no problem, so its menu offers no fix.
    EXPECT_TRUE(FixItems(list, "PopupMenu3", pointAt(0)).isEmpty());
    const QList<QAction *> fixes = FixItems(list, "PopupMenu3", pointAt(1));
    ASSERT_EQ(fixes.size(), 1);
    EXPECT_EQ(fixes[0]->text(), "Fix: The label \"eof\" does not exist.");
    m_prompts.Answers.push_back(TQVXPromptAnswer::Yes);
    fixes[0]->trigger();
    ASSERT_FALSE(m_prompts.Messages.empty());
    // The fix turns the missing label "eof" into the built-in ":eof" target.
    EXPECT_TRUE(m_prompts.Messages.back().Text.endsWith(QStringLiteral("Before:\ngoto eof\n\nAfter:\ngoto :eof")))
        << m_prompts.Messages.back().Text.toStdString();
    EXPECT_EQ(ActiveText(), QStringLiteral("echo a\r\ngoto :eof\r\n"));
    // The fixed line still forms its own row, so the count stays at two.
    EXPECT_EQ(list->model()->rowCount(), 2);
    EXPECT_FALSE(m_window->Workspace().ActiveDocument()->Saved);
    Trigger("Undo1");
    EXPECT_EQ(ActiveText(), original) << "the fix is one undo step";
}
