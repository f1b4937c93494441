// Adding, inserting and editing Simple Mode items through the chooser and the
// parameter editor, as the user does it, with the answers given inside the dialogs.

#include "mainwindowfixture.h"

#include "common/chooserfixture.h"
#include "common/modaldriver.h"

#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frminformationoncommand.h"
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

// Drives Simple Mode through the modal driver: each queued Step receives the next dialog that
// opens, in order, and acts on it as a user would.
class AddItemsTest : public MainWindowTest {
  protected:
    using Step = TQVXModalDriver::Step;

    void SetUp() override {
        MainWindowTest::SetUp();
        GiveWindows();
    }

    // Every test here works in the item list, so Open always ends by switching to Simple Mode and
    // returns the document that is then active.
    TQVXOpenedFile &Open(const QByteArray &script) {
        m_window->Workspace().OpenFile(Script("items.bat", script), TQVXModeRule::User);
        Trigger("SimpleMode1");
        return *m_window->ActiveDocument();
    }
    void Select(int row) {
        QListView *list = m_window->ItemList();
        // A negative row clears the selection; the Insert and F2 tests use this for the "nothing
        // selected" case.
        if (row < 0) {
            list->clearSelection();
            return;
        }
        list->setCurrentIndex(list->model()->index(row, 0));
    }
    // Chooses the named command in the chooser.
    Step Choose(std::string_view name) {
        // The name is copied into a std::string because the string_view passed in may not outlive
        // the step.
        return [this, name = std::string(name)](QDialog *d) { PickCommand(d, m_catalogue, name); };
    }
    // Types into the first row of the parameter editor (or leaves it) and presses OK.
    static Step Edit(const QString &text, bool ok = true) {
        return [text, ok](QDialog *d) {
            auto *editor = qobject_cast<TfrmEditCommandParameters *>(d);
            ASSERT_NE(editor, nullptr);
            // A null QString leaves the first row as the editor filled it, so OK then submits the
            // item unchanged; Edit(QString()) relies on this.
            if (!text.isNull()) {
                auto *line = qobject_cast<QLineEdit *>(editor->RowEditor(0));
                ASSERT_NE(line, nullptr);
                line->clear();
                QTest::keyClicks(line, text);
            }
            // When ok is false the editor is left with Escape instead of a Cancel button, which
            // exercises the keyboard way out.
            if (ok)
                editor->findChild<QPushButton *>("btnOK")->click();
            else
                QTest::keyClick(editor, Qt::Key_Escape);
        };
    }
    static std::string Text(const TQVXOpenedFile &d) { return d.Parser.GetScriptText(); }

    TQVXModalDriver m_driver;
    // These references alias the driver's step queue, the class names of the dialogs shown, and
    // the count of dialogs that appeared with no step queued for them.
    std::deque<Step> &m_steps = m_driver.Steps;
    QStringList &m_shown = m_driver.Shown;
    int &m_unexpected = m_driver.Unexpected;
};

TEST_F(AddItemsTest, AddAndInsertPlaceTheEditedCommandAndUndoInOneStep) {
    // Each case picks echo, types hello and checks where the item lands; for example, Insert with
    // row 1 selected puts hello at index 1, between one and two, and leaves that row selected.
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
        // Each case opens the same text again and closes it at the end, so every case starts from
        // a fresh document.
        TQVXOpenedFile &d = Open("echo one\r\necho two\r\n");
        Select(c.Row);
        m_steps = {Choose("echo"), Edit("hello")};
        Trigger(c.Action);
        EXPECT_EQ(Text(d), c.Expected);
        EXPECT_EQ(m_window->SelectedListRow(), c.SelectedAfter);
        EXPECT_FALSE(d.Saved);
        // Chooser and editor together record a single undo step, which one Undo takes back.
        EXPECT_EQ(d.UndoStack.size(), 1u);
        Trigger("Undo1");
        EXPECT_EQ(Text(d), "echo one\r\necho two\r\n");
        // The No answer to the save prompt lets CloseAll discard the changed document.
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
        {"Cancel in the IF editor", {Choose("if"), [](QDialog *d) { d->reject(); }}},
    };
    // One document is shared by all cases, so each cancel must leave it saved and without undo
    // steps for the next case to start from the same state.
    TQVXOpenedFile &d = Open("echo one\r\n");
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Intent);
        m_steps = c.Steps;
        Trigger("Add1");
        // An empty queue shows that every dialog the case meant to cancel was really reached.
        EXPECT_TRUE(m_steps.empty());
        EXPECT_EQ(Text(d), "echo one\r\n");
        EXPECT_TRUE(d.UndoStack.empty());
        EXPECT_TRUE(d.Saved);
    }
    EXPECT_EQ(m_unexpected, 0);
}

TEST_F(AddItemsTest, ACommandWithoutParametersIsAddedAtOnceAndTypedTextIsReadAsItsCommand) {
    TQVXOpenedFile &d = Open("echo one\r\n");
    // cls takes no parameters, so only the chooser opens and the item is added without the
    // parameter editor.
    m_steps = {Choose("cls")};
    Trigger("Add1");
    EXPECT_EQ(Text(d), "echo one\r\ncls\r\n");
    EXPECT_EQ(m_shown, QStringList{"TfrmInsertCommand"});

    // The text queued in Inputs answers the prompt opened by the Add Another Command button; the
    // item is then read from that text, so its first word, copy, becomes its command.
    m_prompts.Inputs.push_back(QStringLiteral("copy a.txt b.txt"));
    m_steps = {[](QDialog *d) { d->findChild<QPushButton *>("btnAddAnotherCommand")->click(); }, Edit(QString())};
    Trigger("Add1");
    EXPECT_EQ(Text(d), "echo one\r\ncls\r\ncopy a.txt b.txt\r\n");
    // Index 2 is the third item, the one just added.
    const TQVXOperator *added = d.Parser.Operators.Get(2);
    ASSERT_NE(added->Command, nullptr);
    EXPECT_EQ(added->Command->Name, "copy");
    EXPECT_EQ(d.UndoStack.size(), 2u);
    EXPECT_EQ(m_unexpected, 0);
}

TEST_F(AddItemsTest, EditChangesTheItemInOneUndoStepAndOkWithoutAChangeRecordsNothing) {
    TQVXOpenedFile &d = Open("echo one\r\nECHO   two\r\n");
    Select(1);
    // OK without a change records no undo step and keeps the document saved; the upper-case ECHO
    // and its three blanks stay as they were.
    m_steps = {Edit(QString())};
    Trigger("Edit2");
    EXPECT_EQ(Text(d), "echo one\r\nECHO   two\r\n");
    EXPECT_TRUE(d.UndoStack.empty());
    EXPECT_TRUE(d.Saved);

    // Enter in the list edits too.
    m_steps = {Edit("a|b")};
    // Return on the item list opens the same parameter editor as the Edit action.
    QTest::keyClick(m_window->ItemList(), Qt::Key_Return);
    // The typed pipe character is written as ^| so it stays part of the echo text; the command's
    // case and spacing are kept.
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

TEST_F(AddItemsTest, CompoundItemsOpenTheirEditorAndCancelOrAnUnchangedOkLeaveTheDocumentAlone) {
    TQVXOpenedFile &d = Open("echo a | sort\r\nif exist a.txt echo b\r\n");
    const std::string before = Text(d);
    // Row 0 is a pipe and row 1 an IF; each is opened twice, first left with Escape and then
    // accepted unchanged.
    for (int row : {0, 1}) {
        Select(row);
        EXPECT_TRUE(m_window->Action("Edit2")->isEnabled());
        for (bool ok : {false, true}) {
            m_steps = {[ok](QDialog *dialog) {
                if (ok)
                    dialog->findChild<QPushButton *>("btnOK")->click();
                else
                    QTest::keyClick(dialog, Qt::Key_Escape);
            }};
            Trigger("Edit2");
            EXPECT_EQ(Text(d), before);
            EXPECT_TRUE(d.UndoStack.empty());
            EXPECT_TRUE(d.Saved);
        }
    }
    // The pipe opens the compound editor and the IF its own editor, each once per attempt, four
    // dialogs in all.
    EXPECT_EQ(m_shown, (QStringList{"TfrmCompoundCommandEditor", "TfrmCompoundCommandEditor", "TfrmIFCommandEditor",
                                    "TfrmIFCommandEditor"}));
    EXPECT_EQ(m_unexpected, 0);
}

TEST_F(AddItemsTest, ANewPipeIsBuiltFromTwoPickedCommands) {
    TQVXOpenedFile &d = Open("echo a\r\n");
    // pick returns a step that presses the named slot button of the pipe editor through the event
    // loop.
    const auto pick = [this](const char *slotButton) {
        // Queued: the button opens the next dialogs, which the driver must see from the event loop.
        return [slotButton](QDialog *dialog) {
            QMetaObject::invokeMethod(dialog->findChild<QPushButton *>(slotButton), "click", Qt::QueuedConnection);
        };
    };
    // The order is: choose the pipe, open its first slot, pick echo and type hi, open the second
    // slot, pick sort and accept it as it is, then press OK in the pipe editor.
    m_steps = {Choose("|"),           pick("btnEditFirst"),
               Choose("echo"),        Edit("hi"),
               pick("btnEditSecond"), Choose("sort"),
               Edit(QString()),       [](QDialog *dialog) { dialog->findChild<QPushButton *>("btnOK")->click(); }};
    // The pipe editor stays open while its sub-commands are picked; the steps above act in turn.
    Trigger("Add1");
    EXPECT_EQ(Text(d), "echo a\r\necho hi | sort\r\n");
    EXPECT_EQ(d.UndoStack.size(), 1u);
    EXPECT_EQ(m_unexpected, 0);
}

TEST_F(AddItemsTest, F2ShowsWhatTheCatalogueSaysAboutTheSelectedItem) {
    Open("echo a\r\nfrobnicate x\r\n");
    QStringList seen;
    const auto look = [&seen](QDialog *d) {
        auto *information = qobject_cast<TfrmInformationOnCommand *>(d);
        ASSERT_NE(information, nullptr);
        // The dialog's search term and minimum parameter count are collected for both selected
        // items.
        seen << information->SearchTerm() << information->Minimum();
        d->accept();
    };
    m_steps = {look, look};
    Select(0);
    Trigger("InformationonCommand1");
    Select(1);
    Trigger("InformationonCommand1");
    const TQVXCommand *echo = m_catalogue.Commands().FindCommand("echo");
    // The catalogue's echo shows its name and minimum parameter count; frobnicate is not in the
    // catalogue, so the dialog shows "Unknown Command" and "Unknown".
    EXPECT_EQ(seen, (QStringList{"echo", QString::number(echo->MinParamCount), "Unknown Command", "Unknown"}));
    // Without a selected item nothing opens.
    Select(-1);
    Trigger("InformationonCommand1");
    // Only the two dialogs from the earlier presses were shown; with no selection the action
    // opened none.
    EXPECT_EQ(m_shown.size(), 2);
    EXPECT_EQ(m_unexpected, 0);
}

} // namespace
