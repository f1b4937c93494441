// The commands list of Professional Mode: a catalogue command goes into the
// editor as its template, undoably, by button, Enter, double click or drop.

#include "mainwindowfixture.h"

#include "platform/scriptencoding.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

class CommandsListTest : public MainWindowTest {
  protected:
    // Opens through StartUp rather than Workspace().OpenFile, and the tests that follow act on the
    // editor holding the script.
    TQVXOpenedFile &Open(const QByteArray &script) {
        m_window->StartUp(Script("pro.bat", script));
        return *m_window->ActiveDocument();
    }
    void SelectCommand(const char *name) {
        QListWidget *list = m_window->CommandsList();
        for (int row = 0; row < list->count(); ++row)
            if (list->item(row)->text() == QLatin1String(name)) list->setCurrentRow(row);
    }
    // Converts the editor's Unicode text back into script bytes, so it can be compared with
    // std::string literals.
    std::string EditorText() const { return UnicodeToScript(m_window->Editor()->text()); }
    // With descriptions on, the template is the command name, a rem line with its description, one
    // "rem name - description" line for each parameter, and a blank line; call's two parameters
    // make five CRLF-ended lines.
    std::string CallTemplate() const {
        const TQVXCommand *call = m_catalogue.Commands().FindCommand("call");
        return "call\r\nrem " + call->Description + "\r\nrem " + call->Params[0]->Name + " - " +
               call->Params[0]->Description + "\r\nrem " + call->Params[1]->Name + " - " +
               call->Params[1]->Description + "\r\n\r\n";
    }
};

TEST_F(CommandsListTest, ADropOnLineThreeStartsTheFiveTemplateLinesThereAndUndoTakesThemBack) {
    // Descriptions are switched on so the template carries its description and parameter lines.
    SetOption(&TQVXCommonOptions::optAddCommandDescription, true);
    TQVXOpenedFile &d = Open("a\r\nb\r\nc\r\nd\r\n");
    ASSERT_EQ(m_catalogue.Commands().FindCommand("call")->ParamCount(), 2);
    SelectCommand("call");
    EXPECT_EQ(m_window->findChild<QLabel *>("lblDescription")->text(),
              ScriptToUnicode(m_catalogue.Commands().FindCommand("call")->Description));
    // InsertTemplate(2) starts the template at line index 2, just before "c".
    m_window->InsertTemplate(2);
    EXPECT_EQ(EditorText(), "a\r\nb\r\n" + CallTemplate() + "c\r\nd\r\n");
    // Four original lines plus five template lines make nine operators.
    EXPECT_EQ(d.Parser.Operators.Count(), 9) << "the model follows the text";
    EXPECT_FALSE(d.Saved);
    ASSERT_EQ(d.UndoStack.size(), 1u);
    EXPECT_FALSE(m_window->UndoTimer()->isActive()) << "the insertion is not typing";
    Trigger("Undo1");
    EXPECT_EQ(EditorText(), "a\r\nb\r\nc\r\nd\r\n");
}

TEST_F(CommandsListTest, ChainsAreListedAndInsertedAsTheUserWritesThem) {
    SetOption(&TQVXCommonOptions::optAddCommandDescription, false);
    Open("a\r\n");
    QStringList names;
    for (int row = 0; row < m_window->CommandsList()->count(); ++row)
        names << m_window->CommandsList()->item(row)->text();
    // "&&&&" would be "&&" with each & doubled; since it is absent, the names are kept exactly as
    // written.
    EXPECT_TRUE(names.contains("&")) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains("&&"));
    EXPECT_FALSE(names.contains("&&&&"));
    SelectCommand("&&");
    m_window->InsertTemplate(1);
    // With descriptions off, the template is the command name alone on a line of its own.
    EXPECT_EQ(EditorText(), "a\r\n&&\r\n");
}

TEST_F(CommandsListTest, TheButtonEnterAndDoubleClickInsertBelowTheCaretLine) {
    SetOption(&TQVXCommonOptions::optAddCommandDescription, false);
    const struct {
        const char *Intent;
        std::function<void(TfrmMain &)> Act;
    } cases[] = {
        {"the button", [](TfrmMain &w) { w.findChild<QPushButton *>("btnInsertCommand")->click(); }},
        {"Enter in the list", [](TfrmMain &w) { QTest::keyClick(w.CommandsList(), Qt::Key_Return); }},
        {"a double click",
         [](TfrmMain &w) {
             QListWidget *list = w.CommandsList();
             const QRect rect = list->visualItemRect(list->currentItem());
             // A double click is a click followed by the second press.
             QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, rect.center());
             QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, rect.center());
         }},
    };
    TQVXOpenedFile &d = Open("echo a\r\necho b\r\n");
    m_window->show();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Intent);
        m_window->Editor()->setText(QStringLiteral("echo a\r\necho b"));
        m_window->Editor()->setCursorPosition(0, 2);
        SelectCommand("cls");
        // The text set above is an edit of its own, recorded as its step when the next change comes.
        const std::size_t steps = d.UndoStack.size() + (m_window->Workspace().TypingPending(d) ? 1 : 0);
        c.Act(*m_window);
        EXPECT_EQ(EditorText(), "echo a\r\ncls\r\necho b");
        // Exactly one more step, for the insertion itself.
        EXPECT_EQ(d.UndoStack.size(), steps + 1);
    }
    // Below the last line, which has no line end, the template starts a line of its own.
    m_window->Editor()->setCursorPosition(2, 0);
    m_window->findChild<QPushButton *>("btnInsertCommand")->click();
    EXPECT_EQ(EditorText(), "echo a\r\ncls\r\necho b\r\ncls\r\n");
}

TEST_F(CommandsListTest, NothingHappensWithoutASelectedCommandOrInSimpleMode) {
    TQVXOpenedFile &d = Open("echo a\r\n");
    // Row -1 leaves no command selected, so nothing is inserted.
    m_window->CommandsList()->setCurrentRow(-1);
    m_window->InsertTemplate(0);
    EXPECT_EQ(EditorText(), "echo a\r\n");
    SelectCommand("cls");
    // With cls selected but the document in Simple Mode, the insertion is ignored: the model, the
    // undo stack and the saved flag stay as they were.
    Trigger("SimpleMode1");
    m_window->InsertTemplate(0);
    EXPECT_EQ(d.Parser.GetScriptText(), "echo a\r\n");
    EXPECT_TRUE(d.UndoStack.empty());
    EXPECT_TRUE(d.Saved);
}

} // namespace
