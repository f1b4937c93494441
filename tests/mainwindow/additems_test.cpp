// Adding, inserting and editing Simple Mode items through the chooser and the
// parameter editor, as the user does it, with the answers given inside the dialogs.

#include "mainwindowfixture.h"

#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frminsertcommand.h"
#include "ui/main/windowfactory.h"

#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>

#include <deque>

namespace {

// Acts in the modal dialogs as they open, one queued step per dialog shown; a
// dialog nobody queued a step for is cancelled and counted.
class AddItemsTest : public MainWindowTest {
  protected:
    using Step = std::function<void(QDialog *)>;

    void SetUp() override {
        MainWindowTest::SetUp();
        m_windows = std::make_unique<TQVXWindowFactory>(
            m_window.get(), TQVXWindowFactory::Services{m_catalogue, m_options, m_localizer, m_prompts,
                                                        QStringLiteral(QUIVEX_SOURCE_DATA), QString()});
        m_window->SetWindows(m_windows.get());
        QObject::connect(&m_driver, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            m_shown << dialog->metaObject()->className();
            if (m_steps.empty()) {
                ++m_unexpected;
                dialog->reject();
                return;
            }
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            step(dialog);
        });
        m_driver.start(10);
    }
    void TearDown() override {
        m_driver.stop();
        m_window.reset();
        m_windows.reset();
    }

    TQVXOpenedFile &Open(const QByteArray &script) {
        m_window->Workspace().OpenFile(Script("items.bat", script), TQVXModeRule::User);
        Trigger("SimpleMode1");
        return *m_window->ActiveDocument();
    }
    void Select(int row) {
        QListView *list = m_window->ItemList();
        if (row < 0) {
            list->clearSelection();
            return;
        }
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // Chooses the named command in the chooser.
    Step Choose(std::string_view name) {
        return [this, name = std::string(name)](QDialog *d) {
            auto *chooser = qobject_cast<TfrmInsertCommand *>(d);
            ASSERT_NE(chooser, nullptr);
            const auto &rows = chooser->RowCommands();
            for (std::size_t row = 0; row < rows.size(); ++row)
                if (m_catalogue.Commands().Get(rows[row])->Name == name) chooser->List()->setCurrentRow(int(row));
            chooser->findChild<QPushButton *>("btnOK")->click();
        };
    }
    // Types into the first row of the parameter editor (or leaves it) and presses OK.
    static Step Edit(const QString &text, bool ok = true) {
        return [text, ok](QDialog *d) {
            auto *editor = qobject_cast<TfrmEditCommandParameters *>(d);
            ASSERT_NE(editor, nullptr);
            if (!text.isNull()) {
                auto *line = qobject_cast<QLineEdit *>(editor->RowEditor(0));
                ASSERT_NE(line, nullptr);
                line->clear();
                QTest::keyClicks(line, text);
            }
            if (ok)
                editor->findChild<QPushButton *>("btnOK")->click();
            else
                QTest::keyClick(editor, Qt::Key_Escape);
        };
    }
    static std::string Text(const TQVXOpenedFile &d) { return d.Parser.GetScriptText(); }

    std::unique_ptr<TQVXWindowFactory> m_windows;
    QTimer m_driver;
    std::deque<Step> m_steps;
    QStringList m_shown;
    int m_unexpected = 0;
};

TEST_F(AddItemsTest, AddAndInsertPlaceTheEditedCommandAndUndoInOneStep) {
    const struct {
        const char *Intent;
        const char *Action;
        int Row;
        const char *Expected;
        int SelectedAfter;
    } cases[] = {
        {"Add appends", "Add1", 0, "echo one\r\necho two\r\necho hello\r\n", 2},
        {"Insert goes before the selected item", "Insert1", 1, "echo one\r\necho hello\r\necho two\r\n", 1},
        {"Insert without a selection goes to the top", "Insert1", -1, "echo hello\r\necho one\r\necho two\r\n", 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Intent);
        TQVXOpenedFile &d = Open("echo one\r\necho two\r\n");
        Select(c.Row);
        m_steps = {Choose("echo"), Edit("hello")};
        Trigger(c.Action);
        EXPECT_EQ(Text(d), c.Expected);
        EXPECT_EQ(m_window->SelectedListRow(), c.SelectedAfter);
        EXPECT_FALSE(d.Saved);
        EXPECT_EQ(d.UndoStack.size(), 1u);
        Trigger("Undo1");
        EXPECT_EQ(Text(d), "echo one\r\necho two\r\n");
        m_prompts.Answers = {TQVXPromptAnswer::No};
        m_window->Workspace().CloseAll();
    }
    EXPECT_EQ(m_unexpected, 0);
}

TEST_F(AddItemsTest, CancelAnywhereLeavesTextUndoStepsAndSavedStateAlone) {
    const struct {
        const char *Intent;
        std::deque<Step> Steps;
    } cases[] = {
        {"Cancel in the chooser", {[](QDialog *d) { d->reject(); }}},
        {"Esc in the parameter editor", {Choose("echo"), Edit("hello", false)}},
        {"the close box of the parameter editor", {Choose("copy"), [](QDialog *d) { d->close(); }}},
    };
    TQVXOpenedFile &d = Open("echo one\r\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Intent);
        m_steps = c.Steps;
        Trigger("Add1");
        EXPECT_TRUE(m_steps.empty());
        EXPECT_EQ(Text(d), "echo one\r\n");
        EXPECT_TRUE(d.UndoStack.empty());
        EXPECT_TRUE(d.Saved);
    }
    EXPECT_EQ(m_unexpected, 0);
}

TEST_F(AddItemsTest, ACommandWithoutParametersIsAddedAtOnceAndTypedTextIsReadAsItsCommand) {
    TQVXOpenedFile &d = Open("echo one\r\n");
    m_steps = {Choose("cls")};
    Trigger("Add1");
    EXPECT_EQ(Text(d), "echo one\r\ncls\r\n");
    EXPECT_EQ(m_shown, QStringList{"TfrmInsertCommand"});

    m_prompts.Inputs.push_back(QStringLiteral("copy a.txt b.txt"));
    m_steps = {[](QDialog *d) { d->findChild<QPushButton *>("btnAddAnotherCommand")->click(); }, Edit(QString())};
    Trigger("Add1");
    EXPECT_EQ(Text(d), "echo one\r\ncls\r\ncopy a.txt b.txt\r\n");
    const TQVXOperator *added = d.Parser.Operators.Get(2);
    ASSERT_NE(added->Command, nullptr);
    EXPECT_EQ(added->Command->Name, "copy");
    EXPECT_EQ(d.UndoStack.size(), 2u);
    EXPECT_EQ(m_unexpected, 0);
}

TEST_F(AddItemsTest, EditChangesTheItemInOneUndoStepAndOkWithoutAChangeRecordsNothing) {
    TQVXOpenedFile &d = Open("echo one\r\nECHO   two\r\n");
    Select(1);
    m_steps = {Edit(QString())};
    Trigger("Edit2");
    EXPECT_EQ(Text(d), "echo one\r\nECHO   two\r\n");
    EXPECT_TRUE(d.UndoStack.empty());
    EXPECT_TRUE(d.Saved);

    // Enter in the list edits too.
    m_steps = {Edit("a|b")};
    QTest::keyClick(m_window->ItemList(), Qt::Key_Return);
    EXPECT_EQ(Text(d), "echo one\r\nECHO   a^|b\r\n");
    EXPECT_EQ(m_window->SelectedListRow(), 1);
    EXPECT_EQ(m_window->ListRows().size(), 2);
    EXPECT_FALSE(d.Saved);
    Trigger("Undo1");
    EXPECT_EQ(Text(d), "echo one\r\nECHO   two\r\n");
    Trigger("Redo1");
    EXPECT_EQ(Text(d), "echo one\r\nECHO   a^|b\r\n");
    EXPECT_EQ(m_unexpected, 0);
}

TEST_F(AddItemsTest, CompoundItemsWaitForTheirEditors) {
    Open("echo a | sort\r\necho b\r\n");
    Select(0);
    EXPECT_FALSE(m_window->Action("Edit2")->isEnabled());
    Select(1);
    EXPECT_TRUE(m_window->Action("Edit2")->isEnabled());
    // Compound commands are not offered for new items yet.
    m_steps = {[this](QDialog *d) {
        auto *chooser = qobject_cast<TfrmInsertCommand *>(d);
        ASSERT_NE(chooser, nullptr);
        EXPECT_FALSE(chooser->RowCommands().empty());
        for (int i : chooser->RowCommands())
            EXPECT_FALSE(IsCompoundCommandName(m_catalogue.Commands().Get(i)->Name)) << i;
        d->reject();
    }};
    Trigger("Add1");
    EXPECT_EQ(m_unexpected, 0);
}

} // namespace
