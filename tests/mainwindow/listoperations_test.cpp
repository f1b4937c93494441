// The Simple Mode list operations without a dialog: removing, the four moves and
// the keys of the list, each undone and redone, with empty lines hidden and shown.

#include "mainwindowfixture.h"

#include "ui/dialogs/frmdeleteconfirmation.h"

#include <QCheckBox>
#include <QListView>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <deque>

namespace {

class ListOperationsTest : public MainWindowTest {
  protected:
    // The option is set before the file opens and Simple Mode is switched on, because the list
    // built for the document shows or hides empty lines according to optDisplayEmptyLines. Each
    // table row closes the document again with CloseAllDiscarding before the next Open.
    TQVXOpenedFile &Open(const QByteArray &script, bool showEmptyLines) {
        SetOption(&TQVXCommonOptions::optDisplayEmptyLines, showEmptyLines);
        m_window->Workspace().OpenFile(Script("list.bat", script), TQVXModeRule::User);
        Trigger("SimpleMode1");
        return *m_window->ActiveDocument();
    }
    // A negative row clears the selection, which is how the tables describe "no selected row"; any
    // other row becomes the current index in column 0.
    void Select(int row) {
        QListView *list = m_window->ItemList();
        if (row < 0)
            list->clearSelection();
        else
            list->setCurrentIndex(list->model()->index(row, 0));
    }
    // Returns the parser's script text, so the tables compare it byte for byte, including the \r\n
    // line ends.
    static std::string Text(const TQVXOpenedFile &d) { return d.Parser.GetScriptText(); }
    // Closes every document without saving, for the next row of a table.
    void CloseAllDiscarding() {
        // Eight No answers are queued so that CloseAll can discard a modified document at each
        // save question. The queue and the recorded messages are emptied afterwards so that
        // neither carries over into the next table row.
        m_prompts.Answers.assign(8, TQVXPromptAnswer::No);
        m_window->Workspace().CloseAll();
        ASSERT_EQ(m_window->ActiveDocument(), nullptr);
        m_prompts.Answers.clear();
        m_prompts.Messages.clear();
    }
};

// Row is the list row selected before Action runs. Expected is the script text after the action,
// and SelectedAfter is the list row selected afterwards, with -1 for none.
struct ListCase {
    const char *Intent;
    const char *Script;
    bool ShowEmptyLines;
    int Row;
    const char *Action;
    const char *Expected;
    int SelectedAfter;
};

// In the first row, with empty lines hidden, the list shows "echo a" and "echo b", so row 1 is
// "echo b". Move Up places it above both "echo a" and the hidden empty line, which gives "echo
// b\r\necho a\r\n\r\n" with row 0 selected.
TEST_F(ListOperationsTest, EachOperationChangesTheRightOperatorsSelectsAndUndoesInOneStep) {
    const ListCase cases[] = {
        {"hidden: Move Up lands above the shown item and above the empty line", "echo a\r\n\r\necho b\r\n", false, 1,
         "MoveUp1", "echo b\r\necho a\r\n\r\n", 0},
        {"hidden: Move Down lands below the shown item", "echo a\r\n\r\necho b\r\n", false, 0, "MoveDown1",
         "\r\necho b\r\necho a\r\n", 1},
        {"shown: Move Down on the first of three makes it the second", "echo a\r\necho b\r\necho c\r\n", true, 0,
         "MoveDown1", "echo b\r\necho a\r\necho c\r\n", 1},
        {"shown: Move Up passes an empty line one step", "echo a\r\n\r\necho b\r\n", true, 2, "MoveUp1",
         "echo a\r\necho b\r\n\r\n", 1},
        {"Move on Top", "echo a\r\necho b\r\necho c\r\n", false, 2, "MoveonTop1", "echo c\r\necho a\r\necho b\r\n", 0},
        {"hidden: Move to Bottom goes past trailing empty lines", "echo a\r\n\r\necho b\r\n\r\n", false, 0,
         "MovetoBottom1", "\r\necho b\r\n\r\necho a\r\n", 1},
        {"hidden: Remove takes the item of the row, not the empty line", "echo a\r\n\r\necho b\r\n", false, 1,
         "Remove1", "echo a\r\n\r\n", 0},
        {"shown: Remove selects the row that took the item's place", "echo a\r\necho b\r\necho c\r\n", true, 1,
         "Remove1", "echo a\r\necho c\r\n", 1},
        {"shown: Remove an empty line", "echo a\r\n\r\necho c\r\n", true, 1, "Remove1", "echo a\r\necho c\r\n", 1},
        {"Remove the only item leaves an empty list", "echo a\r\n", false, 0, "Remove1", "", -1},
    };
    for (const ListCase &c : cases) {
        SCOPED_TRACE(c.Intent);
        TQVXOpenedFile &d = Open(c.Script, c.ShowEmptyLines);
        // The document must start as saved so that the later EXPECT_FALSE shows that the action
        // itself marked it modified.
        ASSERT_TRUE(d.Saved);
        Select(c.Row);
        Trigger(c.Action);
        EXPECT_EQ(Text(d), c.Expected);
        EXPECT_EQ(m_window->SelectedListRow(), c.SelectedAfter);
        // The number of list rows must equal the number of RowMap entries, both after the edit and
        // after the undo, so that the list and the parser's row map stay in step.
        EXPECT_EQ(m_window->ListRows().size(), static_cast<int>(d.Parser.RowMap.size()));
        EXPECT_FALSE(d.Saved);
        // Each operation records exactly one undo step, so one Undo1 must restore the original
        // script completely.
        EXPECT_EQ(d.UndoStack.size(), 1u);
        EXPECT_TRUE(m_window->Action("Undo1")->isEnabled());
        Trigger("Undo1");
        EXPECT_EQ(Text(d), c.Script);
        EXPECT_EQ(m_window->ListRows().size(), static_cast<int>(d.Parser.RowMap.size()));
        Trigger("Redo1");
        EXPECT_EQ(Text(d), c.Expected);
        // None of these operations may show a message, whether a refusal or a question.
        EXPECT_TRUE(m_prompts.Messages.empty());
        CloseAllDiscarding();
    }
}

// For every row, the script, the Saved flag, the empty undo stack and the selection must all stay
// as they were, and a selection of -1 must stay -1. In the second row, the only thing above "echo
// a" is a hidden empty line, so Move Up on it counts as no change.
TEST_F(ListOperationsTest, MovesThatChangeNothingAndOperationsWithoutASelectionRecordNothing) {
    const struct {
        const char *Intent;
        const char *Script;
        int Row;
        const char *Action;
    } cases[] = {
        {"Move Up on the first row", "echo a\r\necho b\r\n", 0, "MoveUp1"},
        {"Move Up on the first row below a hidden empty line", "\r\necho a\r\necho b\r\n", 0, "MoveUp1"},
        {"Move on Top on the first operator", "echo a\r\necho b\r\n", 0, "MoveonTop1"},
        {"Move Down on the last row", "echo a\r\necho b\r\n", 1, "MoveDown1"},
        {"Move Down on the last row above a hidden empty line", "echo a\r\necho b\r\n\r\n", 1, "MoveDown1"},
        {"Move to Bottom on the last operator", "echo a\r\necho b\r\n", 1, "MovetoBottom1"},
        {"Remove without a selected row", "echo a\r\necho b\r\n", -1, "Remove1"},
        {"Move Down without a selected row", "echo a\r\necho b\r\n", -1, "MoveDown1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Intent);
        TQVXOpenedFile &d = Open(c.Script, false);
        Select(c.Row);
        Trigger(c.Action);
        EXPECT_EQ(Text(d), c.Script);
        EXPECT_TRUE(d.Saved);
        EXPECT_TRUE(d.UndoStack.empty());
        EXPECT_EQ(m_window->SelectedListRow(), c.Row);
        CloseAllDiscarding();
    }
}

// Simple Mode commands in Professional Mode must each give a message and must leave the text
// untouched. There are three commands, so there are three messages.
TEST_F(ListOperationsTest, TheCommandsRefuseInProfessionalMode) {
    TQVXOpenedFile &d = Open("echo a\r\necho b\r\n", false);
    Select(1);
    // The switch happens after a row was selected, so the refusal does not depend on whether
    // anything is selected.
    Trigger("ProfessionalMode1");
    for (const char *id : {"Remove1", "MoveUp1", "MoveonTop1"})
        Trigger(id);
    EXPECT_EQ(Text(d), "echo a\r\necho b\r\n");
    ASSERT_EQ(m_prompts.Messages.size(), 3u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "Please, switch to simple mode.");
}

// Ctrl+Down and Ctrl+Up on the list move the selected item, Delete removes it, and the selection
// moves with the item.
TEST_F(ListOperationsTest, TheKeysOfTheListRunTheirCommandsAndTheSelectionFollowsTheMovedItem) {
    TQVXOpenedFile &d = Open("echo a\r\necho b\r\necho c\r\n", false);
    QListView *list = m_window->ItemList();
    Select(0);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Text(d), "echo b\r\necho a\r\necho c\r\n");
    EXPECT_EQ(m_window->SelectedListRow(), 1);
    QTest::keyClick(list, Qt::Key_Down, Qt::ControlModifier);
    EXPECT_EQ(Text(d), "echo b\r\necho c\r\necho a\r\n");
    EXPECT_EQ(m_window->SelectedListRow(), 2);
    // The text is "echo b, echo c, echo a" at this point, so Ctrl+Up moves "echo a" from row 2 to
    // row 1. Delete then removes it, which leaves "echo b\r\necho c\r\n".
    QTest::keyClick(list, Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(m_window->SelectedListRow(), 1);
    QTest::keyClick(list, Qt::Key_Delete);
    EXPECT_EQ(Text(d), "echo b\r\necho c\r\n");
    // Three moves and one removal give four undo steps, one for each key press.
    EXPECT_EQ(d.UndoStack.size(), 4u);
    // Plain arrows still move the selection, not the item.
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_EQ(m_window->SelectedListRow(), 0);
    EXPECT_EQ(Text(d), "echo b\r\necho c\r\n");
}

// StoreOption writes the option to the settings store as well as to memory, so the removal code
// reads it back from the store.
class RemovalConfirmationTest : public ListOperationsTest {
  protected:
    void StoreOption(bool on) {
        SetOption(&TQVXCommonOptions::optShowDeleteCommandConfirmation, on);
        m_options.WriteOne("optShowDeleteCommandConfirmation");
    }
};

// Each row starts with the option either stored or absent, gives a queued dialog answer or none,
// and then checks both the text and the stored value after Remove1.
TEST_F(RemovalConfirmationTest, TheOptionDecidesWhetherToAskAndTheCheckBoxSwitchesItOffWhateverTheAnswer) {
    const struct {
        const char *Intent;
        std::optional<bool> Stored;             // none: absent from the store
        std::optional<TQVXRemovalAnswer> Given; // none: no question expected
        // Removed tells whether "echo b" should be gone. StoredAfter is the expected stored text,
        // or nullptr when the key must still be absent.
        bool Removed;
        const char *StoredAfter;
    } cases[] = {
        {"absent option asks nothing", std::nullopt, std::nullopt, true, nullptr},
        {"option off asks nothing", false, std::nullopt, true, "0"},
        {"Yes, box unchecked: removed, the question stays on", true, TQVXRemovalAnswer{true, false}, true, "1"},
        {"No, box checked: kept, the question is off", true, TQVXRemovalAnswer{false, true}, false, "0"},
        {"No, box unchecked: kept, the question stays on", true, TQVXRemovalAnswer{false, false}, false, "1"},
        {"Yes, box checked: removed, the question is off", true, TQVXRemovalAnswer{true, true}, true, "0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Intent);
        // Removing the whole "Common Options" group gives every row the same starting point. The
        // handle is then released before StoreOption writes the option again.
        auto settings = OpenQuivexSettings();
        settings->remove(QStringLiteral("Common Options"));
        settings.reset();
        if (c.Stored) StoreOption(*c.Stored);
        // The value in memory is not what counts: it is read afresh.
        SetOption(&TQVXCommonOptions::optShowDeleteCommandConfirmation, !c.Stored.value_or(false));
        // RemovalQuestions keeps counting across rows, so only the increase for this row is
        // compared.
        const int askedBefore = m_prompts.RemovalQuestions;
        // An answer is queued only when a question is expected. The check after the loop that
        // Removals is empty proves that every queued answer was used.
        if (c.Given) m_prompts.Removals.push_back(*c.Given);
        TQVXOpenedFile &d = Open("echo a\r\necho b\r\n", false);
        Select(1);
        Trigger("Remove1");
        EXPECT_EQ(m_prompts.RemovalQuestions - askedBefore, c.Given ? 1 : 0);
        EXPECT_EQ(Text(d), c.Removed ? "echo a\r\n" : "echo a\r\necho b\r\n");
        EXPECT_EQ(d.Saved, !c.Removed);
        EXPECT_EQ(d.UndoStack.size(), c.Removed ? 1u : 0u);
        // Removing row 1 of two selects row 0. When the item is kept, row 1 stays selected.
        EXPECT_EQ(m_window->SelectedListRow(), c.Removed ? 0 : 1);
        const auto stored = Stored(QStringLiteral("Common Options/Common Options/optShowDeleteCommandConfirmation"));
        EXPECT_EQ(stored.value_or(QStringLiteral("<absent>")),
                  c.StoredAfter ? QString::fromLatin1(c.StoredAfter) : QStringLiteral("<absent>"));
        CloseAllDiscarding();
    }
    EXPECT_TRUE(m_prompts.Removals.empty());
    // No question came up without a queued answer to meet it.
    EXPECT_EQ(m_prompts.Unanswered, 0);
}

// The first Remove is answered No with "don't show again" checked, so "echo a" stays. The second
// Remove must then remove "echo a" without a question, and the question counter stays at 1.
TEST_F(RemovalConfirmationTest, AfterDontShowAgainTheNextRemovalAsksNothing) {
    StoreOption(true);
    m_prompts.Removals.push_back({false, true});
    TQVXOpenedFile &d = Open("echo a\r\necho b\r\necho c\r\n", false);
    Select(0);
    Trigger("Remove1");
    EXPECT_EQ(Text(d), "echo a\r\necho b\r\necho c\r\n");
    Trigger("Remove1");
    EXPECT_EQ(Text(d), "echo b\r\necho c\r\n");
    EXPECT_EQ(m_prompts.RemovalQuestions, 1);
}

// The dialog makes No the default button and has no close button, and F1 passes its help topic to
// the prompts object.
TEST(DeleteConfirmation, NoIsTheDefaultAndF1OpensItsTopic) {
    TQVXScriptedPrompts prompts;
    TfrmDeleteConfirmation dialog(prompts);
    EXPECT_TRUE(dialog.findChild<QPushButton *>("btnNo")->isDefault());
    EXPECT_FALSE(dialog.findChild<QPushButton *>("btnYes")->isDefault());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    QTest::keyClick(&dialog, Qt::Key_F1);
    EXPECT_EQ(prompts.HelpTopics, std::vector<QString>{"RemovingCommandConfirmation"});
}

TEST(DeleteConfirmation, TheAnswerCarriesTheCheckBoxWhicheverWayTheQuestionIsClosed) {
    enum class Close { Yes, No, Escape };
    const struct {
        Close How;
        bool Check;
        bool Remove;
    } cases[] = {{Close::Yes, false, true},
                 {Close::Yes, true, true},
                 {Close::No, true, false},
                 {Close::Escape, true, false},
                 {Close::Escape, false, false}};
    for (const auto &c : cases) {
        // The trace number is How * 2 + Check. For example, Escape (2) with the box checked gives
        // 5.
        SCOPED_TRACE(static_cast<int>(c.How) * 2 + c.Check);
        TQVXScriptedPrompts prompts;
        TfrmDeleteConfirmation dialog(prompts);
        bool startedUnchecked = false;
        // Ask() blocks until the dialog closes, so the zero-delay timer acts from inside its event
        // loop. It records the check box's starting state, sets the box and then closes the dialog
        // in the chosen way.
        QTimer::singleShot(0, [&] {
            startedUnchecked = !dialog.DontShowAgain()->isChecked();
            dialog.DontShowAgain()->setChecked(c.Check);
            if (c.How == Close::Escape)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.findChild<QPushButton *>(c.How == Close::Yes ? "btnYes" : "btnNo")->click();
        });
        const TQVXRemovalAnswer answer = dialog.Ask();
        // The check box must start unchecked on every run, whatever was chosen in a dialog before.
        EXPECT_TRUE(startedUnchecked);
        EXPECT_EQ(answer.Remove, c.Remove);
        EXPECT_EQ(answer.DontShowAgain, c.Check);
    }
}

} // namespace
