// The four compound command editors on the delivered catalogue, with the chooser
// and the parameter editor they open for their sub-commands.

#include "common/chooserfixture.h"
#include "common/modaldriver.h"

#include "documents/scriptfile.h"
#include "model/parser.h"
#include "platform/scriptencoding.h"
#include "prompts/scriptedprompts.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "ui/common/markupdelegate.h"
#include "ui/dialogs/frmcompoundiocommandeditor.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frmifcommandeditor.h"
#include "ui/dialogs/frminsertcommand.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

// Fixture for the compound editors: the base supplies options, scripted prompts, the catalogue and
// the chooser. This class adds the parameter editor used for sub-commands, a parser over the
// catalogue's commands, and the driver that answers modal dialogs.
class CompoundEditorTest : public ChooserFixture {
  protected:
    // The base runs first because the parameter editor takes its options and prompts, and the
    // parser takes its catalogue's command list.
    void SetUp() override {
        ChooserFixture::SetUp();
        m_parameters = std::make_unique<TfrmEditCommandParameters>(m_options, m_prompts);
        m_parser = std::make_unique<TBATParser>(&m_catalogue.Commands());
    }
    // Bundles the services a compound editor uses; the chooser and parameter editor stay owned by
    // the fixture, so an editor must not outlive the test.
    TQVXCompoundServices Services() {
        return {m_prompts, m_catalogue.Commands(), m_chooser.get(), m_parameters.get(), nullptr};
    }
    std::unique_ptr<TQVXOperator> Parse(const char *line) { return m_parser->ParseLine(line); }
    // MakeCompoundEditor picks the editor class from the operator, as the class-name checks below
    // show, and may return null; Open runs only on a real editor, and a null result goes back for
    // the caller to assert on.
    std::unique_ptr<TQVXCompoundEditor> Editor(TQVXOperator &op) {
        auto editor = MakeCompoundEditor(Services(), op, nullptr);
        if (editor) editor->Open(&op);
        return editor;
    }
    // The dialog is shown before the click so OK runs through the button's own handler; Accepted
    // stays false when the editor refuses OK and stays open.
    static bool PressOk(TQVXCompoundEditor &editor) {
        editor.show();
        editor.findChild<QPushButton *>("btnOK")->click();
        return editor.Accepted;
    }
    // Returns a driver step that picks the named command in a chooser; the name is captured by
    // value because the step runs later, when the chooser opens.
    TQVXModalDriver::Step Choose(std::string name) {
        return [this, name](QDialog *d) { PickCommand(d, m_catalogue, name); };
    }
    static void Ok(QDialog *d) { d->findChild<QPushButton *>("btnOK")->click(); }
    // Returns the row of the chooser's list that holds the named command, or -1 when the chooser
    // does not offer it; the dialog must be a TfrmInsertCommand.
    int RowOf(QDialog *d, const std::string &name) const {
        auto *chooser = qobject_cast<TfrmInsertCommand *>(d);
        for (std::size_t row = 0; row < chooser->RowCommands().size(); ++row)
            if (m_catalogue.Commands().Get(chooser->RowCommands()[row])->Name == name) return static_cast<int>(row);
        return -1;
    }

    std::unique_ptr<TfrmEditCommandParameters> m_parameters;
    std::unique_ptr<TBATParser> m_parser;
    // Each scripted step handles one modal dialog in the order the dialogs open; tests require its
    // Unexpected count to stay zero.
    TQVXModalDriver m_driver;
};

// Every compound line of the delivered examples is opened on a clone, accepted once and cancelled
// once, and must come back with the same line text.
TEST_F(CompoundEditorTest, OkOrCancelWithoutAChangeLeavesEveryCompoundExampleLineAsItWas) {
    const QDir examples(QStringLiteral(QUIVEX_SOURCE_DATA "/Examples"));
    int checked = 0;
    for (const QString &file : examples.entryList({QStringLiteral("*.bat")})) {
        const auto text = ReadScriptFile(examples.filePath(file));
        ASSERT_TRUE(text);
        m_parser->ParseText(*text);
        for (int i = 0; i < m_parser->Operators.Count(); ++i) {
            TQVXOperator *op = m_parser->Operators.Get(i);
            // Only lines with sub-operators and a known command reach a compound editor.
            if (op->SubOperators.empty() || !op->Command) continue;
            const std::string line = op->GetLine();
            for (bool ok : {true, false}) {
                // A fresh clone for each pass keeps the OK pass's result from becoming the Cancel
                // pass's starting point and leaves the parsed list unchanged.
                auto copy = op->Clone();
                auto editor = Editor(*copy);
                ASSERT_NE(editor, nullptr) << line;
                if (ok)
                    EXPECT_TRUE(PressOk(*editor));
                else
                    editor->reject();
                EXPECT_EQ(copy->GetLine(), line) << file.toStdString() << (ok ? " OK" : " Cancel");
            }
            ++checked;
        }
    }
    // Requiring more than ten checked lines makes an empty or unreadable examples folder fail
    // instead of passing with nothing tested.
    EXPECT_GT(checked, 10);
    EXPECT_EQ(m_driver.Unexpected, 0);
}

// A new IF has no sub-operators, so every slot label shows its missing-text message; OK then
// leaves a condition position and a command position, both null, with no else position and no
// values.
TEST_F(CompoundEditorTest, ANewIfShowsItsMissingTextsAndOkLeavesTwoEmptyPositions) {
    auto op = std::make_unique<TQVXOperator>();
    op->Command = m_catalogue.Commands().FindCommand("if");
    auto editor = Editor(*op);
    ASSERT_STREQ(editor->metaObject()->className(), "TfrmIFCommandEditor");
    EXPECT_EQ(editor->SlotLabel(0)->Markup(), "There is no first condition");
    EXPECT_EQ(editor->SlotLabel(1)->Markup(), "There is no command to be executed");
    EXPECT_EQ(editor->SlotLabel(2)->Markup(), "There is no 'else' command");
    ASSERT_TRUE(PressOk(*editor));
    ASSERT_EQ(op->SubOperators.size(), 2u);
    EXPECT_EQ(op->SubOperators[0], nullptr);
    EXPECT_EQ(op->SubOperators[1], nullptr);
    EXPECT_TRUE(op->Values.empty()) << "no empty negation value is added";
}

// One line for each editor kind: IF, FOR, a command chain and a redirection.
TEST_F(CompoundEditorTest, TabVisitsTheFieldsTopDownBeforeTheButtonRow) {
    for (const char *line : {"if exist a.txt (echo yes) else echo no", "for %%f in (*.txt) do echo %%f",
                             "echo a & echo b", "dir > list.txt"}) {
        SCOPED_TRACE(line);
        auto op = Parse(line);
        auto editor = Editor(*op);
        ASSERT_NE(editor, nullptr);
        editor->show();
        // Processing events lets the shown dialog settle its focus before focusWidget is read.
        QApplication::processEvents();
        // The round of Tab from where the dialog opens.
        QWidget *first = editor->focusWidget();
        ASSERT_NE(first, nullptr);
        QList<QWidget *> chain{first};
        // Walks the focus chain until it comes back round to the first widget, keeping only
        // widgets inside this editor that are visible, enabled and reachable by Tab.
        for (QWidget *w = first->nextInFocusChain(); w != first; w = w->nextInFocusChain())
            if (editor->isAncestorOf(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus))
                chain << w;
        ASSERT_GT(chain.size(), 4);
        // Measures the widget's vertical middle, not its top edge, in editor coordinates: a
        // 24-pixel button at y 200 gives 212.
        const auto top = [&](QWidget *w) { return w->mapTo(editor.get(), QPoint(0, w->height() / 2)).y(); };
        // The button row is the dialog's bottom row: every field comes before it and lies above it.
        const int rowTop = top(editor->findChild<QPushButton *>("btnOK"));
        bool inRow = false;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            // A widget whose middle is no more than 4 pixels above the OK button's middle, or
            // lower, belongs to the button row.
            const bool button = top(chain[i]) >= rowTop - 4;
            EXPECT_TRUE(button || !inRow) << chain[i]->objectName().toStdString() << " after the button row";
            inRow = inRow || button;
            // Down the dialog row by row: a later field never stands in an earlier row.
            if (i > 0 && !button) {
                // The 8-pixel slack lets widgets of different heights in one row follow each
                // other: a middle at 105 after one at 110 passes, since 113 is at least 110.
                EXPECT_GE(top(chain[i]) + 8, top(chain[i - 1]))
                    << chain[i]->objectName().toStdString() << " after " << chain[i - 1]->objectName().toStdString();
            }
        }
        EXPECT_TRUE(inRow);
        editor->hide();
    }
}

// Each pass parses the line afresh; the Yes answer confirms the removal, the label changes at
// once, and the operator changes only on OK.
TEST_F(CompoundEditorTest, RemovingTheElseCommandTakesEffectOnlyWithOk) {
    for (bool ok : {true, false}) {
        auto op = Parse("if exist a.txt (echo yes) else echo no");
        ASSERT_EQ(op->SubOperators.size(), 3u);
        const std::string before = op->GetLine();
        auto editor = Editor(*op);
        auto *ifEditor = qobject_cast<TfrmIFCommandEditor *>(editor.get());
        ASSERT_NE(ifEditor, nullptr);
        m_prompts.Answers = {TQVXPromptAnswer::Yes};
        ifEditor->RemoveElseCommand();
        EXPECT_EQ(editor->SlotLabel(2)->Markup(), "There is no 'else' command");
        if (ok) {
            ASSERT_TRUE(PressOk(*editor));
            EXPECT_EQ(op->SubOperators.size(), 2u);
            EXPECT_EQ(op->GetLine().find("else"), std::string::npos) << op->GetLine();
        } else {
            editor->reject();
            EXPECT_EQ(op->GetLine(), before);
        }
    }
    // Nothing to remove says so.
    auto op = Parse("if exist a.txt echo yes");
    auto editor = Editor(*op);
    // Messages are cleared so the count below holds only what the removal says for an IF without
    // else.
    m_prompts.Messages.clear();
    qobject_cast<TfrmIFCommandEditor *>(editor.get())->RemoveElseCommand();
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "There is nothing to remove.");
}

// The check box writes "not" after if on OK; a second editor opened on the changed operator must
// show it checked, and unchecking it restores the exact original line.
TEST_F(CompoundEditorTest, TheNegationCheckBoxWritesOrRemovesNot) {
    auto op = Parse("if exist a.txt echo yes");
    const std::string plain = op->GetLine();
    auto editor = Editor(*op);
    auto *ifEditor = qobject_cast<TfrmIFCommandEditor *>(editor.get());
    EXPECT_FALSE(ifEditor->Not()->isChecked());
    ifEditor->Not()->setChecked(true);
    ASSERT_TRUE(PressOk(*editor));
    // rfind from position 0 returns 0 only when the line starts with the text.
    EXPECT_EQ(op->GetLine().rfind("if not exist a.txt", 0), 0u) << op->GetLine();
    editor = Editor(*op);
    ifEditor = qobject_cast<TfrmIFCommandEditor *>(editor.get());
    EXPECT_TRUE(ifEditor->Not()->isChecked());
    ifEditor->Not()->setChecked(false);
    ASSERT_TRUE(PressOk(*editor));
    EXPECT_EQ(op->GetLine(), plain);
}

TEST_F(CompoundEditorTest, ANestedRedirectionIsEditedInItsOwnEditorAndTheLabelFollows) {
    // cmd redirects a whole IF line, so a redirection nests under a chain here.
    auto op = Parse("echo hi > out.txt & echo done");
    ASSERT_NE(op->SubOperator(0), nullptr);
    ASSERT_EQ(op->SubOperator(0)->Command->Name, ">");
    auto editor = Editor(*op);
    ASSERT_STREQ(editor->metaObject()->className(), "TfrmCompoundCommandEditor");
    const QString before = editor->SlotLabel(0)->PlainText();
    // The driver's step receives the redirection editor that EditSlot opens, types log.txt over
    // the selected file name and accepts.
    m_driver.Steps = {[](QDialog *d) {
        auto *io = qobject_cast<TfrmCompoundIOCommandEditor *>(d);
        ASSERT_NE(io, nullptr);
        io->FileName()->selectAll();
        QTest::keyClicks(io->FileName(), "log.txt");
        Ok(io);
    }};
    editor->EditSlot(0);
    // The slot label is rebuilt from the edited sub-operator before the chain editor's own OK.
    EXPECT_NE(editor->SlotLabel(0)->PlainText(), before);
    EXPECT_TRUE(editor->SlotLabel(0)->PlainText().contains("log.txt"))
        << editor->SlotLabel(0)->PlainText().toStdString();
    ASSERT_TRUE(PressOk(*editor));
    EXPECT_EQ(op->GetLine(), "echo hi > log.txt & echo done");
    EXPECT_EQ(m_driver.Unexpected, 0);
}

TEST_F(CompoundEditorTest, ANewForGetsThePickedCommandAndAnEmptySecondPosition) {
    auto op = std::make_unique<TQVXOperator>();
    op->Command = m_catalogue.Commands().FindCommand("for");
    auto editor = Editor(*op);
    // The chooser step picks echo, and the parameter step types %%f into echo's first row.
    m_driver.Steps = {Choose("echo"), [](QDialog *d) {
                          auto *line =
                              qobject_cast<QLineEdit *>(qobject_cast<TfrmEditCommandParameters *>(d)->RowEditor(0));
                          QTest::keyClicks(line, "%%f");
                          Ok(d);
                      }};
    editor->EditSlot(0);
    // The loop's variable and set come from "Additional options...".
    for (const auto &[name, text] : {std::pair{"variable", "%%f"}, {"set", "(*.txt)"}}) {
        TQVXOperatorParameterValue v;
        v.Text = text;
        op->SetValue(op->Command->FindParam(name), v, true);
    }
    ASSERT_TRUE(PressOk(*editor));
    ASSERT_EQ(op->SubOperators.size(), 2u);
    ASSERT_NE(op->SubOperators[0], nullptr);
    EXPECT_EQ(op->SubOperators[0]->Command->Name, "echo");
    // FOR has no else, so its second position stays null.
    EXPECT_EQ(op->SubOperators[1], nullptr);
    EXPECT_EQ(op->GetLine(), "for %%f in (*.txt) do echo %%f");
    EXPECT_EQ(m_driver.Unexpected, 0);
}

// The first editor only checks the class and is destroyed at once. Eight backspaces from the end
// erase exactly "list.txt"; Cancel keeps the old target, while OK stores a value with empty text
// instead of dropping it.
TEST_F(CompoundEditorTest, AnEmptiedFileBoxGivesAnEmptyTargetAndCancelKeepsTheOldOne) {
    auto op = Parse("dir > list.txt");
    ASSERT_STREQ(Editor(*op)->metaObject()->className(), "TfrmCompoundIOCommandEditor");
    auto editor = Editor(*op);
    auto *io = qobject_cast<TfrmCompoundIOCommandEditor *>(editor.get());
    EXPECT_EQ(io->FileName()->text(), "list.txt");
    QTest::keyClick(io->FileName(), Qt::Key_End);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(io->FileName(), Qt::Key_Backspace);
    io->reject();
    EXPECT_EQ(op->GetLine(), "dir > list.txt");
    editor = Editor(*op);
    io = qobject_cast<TfrmCompoundIOCommandEditor *>(editor.get());
    QTest::keyClick(io->FileName(), Qt::Key_End);
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(io->FileName(), Qt::Key_Backspace);
    ASSERT_TRUE(PressOk(*editor));
    ASSERT_NE(op->ValueByIndex(0), nullptr);
    EXPECT_TRUE(op->ValueByIndex(0)->Text.empty());
    // F1 still reaches the closed editor and requests its help topic; exactly one topic must be
    // recorded.
    QTest::keyClick(editor.get(), Qt::Key_F1);
    EXPECT_EQ(m_prompts.HelpTopics, std::vector<QString>{"AditingCompoundCommands"});
}

// Text from an operator onward is not taken into a file name: OK is refused with a message quoting
// "& del x", and Cancel leaves the line unchanged.
TEST_F(CompoundEditorTest, ATargetThatHoldsAnotherCommandIsRefused) {
    auto op = Parse("dir > list.txt");
    auto editor = Editor(*op);
    auto *io = qobject_cast<TfrmCompoundIOCommandEditor *>(editor.get());
    io->FileName()->clear();
    QTest::keyClicks(io->FileName(), "a.txt & del x");
    EXPECT_FALSE(PressOk(*editor));
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_TRUE(m_prompts.Messages[0].Text.contains("\"& del x\"")) << m_prompts.Messages[0].Text.toStdString();
    editor->reject();
    EXPECT_EQ(op->GetLine(), "dir > list.txt");
}

// Four steps in order: the condition's chooser must not offer echo and picks defined, the
// parameter editor takes X, the command's chooser must not offer exist and picks cls, and the last
// step accepts cls's parameter editor.
TEST_F(CompoundEditorTest, AFilledSlotTakesAnotherCommandAndConditionsAreOfferedOnlyForTheCondition) {
    auto op = Parse("if exist a.txt echo yes");
    auto editor = Editor(*op);
    m_driver.Steps = {[this](QDialog *d) {
                          EXPECT_EQ(RowOf(d, "echo"), -1) << "a condition slot offers no commands";
                          Choose("defined")(d);
                      },
                      [](QDialog *d) {
                          QTest::keyClicks(
                              qobject_cast<QLineEdit *>(qobject_cast<TfrmEditCommandParameters *>(d)->RowEditor(0)),
                              "X");
                          Ok(d);
                      },
                      [this](QDialog *d) {
                          EXPECT_EQ(RowOf(d, "exist"), -1) << "a command slot offers no conditions";
                          Choose("cls")(d);
                      },
                      Ok};
    // Each click opens a chooser and then a parameter editor, which the driver answers from its
    // steps.
    editor->findChild<QPushButton *>("btnReplaceFirst")->click();
    editor->findChild<QPushButton *>("btnReplaceSecond")->click();
    ASSERT_TRUE(PressOk(*editor));
    EXPECT_EQ(op->GetLine(), "if defined X  cls");
    EXPECT_EQ(m_driver.Unexpected, 0);
}

} // namespace
