// The editing commands of the two views through the main window: block
// commands, find, replace, go to line, bookmarks, the Simple Mode clipboard,
// and finding one's way with labels, folds and the current label.

#include "mainwindowfixture.h"

#include "platform/scriptencoding.h"
#include "settings/editorsettings.h"
#include "settings/languagefile.h"
#include "settings/xmlsettings.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/frmeditoroptions.h"
#include "ui/main/findreplace.h"
#include "ui/main/windowfactory.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QToolBar>

namespace {

using Sci = QsciScintillaBase;

// Opens scripts in Professional Mode and drives the editor by document positions computed from
// line and column.
class EditingTest : public MainWindowTest {
  protected:
    // The find windows come from the window factory, as in the application.
    void SetUp() override {
        MainWindowTest::SetUp();
        GiveWindows();
    }
    // Opens with the User mode rule and then switches to Professional Mode explicitly, returning
    // the document that is then active.
    TQVXOpenedFile &OpenProfessional(const QByteArray &script) {
        m_window->Workspace().OpenFile(Script("edit.bat", script), TQVXModeRule::User);
        Trigger("ProfessionalMode1");
        return *m_window->ActiveDocument();
    }
    QsciScintilla *Editor() const { return m_window->Editor(); }
    QString Text() const { return Editor()->text(); }
    // SCI_FINDCOLUMN turns a line and a column into a document position, counting tabs by their
    // width.
    long Position(int line, int column) const {
        return Editor()->SendScintilla(Sci::SCI_FINDCOLUMN, static_cast<unsigned long>(line),
                                       static_cast<long>(column));
    }
    void Select(int fromLine, int fromColumn, int toLine, int toColumn) {
        // SCI_SETSEL takes the anchor and then the caret; equal positions give an empty selection
        // with the caret there.
        Editor()->SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(Position(fromLine, fromColumn)),
                                Position(toLine, toColumn));
    }
    void Caret(int line, int column) {
        Select(line, column, line, column);
        // The editor tells where its caret went once it is idle.
        QApplication::processEvents();
    }
    // A bookmark item of the Edit menu.
    void Bookmark(const char *id) {
        // Toggle items live in the ToggleBookmark1 submenu and jump items in GotoBookmark1; the
        // item is then found by its object name.
        const bool toggle = QByteArray(id).startsWith("Toggle");
        auto *menu = m_window->findChild<QMenu *>(toggle ? "ToggleBookmark1" : "GotoBookmark1");
        ASSERT_NE(menu, nullptr);
        auto *item = menu->findChild<QAction *>(QString::fromLatin1(id));
        ASSERT_NE(item, nullptr) << id;
        item->trigger();
    }
    int CaretLine() const {
        int line = 0, index = 0;
        Editor()->getCursorPosition(&line, &index);
        return line;
    }
    QString Selected() const { return Editor()->selectedText(); }
    void CloseAllDiscarding() {
        // Eight No answers cover every save prompt CloseAll may raise; clearing afterwards means
        // later checks see only their own messages.
        m_prompts.Answers.assign(8, TQVXPromptAnswer::No);
        m_window->Workspace().CloseAll();
        m_prompts.Answers.clear();
        m_prompts.Messages.clear();
    }
    // Returns the named child of type W and records a test failure when there is none.
    template <typename W> W *Find(QWidget *window, const char *name) {
        W *w = window->findChild<W *>(QString::fromLatin1(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Types into a find window and presses one of its buttons.
    void Search(QWidget *window, const QString &text, bool wholeWord, bool matchCase, const char *button) {
        Find<QLineEdit>(window, "edtFind")->setText(text);
        Find<QCheckBox>(window, "chkWholeWord")->setChecked(wholeWord);
        Find<QCheckBox>(window, "chkMatchCase")->setChecked(matchCase);
        Find<QPushButton>(window, button)->click();
    }
    QStringList MessageTexts() const {
        QStringList texts;
        for (const auto &m : m_prompts.Messages)
            texts << m.Text;
        return texts;
    }
};

struct BlockCase {
    const char *Intent;
    const char *Script;
    // Lines and columns are zero-based; equal start and end give an empty selection at the caret.
    int FromLine, FromColumn, ToLine, ToColumn; // the selection
    const char *Command;
    const char *Expected;
};

TEST_F(EditingTest, BlockCommandsChangeWholeLinesAndUndoInOneStep) {
    const BlockCase cases[] = {
        {"two selected lines ending with a line break", "echo a\r\nrem b\r\ndir\r\n", 0, 0, 2, 0, "CommentBlock1",
         "rem echo a\r\nrem rem b\r\ndir\r\n"},
        {"a selection inside a line takes the whole line", "echo a\r\ndir x\r\n", 1, 1, 1, 3, "EchoBlock1",
         "echo a\r\necho dir x\r\n"},
        {"no selection: the caret's line", "dir\r\necho b\r\n", 1, 2, 1, 2, "UnechoBlock1", "dir\r\nb\r\n"},
        {"uncomment rem, REM and ::, never lorem", "rem x\r\nREM y\r\n:: z\r\necho lorem\r\n", 0, 0, 3, 10,
         "UncommentBlock1", "x\r\ny\r\nz\r\necho lorem\r\n"},
        {"@ and Un-@ keep indents and an @ inside a line", "  dir\r\necho user@host\r\n", 0, 0, 1, 14, "AtBlock1",
         "  @dir\r\n@echo user@host\r\n"},
        {"Un-@ leaves the blank after the @", "@ dir\r\necho user@host\r\n", 0, 0, 1, 3, "UnAtBlock1",
         " dir\r\necho user@host\r\n"},
        {"after characters of two bytes in the editor", "rem \xE4\xF6\r\necho \xFC\r\ndir\r\n", 1, 1, 1, 2,
         "CommentBlock1", "rem \xE4\xF6\r\nrem echo \xFC\r\ndir\r\n"},
    };
    // Each case opens its own document and closes it discarding changes, so no case inherits
    // another's undo steps.
    for (const BlockCase &c : cases) {
        SCOPED_TRACE(c.Intent);
        TQVXOpenedFile &d = OpenProfessional(c.Script);
        const QString before = Text();
        Select(c.FromLine, c.FromColumn, c.ToLine, c.ToColumn);
        Trigger(c.Command);
        // The script bytes are Latin-1 here, so fromLatin1 gives the text the editor should show,
        // including the two-byte case.
        EXPECT_EQ(Text(), QString::fromLatin1(c.Expected));
        EXPECT_FALSE(d.Saved);
        // The model follows at once, so Simple Mode and saving see the change.
        EXPECT_EQ(d.Parser.GetScriptText(),
                  std::string(c.Expected) + (QByteArray(c.Expected).endsWith('\n') ? "" : "\r\n"));
        Trigger("Undo1");
        EXPECT_EQ(Text(), before);
        CloseAllDiscarding();
    }
}

TEST_F(EditingTest, TypedBurstsAndTheBlockCommandKeysUndoInOrderDownToTheOpenedText) {
    // A 100 ms undo interval closes typed bursts quickly; pause waits until the timer stops, which
    // ends the burst as one step.
    SetOption(&TQVXCommonOptions::frmMain_tmrUndo1_Interval, 100);
    ShowWindow();
    // Key clicks reach the editor only while its window is active.
    QApplication::setActiveWindow(m_window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(m_window.get()));
    OpenProfessional("");
    const auto pause = [this] {
        ASSERT_TRUE(WaitFor([this] { return !m_window->Workspace().UndoTimer()->isActive(); }));
    };
    const auto press = [this](Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        Editor()->setFocus();
        QTest::keyClick(Editor(), key, modifiers);
    };
    Type("rem one");
    pause();
    press(Qt::Key_Return);
    Type("rem two");
    pause();
    // The editor's own binding of the key would upper-case the selection instead.
    Select(1, 0, 1, 7);
    press(Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Text(), "rem one\r\ntwo");
    // Each Ctrl+Z undoes one step: first the uncomment, then the burst made of Return and "rem
    // two", then the first burst, which leaves the opened empty text.
    for (const char *expected : {"rem one\r\nrem two", "rem one", ""}) {
        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_EQ(Text(), QString::fromLatin1(expected));
    }
    EXPECT_FALSE(m_window->Action("Undo1")->isEnabled()) << "the opened text is the first step";
    // One more Ctrl+Z with nothing left to undo keeps the text empty.
    press(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(Text(), "");
}

TEST_F(EditingTest, BlockCommandsKeepALastLineWithoutABreakSo) {
    OpenProfessional("echo a\r\n");
    // setText replaces the text, so the last line "dir" has no line break; commenting and
    // uncommenting must not add one.
    Editor()->setText("echo a\r\ndir");
    Select(0, 0, 1, 3);
    Trigger("CommentBlock1");
    EXPECT_EQ(Text(), "rem echo a\r\nrem dir");
    Trigger("UncommentBlock1");
    EXPECT_EQ(Text(), "echo a\r\ndir");
}

TEST_F(EditingTest, BlockCommandsThatChangeNothingRecordNothingAndSimpleModeIgnoresThem) {
    TQVXOpenedFile &d = OpenProfessional("del premium.txt\r\n");
    // "del premium.txt" has "rem" only inside a word, so uncomment finds nothing to remove: the
    // document stays saved and gains no undo step.
    Caret(0, 0);
    Trigger("UncommentBlock1");
    EXPECT_EQ(Text(), "del premium.txt\r\n");
    EXPECT_TRUE(d.Saved);
    EXPECT_TRUE(d.UndoStack.empty());
    Trigger("SimpleMode1");
    // In Simple Mode the comment command leaves the model alone and shows no message.
    Trigger("CommentBlock1");
    EXPECT_EQ(d.Parser.GetScriptText(), "del premium.txt\r\n");
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(EditingTest, ProfessionalModeCutAndPasteAreOneStepEachAndPasteTakesTheScriptsLineEnds) {
    // This script uses LF line ends only, so the pasted CRLF must become LF.
    TQVXOpenedFile &d = OpenProfessional("echo \xE4\xF6\ndir\n");
    // Columns 5 to 6 select the single character \xE4 after "echo ".
    Select(0, 5, 0, 6);
    Trigger("Cut1");
    EXPECT_EQ(QApplication::clipboard()->text(), QString::fromLatin1("\xE4"));
    EXPECT_EQ(Text(), QString::fromLatin1("echo \xF6\ndir\n"));
    EXPECT_EQ(d.UndoStack.size(), 1u);
    EXPECT_FALSE(d.Saved);
    Caret(1, 0);
    QApplication::clipboard()->setText(QString::fromLatin1("rem \xFC\r\n"));
    Trigger("Paste1");
    EXPECT_EQ(Text(), QString::fromLatin1("echo \xF6\nrem \xFC\ndir\n"));
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETCURRENTPOS), Position(2, 0)) << "the caret follows the pasted text";
    EXPECT_EQ(d.UndoStack.size(), 2u);
    EXPECT_EQ(d.Parser.GetScriptText(), "echo \xF6\nrem \xFC\ndir\n") << "the model follows at once";
    Trigger("Undo1");
    EXPECT_EQ(d.Parser.GetScriptText(), "echo \xF6\ndir\n");
}

TEST_F(EditingTest, FindInProfessionalModeWithWholeWordCaseAndItsMessages) {
    OpenProfessional("xcopy a\r\nCOPY b\r\ncopy c\r\n");
    Caret(0, 0);
    Trigger("Find1");
    TfrmFindText *find = m_window->FindWindow();
    ASSERT_TRUE(find->isVisible());
    Search(find, "copy", false, false, "btnFindNext");
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETSELECTIONSTART), Position(0, 1)) << "inside xcopy";
    Search(find, "copy", true, false, "btnFindNext");
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETSELECTIONSTART), Position(1, 0)) << "COPY: a whole word";
    Search(find, "copy", true, true, "btnFindNext");
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETSELECTIONSTART), Position(2, 0)) << "copy in its case";
    EXPECT_TRUE(m_prompts.Messages.empty());

    // Searching again past the last match gives a warning, and an empty search text gives an
    // error.
    Search(find, "copy", true, true, "btnFindNext");
    Search(find, "", false, false, "btnFindNext");
    EXPECT_EQ(MessageTexts(), QStringList({"Search text 'copy' not found!", "Please, enter text!"}));
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Warning);
    EXPECT_EQ(m_prompts.Messages[1].Kind, TQVXPromptKind::Error);
    EXPECT_EQ(Text(), "xcopy a\r\nCOPY b\r\ncopy c\r\n") << "finding never changes the text";
}

TEST_F(EditingTest, SearchAgainAfterFindUpwardsSearchesDownwards) {
    OpenProfessional("dir 1\r\ndir 2\r\ndir 3\r\n");
    Caret(1, 4);
    Trigger("Find1");
    TfrmFindText *find = m_window->FindWindow();
    Find<QComboBox>(find, "cbDirection")->setCurrentIndex(0);
    Search(find, "dir", false, false, "btnFindNext");
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETSELECTIONSTART), Position(1, 0)) << "up: the match before the caret";
    Trigger("SearchAgain1");
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETSELECTIONSTART), Position(2, 0));
    EXPECT_TRUE(find->Down());
}

TEST_F(EditingTest, ReplaceNeverTouchesTextBeforeTheCaretAndReportsItsCount) {
    TQVXOpenedFile &d = OpenProfessional("copy 1\r\ncopy 2\r\nxcopy 3\r\nCOPY 4\r\n");
    Caret(1, 0);
    Trigger("Replace1");
    TfrmReplaceText *replace = m_window->ReplaceWindow();
    ASSERT_TRUE(replace->isVisible());
    Find<QLineEdit>(replace, "edtReplace")->setText("robocopy");
    Search(replace, "copy", true, false, "btnReplaceAll");
    EXPECT_EQ(Text(), "copy 1\r\nrobocopy 2\r\nxcopy 3\r\nrobocopy 4\r\n");
    EXPECT_EQ(m_window->findChild<QLabel *>("pnlSearchResult")->text(), "2 replaced");
    EXPECT_TRUE(m_prompts.Messages.empty());
    // The model follows at once and holds the same bytes as the editor.
    EXPECT_EQ(d.Parser.GetScriptText(), UnicodeToScript(Text()));
    Trigger("Undo1");
    EXPECT_EQ(Text(), "copy 1\r\ncopy 2\r\nxcopy 3\r\nCOPY 4\r\n");

    // One Replace takes the next match after the caret, and the next press the one after it.
    Caret(0, 3);
    Search(replace, "copy", false, true, "btnReplace");
    EXPECT_EQ(Text(), "copy 1\r\nrobocopy 2\r\nxcopy 3\r\nCOPY 4\r\n");
    Search(replace, "copy", false, true, "btnReplace");
    EXPECT_EQ(Text(), "copy 1\r\nrobocopy 2\r\nxrobocopy 3\r\nCOPY 4\r\n");
    EXPECT_EQ(m_window->findChild<QLabel *>("pnlSearchResult")->text(), "1 replaced");

    Caret(3, 0);
    Search(replace, "copy 1", false, false, "btnReplaceAll");
    Search(replace, "", false, false, "btnReplace");
    EXPECT_EQ(MessageTexts(),
              QStringList({"Search text 'copy 1' could not be replaced!", "Can't replace an empty text!"}));
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
}

TEST_F(EditingTest, FindInSimpleModeRowsWithWholeWord) {
    // In Simple Mode find works on the item rows; with nothing selected the search begins at the
    // first row.
    m_window->Workspace().OpenFile(Script("rows.bat", "echo dirt\r\ndir\r\necho dir here\r\n"), TQVXModeRule::User);
    Trigger("SimpleMode1");
    m_window->ItemList()->clearSelection();
    Trigger("Find1");
    EXPECT_EQ(m_window->FindRow(), -1);
    TfrmFindText *find = m_window->FindWindow();
    Search(find, "dir", false, false, "btnFindNext");
    // Row 0, "echo dirt", contains dir when whole word is off.
    EXPECT_EQ(m_window->SelectedListRow(), 0) << "without a selection the first row is searched";
    Search(find, "dir", true, false, "btnFindNext");
    EXPECT_EQ(m_window->SelectedListRow(), 2) << "whole word: dir between blanks";
    Search(find, "dir", true, false, "btnFindNext");
    // With no further match the selection stays on row 2 and no message appears.
    EXPECT_EQ(m_window->SelectedListRow(), 2) << "no match further down: nothing happens";
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(EditingTest, GoToLineNumber) {
    struct Case {
        const char *Intent;
        // std::nullopt answers the prompt as if it were cancelled.
        std::optional<QString> Answer;
        int Line;
    } cases[] = {
        {"a line", QString("3"), 2},
        {"past the end: the last line", QString("999"), 5},
        {"zero: the first", QString("0"), 0},
        {"negative: the first", QString("-4"), 0},
        {"cancelled counts as 1", std::nullopt, 0},
    };
    OpenProfessional("a\r\nb\r\nc\r\nd\r\ne\r\n");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Intent);
        // The caret is reset before each case, so the line reached depends only on the answer.
        Caret(3, 1);
        m_prompts.Inputs = {c.Answer};
        Trigger("GotoLineNumber1");
        EXPECT_EQ(CaretLine(), c.Line);
        EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETCURRENTPOS), Position(c.Line, 0));
    }
    EXPECT_EQ(m_prompts.InputPrompts.back(), "Enter number of line:");
    EXPECT_TRUE(m_prompts.Messages.empty());
    Caret(3, 1);
    // A non-numeric answer shows an error, and the caret keeps its line and column.
    m_prompts.Inputs = {QString("abc")};
    Trigger("GotoLineNumber1");
    EXPECT_EQ(MessageTexts(), QStringList({"You entered wrong value"}));
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETCURRENTPOS), Position(3, 1)) << "the caret stays";
}

TEST_F(EditingTest, BookmarksWithTheirChecksButtonsAndDocuments) {
    OpenProfessional("a\r\nb\r\nc\r\nd\r\n");
    Caret(2, 1);
    Bookmark("ToggleBookmark3");
    EXPECT_EQ(m_window->BookmarkLine(3), 2);
    EXPECT_TRUE(m_window->BookmarkChecked(3));
    EXPECT_FALSE(m_window->BookmarkChecked(4));
    Caret(0, 0);
    Bookmark("GotoBookmark3");
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETCURRENTPOS), Position(2, 1));
    // Bookmark 5 was never set, so jumping to it leaves the caret where it is.
    Bookmark("GotoBookmark5");
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETCURRENTPOS), Position(2, 1)) << "an unset bookmark goes nowhere";

    // Another document has its own bookmarks; coming back shows these again.
    m_window->Workspace().OpenFile(Script("other.bat", "x\r\n"), TQVXModeRule::User);
    Trigger("ProfessionalMode1");
    EXPECT_EQ(m_window->BookmarkLine(3), -1);
    EXPECT_FALSE(m_window->BookmarkChecked(3));
    m_window->Tabs()->setCurrentIndex(0);
    EXPECT_EQ(m_window->BookmarkLine(3), 2);
    EXPECT_TRUE(m_window->BookmarkChecked(3));

    // The bar's toggle button is the same command.
    auto *button = m_window->BookmarksBar()->findChild<QToolButton *>("tbToggleBookmark7");
    ASSERT_NE(button, nullptr);
    Caret(1, 0);
    button->click();
    EXPECT_EQ(m_window->BookmarkLine(7), 1);
    EXPECT_TRUE(button->isChecked());

    // In Simple Mode toggling is refused with a message and existing bookmarks remain, but Clear
    // Bookmarks still works and unchecks all ten and the bar button.
    Trigger("SimpleMode1");
    Bookmark("ToggleBookmark2");
    EXPECT_EQ(MessageTexts(), QStringList({"Please, switch to professional mode."}));
    EXPECT_FALSE(m_window->BookmarkChecked(2));
    EXPECT_TRUE(m_window->BookmarkChecked(3));
    Trigger("ClearBookmarks1");
    for (int n = 0; n < 10; ++n)
        EXPECT_FALSE(m_window->BookmarkChecked(n)) << n;
    EXPECT_FALSE(button->isChecked());
    Trigger("ProfessionalMode1");
    // After clearing, bookmark 3 is still gone back in Professional Mode.
    EXPECT_EQ(m_window->BookmarkLine(3), -1);
}

TEST_F(EditingTest, SimpleModeClipboardCopiesCutsAndPastesItems) {
    m_window->Workspace().OpenFile(Script("clip.bat", "echo a\r\necho b\r\necho c\r\n"), TQVXModeRule::User);
    Trigger("SimpleMode1");
    TQVXOpenedFile &d = *m_window->ActiveDocument();
    // Copy puts row 1's text on the clipboard without a line break and leaves the document saved.
    m_window->ItemList()->setCurrentIndex(m_window->ItemList()->model()->index(1, 0));
    Trigger("Copy1");
    EXPECT_EQ(QApplication::clipboard()->text(), "echo b");
    EXPECT_TRUE(d.Saved);
    Trigger("Cut1");
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho c\r\n");
    EXPECT_FALSE(d.Saved);

    QApplication::clipboard()->setText("dir x\r\nrem y\r\nset z=1\r\n");
    // After the cut the rows are echo a and echo c; pasting with echo c selected puts all three
    // clipboard lines between them.
    m_window->ItemList()->setCurrentIndex(m_window->ItemList()->model()->index(1, 0));
    Trigger("Paste1");
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\ndir x\r\nrem y\r\nset z=1\r\necho c\r\n");
    // One Undo removes all three pasted items.
    Trigger("Undo1");
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho c\r\n");

    const std::size_t steps = d.UndoStack.size();
    // An empty clipboard neither changes the text nor adds an undo step.
    QApplication::clipboard()->setText(QString());
    Trigger("Paste1");
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho c\r\n");
    EXPECT_EQ(d.UndoStack.size(), steps) << "an empty clipboard changes nothing";
}

const char *const NestedScript = "@echo off\r\n"                 // 0
                                 ":start\r\n"                    // 1
                                 "if exist \"a (1).txt\" (\r\n"  // 2 header
                                 "  for %%f in (*.txt) do (\r\n" // 3 header
                                 "    echo ^(%%f^)\r\n"          // 4
                                 "  )\r\n"                       // 5
                                 ") else (\r\n"                  // 6 header
                                 "  goto :finish\r\n"            // 7
                                 ")\r\n"                         // 8
                                 ":finish\r\n"                   // 9
                                 "call :start\r\n";              // 10

TEST_F(EditingTest, LabelsListFoldsAndCurrentLabelOnNestedBlocks) {
    ShowWindow();
    OpenProfessional(NestedScript);
    // The outline is computed at once, so labels and fold levels are ready without waiting for the
    // timer.
    m_window->UpdateOutline();
    QComboBox *labels = m_window->LabelsList();
    ASSERT_EQ(labels->count(), 2);
    EXPECT_EQ(labels->itemText(0), ":start");
    EXPECT_EQ(labels->itemText(1), ":finish");

    const int base = Sci::SC_FOLDLEVELBASE;
    const int header = Sci::SC_FOLDLEVELHEADERFLAG;
    // Each line's level, masked to its number and header flag: a header keeps its outer level and
    // its body is one deeper; ") else (" is a header at the base level again.
    const int expected[] = {base,     base,     base | header, (base + 1) | header,
                            base + 2, base + 1, base | header, base + 1,
                            base,     base,     base,          base};
    for (int line = 0; line < 12; ++line)
        EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) &
                      (Sci::SC_FOLDLEVELNUMBERMASK | header),
                  expected[line])
            << "line " << line;

    Caret(4, 2);
    EXPECT_EQ(m_window->StatusText(3), ":start");
    EXPECT_EQ(labels->currentIndex(), 0);
    Caret(0, 0);
    EXPECT_EQ(m_window->StatusText(3), "");

    // The list jumps, and so do goto and call.
    labels->activated(1);
    EXPECT_EQ(CaretLine(), 9);
    Caret(7, 3);
    Trigger("GotoLabel1");
    EXPECT_EQ(CaretLine(), 9);
    Caret(10, 0);
    Trigger("GotoLabel1");
    EXPECT_EQ(CaretLine(), 1);
    EXPECT_EQ(m_window->StatusText(3), ":start");

    // Ctrl+click on a goto's target jumps; a plain click only places the caret.
    const auto click = [&](int line, int column, Qt::KeyboardModifiers modifiers) {
        const long position = Position(line, column);
        const QPoint at(static_cast<int>(Editor()->SendScintilla(Sci::SCI_POINTXFROMPOSITION, 0UL, position)) + 1,
                        static_cast<int>(Editor()->SendScintilla(Sci::SCI_POINTYFROMPOSITION, 0UL, position)) + 2);
        QMouseEvent press(QEvent::MouseButtonPress, at, Editor()->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, modifiers);
        QApplication::sendEvent(Editor()->viewport(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, Editor()->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, modifiers);
        QApplication::sendEvent(Editor()->viewport(), &release);
        QApplication::processEvents();
    };
    click(7, 10, Qt::ControlModifier);
    EXPECT_EQ(CaretLine(), 9);
    click(7, 10, Qt::NoModifier);
    EXPECT_EQ(CaretLine(), 7);
    EXPECT_EQ(m_window->StatusText(3), ":start");
    Trigger("SimpleMode1");
    EXPECT_EQ(m_window->StatusText(3), "") << "the list has no caret to stand under a label";
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(EditingTest, FoldingSurvivesALanguageSwitchEditorOptionsAndViewChanges) {
    ShowWindow();
    OpenProfessional(NestedScript);
    // Returns the lines flagged as fold headers after the outline has been brought up to date.
    const auto headers = [this] {
        // The outline follows once typing pauses; the levels are what the editor holds then.
        m_window->UpdateOutline();
        std::vector<int> lines;
        for (int line = 0; line < Editor()->lines(); ++line)
            if (Editor()->SendScintilla(Sci::SCI_GETFOLDLEVEL, static_cast<unsigned long>(line)) &
                Sci::SC_FOLDLEVELHEADERFLAG)
                lines.push_back(line);
        return lines;
    };
    const std::vector<int> folds = {2, 3, 6};
    ASSERT_EQ(headers(), folds);
    const struct {
        const char *Intent;
        std::function<void()> Change;
    } changes[] = {
        {"a language switch",
         [this] {
             // Loads the German language file and translates the open windows and messages, which
             // must leave the fold levels as they were.
             ASSERT_TRUE(m_localizer.Load(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
             m_localizer.TranslateWindows();
             m_localizer.LoadMessages();
         }},
        {"editor options applied", [this] { m_window->ApplyEditorSettings(TQVXEditorSettings()); }},
        {"editor options in Simple Mode, then back",
         [this] {
             Trigger("SimpleMode1");
             m_window->ApplyEditorSettings(TQVXEditorSettings());
             Trigger("ProfessionalMode1");
         }},
        {"the other view and back",
         [this] {
             Trigger("SimpleMode1");
             Trigger("ProfessionalMode1");
         }},
    };
    for (const auto &change : changes) {
        change.Change();
        EXPECT_EQ(headers(), folds) << change.Intent;
    }
}

TEST_F(EditingTest, TheOutlineFollowsTypingInsteadOfBlockingIt) {
    OpenProfessional("goto :later\r\n");
    // With no label in the text the labels list starts empty.
    m_window->UpdateOutline();
    EXPECT_EQ(m_window->LabelsList()->count(), 0);
    Caret(1, 0);
    Type(":later");
    // The keystrokes are in, the whole-document pass waits for typing to pause.
    EXPECT_TRUE(m_window->OutlineTimer()->isActive());
    EXPECT_EQ(m_window->LabelsList()->count(), 0);
    ASSERT_TRUE(WaitFor([&] { return m_window->LabelsList()->count() == 1; }));
    EXPECT_EQ(m_window->LabelsList()->itemText(0), ":later");

    Caret(0, 0);
    Trigger("GotoLabel1");
    EXPECT_EQ(CaretLine(), 1);
    // A goto whose label does not exist shows a message naming that target.
    Editor()->setText("goto nowhere\r\n");
    Caret(0, 0);
    Trigger("GotoLabel1");
    EXPECT_EQ(MessageTexts(), QStringList({"The script has no label \"nowhere\"."}));
}

TEST_F(EditingTest, ParameterHintOpensAfterABlankForACommand) {
    OpenProfessional("");
    // A known command followed by a blank opens the parameter call tip; ShowHint1 opens it again
    // after it is cancelled, and an unknown command gets none.
    Type("copy ");
    EXPECT_TRUE(WaitFor([&] { return Editor()->SendScintilla(Sci::SCI_CALLTIPACTIVE) != 0; }));
    Editor()->SendScintilla(Sci::SCI_CALLTIPCANCEL);
    Trigger("ShowHint1");
    EXPECT_NE(Editor()->SendScintilla(Sci::SCI_CALLTIPACTIVE), 0);
    Editor()->setText("");
    Caret(0, 0);
    Type("nosuchcommand ");
    Trigger("ShowHint1");
    EXPECT_EQ(Editor()->SendScintilla(Sci::SCI_CALLTIPACTIVE), 0);
}

TEST_F(EditingTest, DeliveredLanguageFilesTranslateTheFindWindows) {
    TQVXLanguageFile english, german;
    ASSERT_TRUE(english.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.english.lng"));
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    // For both find windows, every built-in text must equal the English file's value in the
    // section named after the window's class, and every key must also exist in the German file.
    for (QWidget *window :
         {static_cast<QWidget *>(m_window->FindWindow()), static_cast<QWidget *>(m_window->ReplaceWindow())}) {
        const QString section = QString::fromLatin1(window->metaObject()->className());
        const auto builtIn = TranslatableTexts(window);
        ASSERT_FALSE(builtIn.isEmpty());
        for (const auto &[key, text] : builtIn) {
            EXPECT_EQ(english.Value(section, key, "<missing>"), text) << key.toStdString();
            EXPECT_TRUE(german.Contains(section, key)) << key.toStdString();
        }
        // The English section has no keys beyond those the window itself uses.
        EXPECT_EQ(english.Keys(section).size(), builtIn.size()) << section.toStdString();
    }
    // After the German file is applied, the button no longer shows its English text.
    TranslateWindow(m_window->FindWindow(), german);
    EXPECT_NE(m_window->FindWindow()->findChild<QPushButton *>("btnFindNext")->text(), "&Find Next");
}

} // namespace

namespace {

// The dialog writes to a temporary file; SettingsApplied fires only when OK succeeds, and the
// handler both records the settings and applies them to the main window.
TEST_F(EditingTest, EditorOptionsAreStoredAppliedAndReadAtStart) {
    const QString file = TempPath("settings.xml");
    TfrmEditorOptionsDialog dialog(m_prompts, file);
    std::optional<TQVXEditorSettings> applied;
    QObject::connect(&dialog, &TfrmEditorOptionsDialog::SettingsApplied, m_window.get(),
                     [&](const TQVXEditorSettings &s) {
                         applied = s;
                         m_window->ApplyEditorSettings(s);
                     });
    dialog.show();
    EXPECT_EQ(dialog.Current().TabWidth, TQVXEditorSettings().TabWidth) << "a new file shows the defaults";
    dialog.findChild<QSpinBox *>("spnTabWidth")->setValue(8);
    dialog.findChild<QCheckBox *>("chkWordWrap")->setChecked(false);
    dialog.findChild<QSpinBox *>("spnRightEdge")->setValue(80);
    dialog.findChild<QCheckBox *>("chkOverwrite")->setChecked(true);
    // An unreadable colour keeps the dialog open, shows exactly one message and applies nothing.
    dialog.findChild<QLineEdit *>("edtSelectedColor")->setText("no such colour");
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible()) << "a wrong colour keeps the dialog open";
    ASSERT_EQ(m_prompts.Messages.size(), 1U);
    EXPECT_EQ(m_prompts.Messages[0].Text,
              "\"no such colour\" is not a colour. Enter a name such as silver or a value such as #c0c0c0.");
    EXPECT_FALSE(applied);

    dialog.findChild<QLineEdit *>("edtSelectedColor")->setText("#ffe0a0");
    dialog.accept();
    ASSERT_TRUE(applied);
    EXPECT_EQ(dialog.Stored(), *applied) << "what OK applied is what the file holds";
    EXPECT_EQ(applied->TabWidth, 8);
    EXPECT_EQ(Editor()->tabWidth(), 8);
    EXPECT_EQ(Editor()->wrapMode(), QsciScintilla::WrapNone);
    EXPECT_EQ(Editor()->edgeMode(), QsciScintilla::EdgeLine);
    EXPECT_EQ(Editor()->edgeColumn(), 80);
    EXPECT_TRUE(Editor()->overwriteMode());

    // A window made later starts with the user's stored settings, as its editor options dialog reads them.
    TQVXXmlSettings stored;
    stored.Load();
    WriteEditorSettings(stored, *applied);
    ASSERT_TRUE(stored.Save());
    auto later = MakeWindow();
    // The later window gets its own factory with the same catalogue, options, localizer, prompts
    // and source data folder.
    TQVXWindowFactory laterWindows(
        later.get(), {m_catalogue, m_options, m_localizer, m_prompts, QStringLiteral(QUIVEX_SOURCE_DATA), QString()});
    later->SetWindows(&laterWindows);
    EXPECT_EQ(later->Editor()->tabWidth(), 8);
    EXPECT_EQ(later->Editor()->wrapMode(), QsciScintilla::WrapNone);
    QFile::remove(stored.FilePath());
}

// 1000 is clamped to the largest tab width and -3 to the smallest font size, the non-numeric edge
// falls back to its default, "NO" reads as false, and the colour that was never set keeps its
// default.
TEST(EditorSettings, ValuesOutsideTheirRangesAreBroughtIntoThem) {
    TQVXXmlSettings file(QStringLiteral("unused.xml"));
    file.SetValue("frmMain\\edtCode.TabWidth", "1000");
    file.SetValue("frmMain\\edtCode.Font.Size", "-3");
    file.SetValue("frmMain\\edtCode.RightEdge", "abc");
    file.SetValue("frmMain\\edtCode.WordWrap", "NO");
    const TQVXEditorSettings s = ReadEditorSettings(file);
    EXPECT_EQ(s.TabWidth, TQVXEditorSettings::MaxTabWidth);
    EXPECT_EQ(s.FontSize, TQVXEditorSettings::MinFontSize);
    EXPECT_EQ(s.RightEdge, TQVXEditorSettings().RightEdge);
    EXPECT_FALSE(s.WordWrap);
    EXPECT_EQ(s.SelectedColor, TQVXEditorSettings().SelectedColor);
}

} // namespace
