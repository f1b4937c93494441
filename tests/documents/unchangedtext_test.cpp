// Text the user did not change is saved byte for byte: opening and saving,
// switching views, and every list operation leave the other items' lines alone.

#include "workspacerecorder.h"

#include <QDirIterator>

#include <functional>
#include <string>
#include <vector>

namespace {

// The examples, the parser's fixtures and a few files with line ends of every
// kind, each as a name and its bytes.
std::vector<std::pair<QString, QByteArray>> Scripts() {
    // The inline scripts cover LF only, mixed ends with a tab and trailing spaces, a last line
    // with no end, a lone CR inside a line and a caret continuation; every .bat and .cmd file of
    // the two data folders is added after them.
    std::vector<std::pair<QString, QByteArray>> scripts = {
        {"lf.bat", "@echo off\nif \"%1\"==\"\" goto end\ndel /q /s *.tmp\ndir /o:n /b\n:end\n"},
        {"mixed.bat", "echo a\r\necho\tb\nrem c\r\n\r\n  set x=1  \n"},
        {"nolast.bat", "echo one\r\nif exist a  echo two\r\necho three"},
        {"lonecr.bat", "echo a\rb\r\ncall echo   x\r\n"},
        {"caret.bat", "find \"l\"^\r\n x.txt\r\necho %v: =_%\r\n"},
    };
    // Each folder name is a string literal joined with its suffix at compile time.
    for (const char *folder : {QUIVEX_SOURCE_DATA "/Examples", QUIVEX_TEST_DATA "/roundtrip"}) {
        QDirIterator it(QString::fromUtf8(folder), {"*.bat", "*.cmd"}, QDir::Files);
        while (it.hasNext()) {
            const QString path = it.next();
            scripts.emplace_back(QFileInfo(path).fileName(), ReadBytes(path));
        }
    }
    return scripts;
}

// The length comes from the array, so bytes after a NUL are kept.
std::string Bytes(const QByteArray &b) { return std::string(b.constData(), static_cast<std::size_t>(b.size())); }

class UnchangedText : public WorkspaceTest {
  protected:
    // Opens a copy of the script in Simple Mode.
    TQVXOpenedFile *OpenSimple(const QString &name, const QByteArray &bytes) {
        // Start mode 1 makes a User open show Simple Mode; the EXPECT lets the caller's own ASSERT
        // on the pointer end the test.
        SetOption(&TQVXCommonOptions::optAutoStartMode, 1);
        TQVXOpenedFile *d = m_workspace.OpenFile(Write(name, bytes), TQVXModeRule::User);
        EXPECT_TRUE(d && d->SimpleMode);
        return d;
    }
};

// Each script is saved in Simple Mode, shown and saved in Professional Mode, and saved again after
// three view switches; every save must give back the bytes as read, and the tab is closed before
// the next script.
TEST_F(UnchangedText, OpenAndSaveWithoutAnEditKeepEveryByteInBothViews) {
    for (const auto &[name, bytes] : Scripts()) {
        SCOPED_TRACE(name.toStdString());
        TQVXOpenedFile *d = OpenSimple(name, bytes);
        ASSERT_TRUE(d);
        ASSERT_TRUE(m_workspace.Save());
        EXPECT_EQ(Read(d->FileName), bytes) << "saved in Simple Mode";
        m_workspace.SwitchToProfessionalMode();
        EXPECT_EQ(m_views.Editor, Bytes(bytes)) << "shown in Professional Mode";
        ASSERT_TRUE(m_workspace.Save());
        EXPECT_EQ(Read(d->FileName), bytes) << "saved in Professional Mode";
        m_workspace.SwitchToSimpleMode();
        m_workspace.SwitchToProfessionalMode();
        m_workspace.SwitchToSimpleMode();
        ASSERT_TRUE(m_workspace.Save());
        EXPECT_EQ(Read(d->FileName), bytes) << "saved after switching views";
        m_workspace.CloseActive();
    }
}

// The text each item was read from, in list order.
std::vector<std::string> ItemTexts(const TQVXOpenedFile &d) {
    std::vector<std::string> items;
    for (int i = 0; i < d.Parser.Operators.Count(); ++i) {
        const TQVXOperator *op = d.Parser.Operators.Get(i);
        items.emplace_back(op->Kept.View());
    }
    return items;
}

// Strips at most one LF and then one CR: "x\r\n" and "x\r" both give "x", while "x\n\r" gives
// "x\n".
std::string WithoutLineEnd(std::string line) {
    if (!line.empty() && line.back() == '\n') line.pop_back();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

std::string Join(const std::vector<std::string> &items) {
    std::string text;
    for (const auto &item : items)
        text += item;
    return text;
}

TEST_F(UnchangedText, AListOperationChangesOnlyTheLinesOfItsItem) {
    // Each operation on the item at index a, with what it must do to the texts
    // of the items; undoing it must give back the file as read.
    struct Operation {
        const char *name;
        std::function<void(TQVXOpenedFile &, int row, int a, std::vector<std::string> &items)> run;
    };
    // RowMap holds the item index shown at each row; the result is the row showing a, or the map's
    // size when a is not shown.
    const auto rowOf = [](const TQVXOpenedFile &d, int a) {
        const auto &map = d.Parser.RowMap;
        return static_cast<int>(std::find(map.begin(), map.end(), a) - map.begin());
    };
    const Operation operations[] = {
        {"remove",
         [&](TQVXOpenedFile &, int row, int a, auto &items) {
             m_workspace.RemoveItem(row, nullptr);
             items.erase(items.begin() + a);
         }},
        {"move to the top",
         [&](TQVXOpenedFile &, int row, int a, auto &items) {
             m_workspace.MoveItem(row, TQVXMove::ToTop);
             // rotate moves the item at a to the front and keeps the rest in order: a=2 turns
             // [p,q,r,s] into [r,p,q,s].
             std::rotate(items.begin(), items.begin() + a, items.begin() + a + 1);
         }},
        {"move to the bottom",
         [&](TQVXOpenedFile &, int row, int a, auto &items) {
             m_workspace.MoveItem(row, TQVXMove::ToBottom);
             // Here the item at a goes to the end: a=1 turns [p,q,r,s] into [p,r,s,q].
             std::rotate(items.begin() + a, items.begin() + a + 1, items.end());
         }},
        {"insert a new item",
         [&](TQVXOpenedFile &d, int row, int a, auto &items) {
             m_workspace.PlaceItem(row, d.Parser.ParseLine("echo  new"), true);
             // With true the new item goes before a, and its text ends with the document's line
             // end.
             items.insert(items.begin() + a, "echo  new" + d.Parser.LineEnd);
         }},
        {"add a new item",
         [&](TQVXOpenedFile &d, int row, int, auto &items) {
             m_workspace.PlaceItem(row, d.Parser.ParseLine("if a==b echo c"), false);
             // With false the item goes after the last one whatever the row, and its text is the
             // form the parser writes, with two spaces before echo, not the line as typed.
             items.push_back("if a==b  echo c" + d.Parser.LineEnd);
         }},
        {"paste lines",
         [&](TQVXOpenedFile &d, int row, int a, auto &items) {
             // Pasted lines keep their own spacing but take the document's line end in place of
             // CRLF.
             m_workspace.PasteItems(row, "if  x==y   echo p1\r\ndir /o:n /b");
             items.insert(items.begin() + a,
                          {"if  x==y   echo p1" + d.Parser.LineEnd, "dir /o:n /b" + d.Parser.LineEnd});
         }},
        {"cut",
         [&](TQVXOpenedFile &, int row, int a, auto &items) {
             const auto line = m_workspace.CutItem(row);
             ASSERT_TRUE(line);
             EXPECT_EQ(*line, WithoutLineEnd(items[a])) << "the clipboard gets the line as read";
             items.erase(items.begin() + a);
         }},
        {"editor OK with a change",
         [&](TQVXOpenedFile &d, int row, int a, auto &items) {
             // Flipping NoEcho makes the copy differ, so its generated line replaces the item's
             // text; the unchanged replace below must leave every byte as it was.
             auto copy = m_workspace.ItemCopy(row);
             copy->NoEcho = !copy->NoEcho;
             const std::string line = copy->GetLine();
             m_workspace.ReplaceItem(row, std::move(copy));
             items[a] = line + d.Parser.LineEnd;
         }},
        {"editor OK without a change",
         [&](TQVXOpenedFile &, int row, int, auto &) { m_workspace.ReplaceItem(row, m_workspace.ItemCopy(row)); }},
    };
    for (const auto &[name, bytes] : Scripts()) {
        TQVXOpenedFile *d = OpenSimple(name, bytes);
        ASSERT_TRUE(d);
        const int count = d->Parser.Operators.Count();
        std::vector<int> targets;
        // Targets are the first, middle and last item; the -1 of an empty script, empty lines and
        // repeats are skipped, so a one-item script gives the single target 0.
        for (int a : {0, count / 2, count - 1})
            if (a >= 0 && !d->Parser.Operators.Get(a)->IsEmptyLine &&
                std::find(targets.begin(), targets.end(), a) == targets.end())
                targets.push_back(a);
        for (const auto &operation : operations) {
            for (const int a : targets) {
                SCOPED_TRACE(name.toStdString() + ": " + operation.name + " at " + std::to_string(a));
                std::vector<std::string> items = ItemTexts(*d);
                // Kept so that Undo below runs only when the operation pushed a step.
                const int steps = static_cast<int>(d->UndoStack.size());
                operation.run(*d, rowOf(*d, a), a, items);
                // A last line without a line end gets one once another follows it.
                for (std::size_t k = 0; k + 1 < items.size(); ++k)
                    if (items[k].empty() || items[k].back() != '\n') items[k] += d->Parser.LineEnd;
                // Built from the texts as read plus the operation's own change, so any rewrite of
                // another item's bytes shows as a mismatch.
                const std::string expected = Join(items);
                const std::string written = d->Parser.GetScriptText();
                EXPECT_EQ(written, expected);
                if (static_cast<int>(d->UndoStack.size()) > steps) m_workspace.Undo();
                EXPECT_EQ(d->Parser.GetScriptText(), Bytes(bytes)) << "undone";
            }
        }
        m_workspace.CloseActive();
    }
}

} // namespace
