// The parameter editor on commands built here and on the delivered catalogue and examples.

#include "common/settingsfixture.h"

#include "documents/scriptfile.h"
#include "model/parser.h"
#include "model/textutils.h"
#include "platform/scriptencoding.h"
#include "prompts/scriptedprompts.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frminsertcommand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace {

// Builds a parameter whose caption is "The " plus its name, the text shown in pattern messages and
// tool tips such as "The /a:" and "The a"; by default it allows any value and has the $string$
// pattern.
std::unique_ptr<TQVXParam> Param(const char *name, TQVXParamType type, bool needful, const char *allowed = "",
                                 const char *pattern = "$string$") {
    auto p = std::make_unique<TQVXParam>();
    p->Name = name;
    p->Caption = std::string("The ") + name;
    p->ParamType = type;
    p->Needful = needful;
    p->AllowedValues = allowed;
    p->ParsingPattern = pattern;
    return p;
}

// The fixture has its own options and scripted prompts; commands are held by unique pointer, so
// each operator's Command pointer stays valid while the vector grows.
class ParameterEditorTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        m_editor = std::make_unique<TfrmEditCommandParameters>(m_options, m_prompts);
    }
    // The pattern test uses these modes: 0 refuses a mismatch with an error, 1 asks whether to
    // continue, and 2 skips the check.
    void SetPatternCheck(int mode) {
        TQVXCommonOptions v = m_options.Values();
        v.optCheckForMatchingPatterns = mode;
        m_options.SetValues(v);
    }
    // OK as the user presses it; true when the editor closed accepted.
    bool PressOk() {
        m_editor->show();
        m_editor->findChild<QPushButton *>("btnOK")->click();
        // A refused OK leaves the dialog visible, so a true result needs the dialog to have closed
        // as well as Accepted to be set; hiding it afterwards gives the next step a hidden dialog.
        const bool closed = !m_editor->isVisible();
        m_editor->hide();
        return closed && m_editor->Accepted;
    }
    // Clears the row's line edit and types the text key by key, as a user would.
    void Type(int row, const QString &text) {
        auto *line = qobject_cast<QLineEdit *>(m_editor->RowEditor(row));
        ASSERT_NE(line, nullptr);
        line->clear();
        QTest::keyClicks(line, text);
    }
    // Adds a command with no parameters, owned by the fixture for the whole test.
    TQVXCommand &Command(const char *name) {
        auto c = std::make_unique<TQVXCommand>();
        c->Name = name;
        m_commands.push_back(std::move(c));
        return *m_commands.back();
    }
    static std::unique_ptr<TQVXOperator> NewOperator(const TQVXCommand &c) {
        auto op = std::make_unique<TQVXOperator>();
        op->Command = &c;
        return op;
    }

    TQVXOptions m_options;
    TQVXScriptedPrompts m_prompts;
    std::unique_ptr<TfrmEditCommandParameters> m_editor;
    std::vector<std::unique_ptr<TQVXCommand>> m_commands;
};

// Optional rows left untouched write no value, while the required integer starts its spin box at
// 0, so the line is "wait 0" with a single value.
TEST_F(ParameterEditorTest, UntouchedOptionalRowsAddNothingAndRequiredOnesStartFromTheirEditors) {
    TQVXCommand &c = Command("wait");
    c.Params.push_back(Param("/n", TQVXParamType::Integer, false));
    c.Params.push_back(Param("/d", TQVXParamType::Date, false));
    c.Params.push_back(Param("/t", TQVXParamType::Time, false));
    c.Params.push_back(Param("/m", TQVXParamType::List, false, "on|off"));
    c.Params.push_back(Param("count", TQVXParamType::Integer, true));
    auto op = NewOperator(c);
    m_editor->EditOperator(op.get(), true);
    ASSERT_EQ(m_editor->RowCount(), 5);
    EXPECT_EQ(m_editor->Inspector()->topLevelItem(0)->text(0), "wait");
    EXPECT_EQ(qobject_cast<QComboBox *>(m_editor->RowEditor(3))->currentText(), "Don't use this parameter");
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(op->GetLine(), "wait 0");
    ASSERT_EQ(op->Values.size(), 1u);
    EXPECT_EQ(op->Values[0].Param, c.GetParam(4));
    EXPECT_TRUE(m_prompts.Messages.empty());
}

// "tool" is copied into a command list so the parser recognises the line; OK without a change must
// reproduce it, double space and escaped quoted text included.
TEST_F(ParameterEditorTest, EditedFieldsAreWrittenEscapedAndUntouchedOnesKeepTheirScriptText) {
    TQVXCommand &c = Command("tool");
    c.Params.push_back(Param("/m", TQVXParamType::List, false, "on|off"));
    c.Params.push_back(Param("/s", TQVXParamType::Boolean, false, "/s", "/s"));
    c.Params.push_back(Param("text", TQVXParamType::String, false));
    c.Params.push_back(Param("/k", TQVXParamType::List, true, "a|b|c"));
    TBATParser parser(nullptr);
    TQVXCommandList list;
    auto copy = std::make_unique<TQVXCommand>();
    copy->Name = c.Name;
    for (const auto &p : c.Params)
        copy->Params.push_back(std::make_unique<TQVXParam>(*p));
    const TQVXCommand *known = list.Add(std::move(copy));
    parser.Commands = &list;
    auto op = parser.ParseLine("tool ON  \"a^&b\" b");
    ASSERT_EQ(op->Command, known);
    const std::string before = op->GetLine();

    m_editor->EditOperator(op.get());
    // The script's ON selects "on" in the list regardless of case.
    EXPECT_EQ(qobject_cast<QComboBox *>(m_editor->RowEditor(0))->currentText(), "on");
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(op->GetLine(), before) << "OK without a change writes the same line";

    m_editor->EditOperator(op.get());
    // Index 0 is "Don't use this parameter", so index 2 of "on|off" is "off".
    qobject_cast<QComboBox *>(m_editor->RowEditor(0))->setCurrentIndex(2);
    qobject_cast<QCheckBox *>(m_editor->RowEditor(1))->setChecked(true);
    Type(2, "x&y");
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(std::string(op->ValueOf(known->GetParam(0))->Text), "off");
    EXPECT_EQ(std::string(op->ValueOf(known->GetParam(1))->Text), "/s");
    EXPECT_EQ(std::string(op->ValueOf(known->GetParam(3))->Text), "b") << "the untouched list keeps its value";
    // The typed & is escaped as ^& in the written line.
    EXPECT_NE(op->GetLine().find("x^&y"), std::string::npos) << op->GetLine();

    // Enter in a field is OK, as the keyboard user expects.
    m_editor->EditOperator(op.get());
    m_editor->show();
    m_editor->RowEditor(2)->setFocus();
    // Return in a row editor accepts and closes the dialog.
    QTest::keyClick(m_editor->RowEditor(2), Qt::Key_Return);
    EXPECT_TRUE(m_editor->Accepted);
    EXPECT_FALSE(m_editor->isVisible());

    // Cancel after changes leaves everything as it was.
    const std::string edited = op->GetLine();
    m_editor->EditOperator(op.get());
    Type(2, "changed");
    m_editor->DoNotPrint()->setChecked(true);
    m_editor->show();
    // Escape cancels: the typed text and the do-not-print check are both discarded, so the line
    // and NoEcho stay as the last OK left them.
    QTest::keyClick(m_editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(m_editor->Accepted);
    EXPECT_EQ(op->GetLine(), edited);
    EXPECT_FALSE(op->NoEcho);
}

// A required list has no "Don't use" entry and starts with no selection, at -1; answering No to
// the warning keeps the editor open and writes nothing. Index 1 of "start|stop" is then stop.
TEST_F(ParameterEditorTest, ARequiredListStartsEmptyAndOkAsksBeforeLeavingItEmpty) {
    TQVXCommand &c = Command("net");
    c.Params.push_back(Param("verb", TQVXParamType::List, true, "start|stop"));
    auto op = NewOperator(c);
    m_editor->EditOperator(op.get(), true);
    EXPECT_EQ(qobject_cast<QComboBox *>(m_editor->RowEditor(0))->currentIndex(), -1);
    m_prompts.Answers = {TQVXPromptAnswer::No};
    EXPECT_FALSE(PressOk());
    EXPECT_TRUE(op->Values.empty());
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "You have not filled some necessary parameters (highlighted in list). Do "
                                          "you wish to continue anyway?");
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Warning);
    EXPECT_EQ(m_prompts.Messages[0].Buttons, TQVXPromptButtons::YesNo);
    qobject_cast<QComboBox *>(m_editor->RowEditor(0))->setCurrentIndex(1);
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(op->GetLine(), "net stop");
}

// Each of the three parameters needs its name followed by a number, and "x" fits none. Mode 1 asks
// once per failing parameter until Yes to All or No, mode 0 stops at the first failure with an
// error, and mode 2 asks nothing.
TEST_F(ParameterEditorTest, PatternChecksFollowTheOption) {
    TQVXCommand &c = Command("size");
    for (const char *name : {"/a:", "/b:", "/c:"})
        c.Params.push_back(Param(name, TQVXParamType::String, false, "", (std::string(name) + "$integer$").c_str()));
    using A = TQVXPromptAnswer;
    const struct {
        const char *Intent;
        int Mode;
        std::deque<A> Answers;
        bool Accepted;
        std::size_t Questions;
    } cases[] = {
        {"Tolerant, Yes to All at the first", 1, {A::YesToAll}, true, 1},
        {"Tolerant, Yes three times", 1, {A::Yes, A::Yes, A::Yes}, true, 3},
        {"Tolerant, No at the second", 1, {A::Yes, A::No}, false, 2},
        {"Strict", 0, {}, false, 1},
        {"Skip", 2, {}, true, 0},
    };
    for (const auto &t : cases) {
        SCOPED_TRACE(t.Intent);
        SetPatternCheck(t.Mode);
        m_prompts.Messages.clear();
        m_prompts.Answers = t.Answers;
        auto op = NewOperator(c);
        m_editor->EditOperator(op.get(), true);
        for (int row = 0; row < 3; ++row)
            Type(row, "x");
        EXPECT_EQ(PressOk(), t.Accepted);
        EXPECT_EQ(op->Values.empty(), !t.Accepted) << "nothing changes until the checks pass";
        ASSERT_EQ(m_prompts.Messages.size(), t.Questions);
        if (t.Questions == 0) continue;
        const QString text = m_prompts.Messages[0].Text;
        // The message shows $integer$ as "number".
        EXPECT_TRUE(text.startsWith("Parameter \"The /a:\" doesn't match the required pattern \"/a:number\". "))
            << text.toStdString();
        EXPECT_TRUE(text.endsWith(t.Mode == 0 ? "Please, fix this error." : "Do you wish to continue anyway?"));
        EXPECT_EQ(m_prompts.Messages[0].Kind, t.Mode == 0 ? TQVXPromptKind::Error : TQVXPromptKind::Warning);
    }
}

// Without a command, the operator is edited as one free-text row; Cancel keeps the old text and OK
// replaces it whole.
TEST_F(ParameterEditorTest, FreeTextCancelKeepsItAndOkReplacesIt) {
    auto op = std::make_unique<TQVXOperator>();
    op->Text = "frobnicate x";
    m_editor->EditOperator(op.get());
    ASSERT_EQ(m_editor->RowCount(), 1);
    EXPECT_EQ(m_editor->Inspector()->topLevelItem(0)->text(0), "Unknown Command");
    Type(0, "frobnicate y");
    m_editor->reject();
    EXPECT_EQ(op->Text, "frobnicate x");
    m_editor->EditOperator(op.get());
    Type(0, "copy a b");
    EXPECT_TRUE(PressOk());
    EXPECT_EQ(op->Text, "copy a b");
}

TEST_F(ParameterEditorTest, BadShapesNeitherCrashNorLoseText) {
    // No parameters: only the category row, and OK changes only the echo flag.
    TQVXCommand &none = Command("pause");
    auto op = NewOperator(none);
    m_editor->EditOperator(op.get(), true);
    EXPECT_EQ(m_editor->RowCount(), 0);
    m_editor->DoNotPrint()->setChecked(true);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(op->GetLine(), "@pause");

    // Many list parameters, each with its own selection.
    TQVXCommand &many = Command("lists");
    for (int i = 0; i < 60; ++i)
        many.Params.push_back(Param(("/p" + std::to_string(i) + ":").c_str(), TQVXParamType::List, false, "x|y|z"));
    auto lists = NewOperator(many);
    m_editor->EditOperator(lists.get(), true);
    ASSERT_EQ(m_editor->RowCount(), 60);
    for (int i = 0; i < 60; ++i)
        qobject_cast<QComboBox *>(m_editor->RowEditor(i))->setCurrentIndex(1 + i % 3);
    ASSERT_TRUE(PressOk());
    ASSERT_EQ(lists->Values.size(), 60u);
    for (int i = 0; i < 60; ++i)
        EXPECT_EQ(std::string(lists->ValueOf(many.GetParam(i))->Text), std::string(1, "xyz"[i % 3])) << i;

    // A 10,000-character value is shown whole and kept.
    TQVXCommand &echo = Command("say");
    echo.Params.push_back(Param("text", TQVXParamType::String, false));
    auto big = NewOperator(echo);
    TQVXOperatorParameterValue value;
    value.Param = echo.GetParam(0);
    value.Text = std::string(10000, 'v');
    big->SetValue(value.Param, value, true);
    m_editor->EditOperator(big.get());
    // RowText's length shows the field holds all 10,000 characters, not a shortened view.
    EXPECT_EQ(m_editor->RowText(0).size(), 10000);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(big->GetLine(), "say " + std::string(10000, 'v'));
}

// Under strict checks, a stored "%delay%x" that is not an integer leaves the spin box at 0; OK
// accepts because an untouched value is not checked, and its text is written unchanged. Setting 5
// counts as a change and replaces it.
TEST_F(ParameterEditorTest, AValueThatDoesNotFitItsPatternStaysUntilTheUserChangesIt) {
    SetPatternCheck(0);
    TQVXCommand &c = Command("wait");
    c.Params.push_back(Param("seconds", TQVXParamType::Integer, true, "", "$integer$"));
    auto op = NewOperator(c);
    TQVXOperatorParameterValue value;
    value.Param = c.GetParam(0);
    value.Text = "%delay%x";
    op->SetValue(value.Param, value, true);
    m_editor->EditOperator(op.get());
    EXPECT_EQ(qobject_cast<QSpinBox *>(m_editor->RowEditor(0))->value(), 0) << "not a number: the field starts at 0";
    ASSERT_TRUE(PressOk()) << "a value the user did not touch is not checked";
    EXPECT_EQ(op->GetLine(), "wait %delay%x");
    EXPECT_TRUE(m_prompts.Messages.empty());
    m_editor->EditOperator(op.get());
    qobject_cast<QSpinBox *>(m_editor->RowEditor(0))->setValue(5);
    ASSERT_TRUE(PressOk());
    EXPECT_EQ(op->GetLine(), "wait 5");
}

TEST_F(ParameterEditorTest, RequiredRowsAreHighlightedWhileTheOptionIsOnAndF1OpensTheTopic) {
    TQVXCommand &c = Command("mixed");
    c.Params.push_back(Param("a", TQVXParamType::String, true));
    c.Params.push_back(Param("b", TQVXParamType::String, false));
    auto op = NewOperator(c);
    m_editor->EditOperator(op.get(), true);
    QTreeWidgetItem *category = m_editor->Inspector()->topLevelItem(0);
    // The option changes while the editor stays open; the required row's background follows it at
    // once, and the optional row is never highlighted.
    for (bool on : {true, false}) {
        TQVXCommonOptions v = m_options.Values();
        v.optHighlightRequiredParameters = on;
        m_options.SetValues(v);
        EXPECT_EQ(category->child(0)->background(0).style() != Qt::NoBrush, on);
        EXPECT_EQ(category->child(1)->background(0).style(), Qt::NoBrush);
    }
    EXPECT_EQ(category->child(0)->toolTip(0), "The a");
    QTest::keyClick(m_editor.get(), Qt::Key_F1);
    EXPECT_EQ(m_prompts.HelpTopics, std::vector<QString>{"EditingCommandParameters"});
}

// Over the delivered catalogue and examples: what the editor makes can be read back,
// and what it opens on comes back unchanged.
class DeliveredCommandsTest : public ParameterEditorTest {
  protected:
    // Loads the catalogue from its own root and turns pattern checks off, so writing untouched
    // fields of delivered parameters with patterns raises no question.
    void SetUp() override {
        ParameterEditorTest::SetUp();
        m_catalogue.Load(QString());
        ASSERT_GT(m_catalogue.Commands().Count(), 0);
        SetPatternCheck(2);
    }
    TQVXCommandCatalogue m_catalogue{QStringLiteral(QUIVEX_SOURCE_DATA)};
};

// Each command offered for new lines, confirmed with its starting values, must parse back as the
// same command with the same non-empty value texts.
TEST_F(DeliveredCommandsTest, EveryNewCommandConfirmedAsItStartsIsReadBackAsTheSameCommand) {
    const TQVXCommandList &commands = m_catalogue.Commands();
    TBATParser parser(&commands);
    int checked = 0;
    for (int i = 0; i < commands.Count(); ++i) {
        const TQVXCommand *c = commands.Get(i);
        // Comparisons are offered only inside conditions, where the IF tests read them back.
        if (!c->DisplayInNew || IsCompoundCommandName(c->Name) || IsComparison(c->Name)) continue;
        SCOPED_TRACE(c->Name);
        auto op = NewOperator(*c);
        m_editor->EditOperator(op.get(), true);
        // Four Yes answers cover any question about empty required parameters that OK raises.
        m_prompts.Answers.assign(4, TQVXPromptAnswer::Yes);
        ASSERT_TRUE(PressOk());
        const auto back = parser.ParseLine(op->GetLine());
        ASSERT_NE(back, nullptr);
        EXPECT_EQ(back->Command, c) << op->GetLine();
        for (const auto &v : op->Values) {
            // A value with empty text puts nothing on the line, so there is nothing to read back.
            if (v.Text.empty()) continue;
            const TQVXOperatorParameterValue *read = back->ValueOf(v.Param);
            ASSERT_NE(read, nullptr) << op->GetLine() << " " << v.Param->Name;
            EXPECT_EQ(std::string(read->Text), std::string(v.Text)) << op->GetLine();
        }
        ++checked;
    }
    // Requiring more than a hundred commands keeps a failed catalogue load from passing.
    EXPECT_GT(checked, 100);
}

// Every non-compound, non-empty example line, opened on a clone and closed with OK or with Cancel,
// must keep its exact text.
TEST_F(DeliveredCommandsTest, OkOrCancelWithoutAChangeLeavesEveryExampleLineAsItWas) {
    const QDir examples(QStringLiteral(QUIVEX_SOURCE_DATA "/Examples"));
    const QStringList files = examples.entryList({QStringLiteral("*.bat")});
    ASSERT_FALSE(files.isEmpty());
    TBATParser parser(&m_catalogue.Commands());
    for (const QString &file : files) {
        const auto text = ReadScriptFile(examples.filePath(file));
        ASSERT_TRUE(text) << file.toStdString();
        parser.ParseText(*text);
        for (int i = 0; i < parser.Operators.Count(); ++i) {
            TQVXOperator *op = parser.Operators.Get(i);
            if (!op->SubOperators.empty() || op->IsEmptyLine) continue;
            const std::string line = op->GetLine();
            for (bool ok : {true, false}) {
                auto copy = op->Clone();
                m_editor->EditOperator(copy.get());
                m_prompts.Answers.assign(4, TQVXPromptAnswer::Yes);
                if (ok)
                    EXPECT_TRUE(PressOk()) << line;
                else
                    m_editor->reject();
                EXPECT_EQ(copy->GetLine(), line) << file.toStdString() << (ok ? " OK" : " Cancel");
            }
        }
    }
}

} // namespace

namespace {

// A wheel turn over an unfocused spin box or list must not change it while OK holds the focus;
// once the spin box has the focus, the same turn changes its value.
TEST_F(ParameterEditorTest, TheWheelScrollsTheGridAndChangesOnlyTheValueTheUserChose) {
    TQVXCommand &c = Command("ping");
    c.Params.push_back(Param("-n", TQVXParamType::Integer, false, "", "$integer$"));
    c.Params.push_back(Param("-4|-6", TQVXParamType::List, false, "-4|-6"));
    auto op = NewOperator(c);
    m_editor->EditOperator(op.get(), true);
    m_editor->show();
    // Making the editor the active window lets setFocus take effect, which the hasFocus assertion
    // below depends on.
    QApplication::setActiveWindow(m_editor.get());
    auto *spin = qobject_cast<QSpinBox *>(m_editor->RowEditor(0));
    auto *combo = qobject_cast<QComboBox *>(m_editor->RowEditor(1));
    const auto wheel = [](QWidget *w) {
        // A delta of -120 is one wheel notch downwards.
        QWheelEvent event(QPointF(5, 5), w->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(w, &event);
    };
    m_editor->findChild<QPushButton *>("btnOK")->setFocus();
    for (QWidget *w : {static_cast<QWidget *>(spin), static_cast<QWidget *>(combo)})
        wheel(w);
    EXPECT_EQ(spin->value(), 0);
    EXPECT_EQ(combo->currentIndex(), 0) << "still \"Don't use this parameter\"";
    // Chosen first, a value follows the wheel.
    spin->setFocus();
    ASSERT_TRUE(spin->hasFocus());
    wheel(spin);
    EXPECT_NE(spin->value(), 0);
    m_editor->hide();
}

} // namespace

namespace {

// A redirection's target typed with a second redirection is written as that
// redirection; any other operator in it is refused, never escaped into the file name.
TEST_F(DeliveredCommandsTest, ARedirectionsTargetIsSplitIntoItsRedirectionOrRefused) {
    const TQVXCommandList &commands = m_catalogue.Commands();
    TBATParser parser(&commands);
    // A second redirection typed after the file name becomes its own redirection, a name with a
    // space is quoted, and an & inside quotes stays in the name. A lone 2>&1, trailing words, &
    // and | are refused with a message quoting from that point. Without a catalogue the editor
    // cannot recognise 2>&1 and refuses it.
    const struct {
        const char *Command;
        const char *Typed;
        bool WithCatalogue;
        const char *Line;    // null when refused
        const char *Refused; // what the message names
    } cases[] = {
        {">", "listing.txt 2>&1", true, "> listing.txt 2>&1", nullptr},
        {">>", "log.txt 2>>errors.txt", true, ">> log.txt 2>> errors.txt", nullptr},
        {">", "my file.txt 2>&1", true, "> \"my file.txt\" 2>&1", nullptr},
        {">", "out.txt", true, "> out.txt", nullptr},
        {">", "\"a & b.txt\"", true, "> \"a & b.txt\"", nullptr},
        {">", "2>&1", true, nullptr, "2>&1"},
        {">", "a.txt 2>&1 more", true, nullptr, "2>&1 more"},
        {">", "out.txt & del *.*", true, nullptr, "& del *.*"},
        {"<", "in.txt | more", true, nullptr, "| more"},
        {">", "listing.txt 2>&1", false, nullptr, "2>&1"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.Command) + " " + c.Typed);
        m_editor->SetCommands(c.WithCatalogue ? &commands : nullptr);
        // The result is dereferenced, so each case's command must exist in the catalogue.
        auto op = NewOperator(*commands.FindCommand(c.Command));
        m_editor->EditOperator(op.get(), true);
        // The text passes through ScriptToUnicode before it is typed.
        Type(0, ScriptToUnicode(c.Typed));
        m_prompts.Messages.clear();
        m_prompts.Answers.assign(4, TQVXPromptAnswer::Yes);
        const bool accepted = PressOk();
        // A refused case must stay open with one message and no written value, and it is cancelled
        // before the next case.
        if (!c.Line) {
            EXPECT_FALSE(accepted);
            ASSERT_EQ(m_prompts.Messages.size(), 1u);
            EXPECT_TRUE(m_prompts.Messages[0].Text.contains(QString::fromUtf8(c.Refused)))
                << m_prompts.Messages[0].Text.toStdString();
            EXPECT_TRUE(op->Values.empty()) << op->GetLine();
            m_editor->reject();
            continue;
        }
        ASSERT_TRUE(accepted);
        EXPECT_TRUE(m_prompts.Messages.empty());
        EXPECT_EQ(op->GetLine(), c.Line);
        // Without a command the line is read as its text, which it keeps.
        EXPECT_EQ(parser.ParseLine(op->GetLine())->GetLine(), c.Line);
    }
}

} // namespace
