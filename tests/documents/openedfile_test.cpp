// Documents alone: display names, the undo capacity rule, undo and redo.

#include "documents/openedfile.h"
#include "settings/messages.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The document's current text as the parser writes it out.
std::string Text(const TQVXOpenedFile &d) { return d.Parser.GetScriptText(); }

TEST(OpenedFile, DisplayNameFollowsFileNameAndSavedState) {
    // Reset so that no message text loaded by another test changes the display names.
    Messages().Reset();
    const struct {
        const char *name;
        QString fileName;
        bool saved;
        QString expected;
    } rows[] = {
        {"new document", "", false, "**UNSAVED**"},
        {"changed file", "/x/run.bat", false, "*run.bat"},
        {"saved file", "/x/run.bat", true, "run.bat"},
    };
    // Each row gets a fresh document, so the saved state of one row cannot carry over into the
    // next.
    for (const auto &row : rows) {
        TQVXOpenedFile d(nullptr);
        d.FileName = row.fileName;
        d.SetSaved(row.saved);
        EXPECT_EQ(d.DisplayName(), row.expected) << row.name;
    }
}

TEST(OpenedFile, ANewDocumentStartsAsTheModelSays) {
    TQVXOpenedFile d(nullptr);
    EXPECT_FALSE(d.Saved);
    EXPECT_FALSE(d.SimpleMode);
    EXPECT_FALSE(d.Running);
    EXPECT_EQ(d.SelectedRow, 0);
    EXPECT_EQ(d.Tab, 0);
    EXPECT_EQ(d.Parser.Operators.Count(), 0);
}

// capacity counts steps beyond the first: with capacity 2, six pushes leave three snapshots, and
// capacity 0 still keeps one.
TEST(OpenedFile, TheStackKeepsCapacityPlusOneSteps) {
    for (int capacity : {0, 2, 5}) {
        TQVXOpenedFile d(nullptr);
        // Four more pushes than the stack can hold, so the oldest steps have to be dropped.
        for (int i = 0; i < capacity + 4; ++i) {
            d.Parser.ParseText("echo " + std::to_string(i) + "\r\n");
            d.PushUndo(capacity);
        }
        EXPECT_EQ(static_cast<int>(d.UndoStack.size()), capacity + 1) << capacity;
    }
}

// Undo restores the last pushed snapshot and moves the current text onto the redo stack. Redo does
// the reverse, and each returns false once its stack is empty.
TEST(OpenedFile, UndoAndRedoSwapSnapshots) {
    TQVXOpenedFile d(nullptr);
    d.Parser.ParseText("one\r\n");
    d.PushUndo(10);
    d.Parser.ParseText("two\r\n");
    ASSERT_TRUE(d.Undo(10));
    EXPECT_EQ(Text(d), "one\r\n");
    EXPECT_TRUE(d.UndoStack.empty());
    ASSERT_EQ(d.RedoStack.size(), 1u);
    ASSERT_TRUE(d.Redo(10));
    EXPECT_EQ(Text(d), "two\r\n");
    EXPECT_EQ(d.UndoStack.size(), 1u);
    EXPECT_FALSE(d.Redo(10));
    ASSERT_TRUE(d.Undo(10));
    EXPECT_FALSE(d.Undo(10));
}

TEST(OpenedFilesManager, LookupsGiveNoneOutsideTheList) {
    TQVXOpenedFilesManager list;
    auto *a = list.Add(std::make_unique<TQVXOpenedFile>(nullptr));
    auto *b = list.Add(std::make_unique<TQVXOpenedFile>(nullptr));
    b->Tab = 7;
    // Get gives null for indexes below 0 or at Count(). a still has Tab 0 from construction, yet
    // FindByTab(0) finds nothing.
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(2), nullptr);
    EXPECT_EQ(list.FindByTab(7), b);
    EXPECT_EQ(list.FindByTab(0), nullptr);
    // Remove hands back ownership of the removed document, and the documents after it move down,
    // so b becomes index 0.
    auto taken = list.Remove(a);
    EXPECT_EQ(taken.get(), a);
    EXPECT_EQ(list.Count(), 1);
    EXPECT_EQ(list.Get(0), b);
}

} // namespace

namespace {

TEST(UndoSnapshot, StepsShareTheOperatorsThatDidNotChangeAndRestoreFullCopies) {
    TQVXOpenedFile d(nullptr);
    d.Parser.ParseText("echo a\r\necho b\r\necho c\r\n");
    d.PushUndo(10);
    d.Parser.ParseText("echo a\r\necho B\r\necho c\r\necho d\r\n");
    d.PushUndo(10);
    const TQVXUndoSnapshot &first = *d.UndoStack[0];
    const TQVXUndoSnapshot &second = *d.UndoStack[1];
    EXPECT_EQ(first.Get(0), second.Get(0));
    EXPECT_EQ(first.Get(2), second.Get(2));
    EXPECT_NE(first.Get(1), second.Get(1));
    EXPECT_FALSE(SameOperator(*first.Get(1), *second.Get(1)));

    // The second push recorded the current text, so the first undo lands on that same text and
    // only the second undo reaches the earlier one.
    ASSERT_TRUE(d.Undo(10));
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho B\r\necho c\r\necho d\r\n");
    ASSERT_TRUE(d.Undo(10));
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho b\r\necho c\r\n");
    // The restored list owns its operators: changing it leaves the steps alone.
    d.Parser.Operators.Replace(0, d.Parser.ParseLine("changed"));
    // Redo restores from the recorded steps, so the replacement made on operator 0 does not show
    // up.
    ASSERT_TRUE(d.Redo(10));
    ASSERT_TRUE(d.Redo(10));
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho B\r\necho c\r\necho d\r\n");
}

// Typing in a long document records a step per burst: the few operators a step
// copies must not keep that moment's whole text alive.
TEST(UndoSnapshot, AStepWithFewChangesKeepsOnlyTheirOwnText) {
    TQVXOpenedFile d(nullptr);
    std::string text;
    for (int i = 0; i < 100; ++i)
        text += "echo line " + std::to_string(i) + "\n";
    d.Parser.ParseText(text);
    d.PushUndo(10);
    // Only operator 0 differs from the first step, so it is the only one the second step has to
    // copy.
    d.Parser.ParseText("echo typed\n" + text.substr(text.find('\n') + 1));
    d.PushUndo(10);
    const TQVXOperator &typed = *d.UndoStack[1]->Get(0);
    EXPECT_EQ(typed.Kept.View(), "echo typed\n");
    // Kept.Text is the buffer the view points into. Equal sizes show that the copy holds just this
    // line and not the 100-line document.
    EXPECT_EQ(typed.Kept.Text->size(), typed.Kept.View().size()) << "its own bytes, not the document's";
    ASSERT_TRUE(d.Undo(10));
    ASSERT_TRUE(d.Undo(10));
    // The first undo returns to the typed text pushed last, and the second returns to the
    // original.
    EXPECT_EQ(Text(d), text);
    ASSERT_TRUE(d.Redo(10));
    ASSERT_TRUE(d.Redo(10));
    EXPECT_EQ(Text(d), "echo typed\n" + text.substr(text.find('\n') + 1));
}

// Steps after insertions, removals, moves and replacements reuse the copies the
// list carried along; every step must still give back exactly its text.
TEST(UndoSnapshot, StepsAfterListChangesRestoreEveryEarlierText) {
    TQVXOpenedFile d(nullptr);
    d.Parser.ParseText("echo 0\r\necho 1\r\necho 2\r\necho 3\r\necho 4\r\n");
    TQVXOperatorList &ops = d.Parser.Operators;
    const auto line = [&d](const char *text) { return d.Parser.ParseLine(text); };
    // Each entry is one list operation. The push before the change at index i records texts[i],
    // and the change produces texts[i + 1].
    const std::function<void()> changes[] = {
        [&] { ops.Insert(2, line("echo new")); },
        [&] { ops.Delete(0); },
        [&] { ops.Move(0, 4); },
        [&] { ops.Move(3, 1); },
        [&] { ops.Replace(2, line("echo replaced")); },
        [&] { ops.Exchange(0, 1); },
        [&] { ops.Add(line("echo last")); },
    };
    std::vector<std::string> texts{Text(d)};
    for (const auto &change : changes) {
        d.PushUndo(100);
        change();
        texts.push_back(Text(d));
    }
    // k stops at 1 because it is unsigned. Each undo lands one text earlier, from texts[6] down to
    // texts[0].
    for (std::size_t k = texts.size() - 1; k > 0; --k) {
        ASSERT_TRUE(d.Undo(100));
        EXPECT_EQ(Text(d), texts[k - 1]) << "undo to step " << k - 1;
    }
    // Redo, then a change on the restored list and undo again: the copies a restore records are right too.
    for (std::size_t k = 1; k < texts.size(); ++k) {
        ASSERT_TRUE(d.Redo(100));
        EXPECT_EQ(Text(d), texts[k]) << "redo to step " << k;
    }
    // This push records texts.back(), so undoing the move has to give that text back.
    d.PushUndo(100);
    ops.Move(1, 0);
    ASSERT_TRUE(d.Undo(100));
    EXPECT_EQ(Text(d), texts.back());
}

} // namespace
