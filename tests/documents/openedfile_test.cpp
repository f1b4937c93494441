// Documents alone: display names, the undo capacity rule, undo and redo.

#include "documents/openedfile.h"
#include "settings/messages.h"

#include <gtest/gtest.h>

namespace {

std::string Text(const TQVXOpenedFile &d) { return d.Parser.GetScriptText(); }

TEST(OpenedFile, DisplayNameFollowsFileNameAndSavedState) {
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

TEST(OpenedFile, TheStackKeepsCapacityPlusOneSteps) {
    for (int capacity : {0, 2, 5}) {
        TQVXOpenedFile d(nullptr);
        for (int i = 0; i < capacity + 4; ++i) {
            d.Parser.ParseText("echo " + std::to_string(i) + "\r\n");
            d.PushUndo(capacity);
        }
        EXPECT_EQ(static_cast<int>(d.UndoStack.size()), capacity + 1) << capacity;
    }
}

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
    EXPECT_EQ(list.Get(-1), nullptr);
    EXPECT_EQ(list.Get(2), nullptr);
    EXPECT_EQ(list.FindByTab(7), b);
    EXPECT_EQ(list.FindByTab(0), nullptr);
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

    ASSERT_TRUE(d.Undo(10));
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho B\r\necho c\r\necho d\r\n");
    ASSERT_TRUE(d.Undo(10));
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho b\r\necho c\r\n");
    // The restored list owns its operators: changing it leaves the steps alone.
    d.Parser.Operators.Get(0)->Text = "changed";
    ASSERT_TRUE(d.Redo(10));
    ASSERT_TRUE(d.Redo(10));
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\necho B\r\necho c\r\necho d\r\n");
}

} // namespace
