// Every editor driven as a user drives it: the values entered, the line written,
// what that line does under wine's cmd, and the same item when it is read back.

#include "common/chooserfixture.h"
#include "common/modaldriver.h"
#include "common/scripttest.h"
#include "common/settingsfixture.h"
#include "model/describe.h"

#include "model/parser.h"
#include "platform/scriptencoding.h"
#include "prompts/scriptedprompts.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "ui/dialogs/compoundeditor.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frmifcommandeditor.h"
#include "ui/dialogs/frminsertcommand.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <map>
#include <variant>

namespace {

using Step = TQVXModalDriver::Step;
// What the user puts into the row of a parameter: a text, or a check box state.
using Entry = std::variant<const char *, bool>;

class EditorLinesTest : public ChooserFixture {
  protected:
    void SetUp() override {
        ChooserFixture::SetUp();
        m_parameters = std::make_unique<TfrmEditCommandParameters>(m_options, m_prompts);
        m_parameters->SetCommands(&m_catalogue.Commands());
    }

    // A step for a dialog of the class; while another dialog is still on top the
    // step waits, for a while: a dialog that stays open is a failure, and closed.
    Step On(const char *className, std::function<void(QDialog *)> act, int patience = 300) {
        return [this, className, act, patience](QDialog *d) {
            if (qstrcmp(d->metaObject()->className(), className) == 0) return act(d);
            if (patience > 0) return m_driver.Steps.push_front(On(className, act, patience - 1));
            ADD_FAILURE() << d->metaObject()->className() << " stayed open instead of " << className << "; asked: "
                          << (m_prompts.Messages.empty() ? std::string()
                                                         : m_prompts.Messages.back().Text.toStdString());
            d->reject();
        };
    }
    Step Choose(std::string name) {
        return On("TfrmInsertCommand", [this, name](QDialog *d) {
            auto *chooser = static_cast<TfrmInsertCommand *>(d);
            int found = -1;
            for (std::size_t row = 0; row < chooser->RowCommands().size(); ++row)
                if (m_catalogue.Commands().Get(chooser->RowCommands()[row])->Name == name)
                    found = static_cast<int>(row);
            EXPECT_GE(found, 0) << name << " is not offered";
            chooser->List()->setCurrentRow(found);
            Ok(d);
        });
    }
    // Fills parameter rows (by their position in the editor) and confirms.
    Step Fill(std::map<int, Entry> rows) {
        return On("TfrmEditCommandParameters", [rows](QDialog *d) {
            auto *editor = static_cast<TfrmEditCommandParameters *>(d);
            for (const auto &[row, entry] : rows) {
                if (const auto *text = std::get_if<const char *>(&entry))
                    qobject_cast<QLineEdit *>(editor->RowEditor(row))->setText(ScriptToUnicode(*text));
                else
                    qobject_cast<QCheckBox *>(editor->RowEditor(row))->setChecked(std::get<bool>(entry));
            }
            Ok(d);
        });
    }
    // Clicks a button of a compound editor; queued, since it opens another dialog.
    Step Click(const char *className, const char *button) {
        return On(className, [button](QDialog *d) {
            QTimer::singleShot(0, d, [d, button] { d->findChild<QPushButton *>(button)->click(); });
        });
    }
    Step Confirm(const char *className) {
        return On(className, [](QDialog *d) { Ok(d); });
    }
    static void Ok(QDialog *d) { d->findChild<QPushButton *>("btnOK")->click(); }

    // A new operator of the command, edited as Add does; none when an editor was not confirmed.
    // With parametersOnly, a compound command too is edited in the parameter editor.
    std::unique_ptr<TQVXOperator> Build(const char *command, std::deque<Step> steps, bool parametersOnly = false) {
        auto op = std::make_unique<TQVXOperator>();
        op->Command = m_catalogue.Commands().FindCommand(command);
        EXPECT_NE(op->Command, nullptr) << command;
        m_driver.Steps = std::move(steps);
        bool accepted;
        if (op->Command && IsCompoundCommandName(op->Command->Name) && !parametersOnly) {
            const TQVXCompoundServices services{m_prompts, m_catalogue.Commands(), m_chooser.get(), m_parameters.get(),
                                                nullptr};
            accepted = EditCompoundOperator(services, *op, nullptr);
        } else {
            m_parameters->EditOperator(op.get(), true);
            m_parameters->exec();
            accepted = m_parameters->Accepted;
        }
        EXPECT_TRUE(accepted) << command;
        EXPECT_TRUE(m_driver.Steps.empty()) << command;
        return accepted ? std::move(op) : nullptr;
    }

    std::unique_ptr<TfrmEditCommandParameters> m_parameters;
    TQVXModalDriver m_driver;
};

constexpr const char *kIf = "TfrmIFCommandEditor";
constexpr const char *kFor = "TfrmFORCommandEditor";
constexpr const char *kChain = "TfrmCompoundCommandEditor";
constexpr const char *kRedirection = "TfrmCompoundIOCommandEditor";
// The rows of the FOR options: /d /r /l /f, options, root, variable, set.
constexpr int kForVariable = 6, kForSet = 7;

TEST_F(EditorLinesTest, EveryEditorWritesALineThatDoesWhatTheUserEnteredAndReadsBackTheSame) {
    const auto echo = [this](const char *text) { return std::vector<Step>{Choose("echo"), Fill({{0, text}})}; };
    const auto join = [](std::initializer_list<std::vector<Step>> parts) {
        std::deque<Step> steps;
        for (const auto &part : parts)
            steps.insert(steps.end(), part.begin(), part.end());
        return steps;
    };
    // An IF with both branches, edited inside whatever editor holds it.
    const auto ifElse = [&](const char *condition, const char *operand, const char *then, const char *otherwise,
                            bool negate) {
        std::vector<Step> steps{Click(kIf, "btnEditFirst"), Choose(condition), Fill({{0, operand}}),
                                Click(kIf, "btnEditSecond")};
        for (const auto &s : echo(then))
            steps.push_back(s);
        steps.push_back(Click(kIf, "btnEditElse"));
        for (const auto &s : echo(otherwise))
            steps.push_back(s);
        steps.push_back(On(kIf, [negate](QDialog *d) {
            static_cast<TfrmIFCommandEditor *>(d)->Not()->setChecked(negate);
            Ok(d);
        }));
        return steps;
    };
    const auto loopOptions =
        std::vector<Step>{Click(kFor, "btnAdditionalOptions"), Fill({{kForVariable, "%%f"}, {kForSet, "(*.log)"}})};

    const struct {
        const char *Intent;
        const char *Command;
        std::deque<Step> Steps;
        const char *Line;
        // A redirection without a command, edited in the parameter editor; it is read back as its text.
        bool Alone = false;
    } rows[] = {
        {"IF with an ELSE, operators in the command", "if",
         join({ifElse("exist", "flag.txt", "Found it & done > ok", "Not found", false)}),
         "if exist flag.txt  (echo Found it ^& done ^> ok) else (echo Not found)"},
        {"IF NOT with hostile text in parentheses", "if",
         join({ifElse("defined", "QX_NOT_SET", "a|b <c> \"d & e\" (x)", "never", true)}),
         "if not defined QX_NOT_SET  (echo a^|b ^<c^> \"d & e\" ^(x^)) else (echo never)"},
        {"FOR writes in and do", "for",
         join({loopOptions, {Click(kFor, "btnEditFirst")}, echo("File: %%f"), {Confirm(kFor)}}),
         "for %%f in (*.log) do echo File: %%f"},
        {"a redirection of error messages is split off the file", "&",
         join({{Click(kChain, "btnEditFirst"), Choose(">")},
               {Click(kRedirection, "btnEditFirst")},
               echo("hi there"),
               {On(kRedirection,
                   [](QDialog *d) {
                       auto *file = d->findChild<QLineEdit *>("edtFileName");
                       file->clear();
                       QTest::keyClicks(file, "listing.txt 2>&1");
                       Ok(d);
                   }),
                Click(kChain, "btnEditSecond")},
               echo("listed"),
               {Confirm(kChain)}}),
         "echo hi there > listing.txt 2>&1 & echo listed"},
        {"a redirection without a command splits its target's redirection too", ">",
         join({{Fill({{0, "alone.txt 2>&1"}})}}), "> alone.txt 2>&1", true},
        {"values with blanks and a trailing backslash stay one argument", "xcopy",
         join({{Fill({{0, "My Files\\*.txt"}, {1, "Back up\\"}, {2, true}})}}),
         "xcopy \"My Files\\*.txt\" \"Back up\\\\\" /s"},
        {"a folder with a blank in a chain is one folder", "&",
         join({{Click(kChain, "btnEditFirst"), Choose("md"), Fill({{0, "out dir"}}), Click(kChain, "btnEditSecond")},
               echo("made"),
               {Confirm(kChain)}}),
         "md \"out dir\" & echo made"},
        {"an IF in a FOR in a chain", "&",
         join({{Click(kChain, "btnEditFirst"), Choose("for")},
               loopOptions,
               {Click(kFor, "btnEditFirst"), Choose("if")},
               ifElse("exist", "%%f", "yes %%f", "no", false),
               {Confirm(kFor), Click(kChain, "btnEditSecond")},
               echo("done"),
               {Confirm(kChain)}}),
         "(for %%f in (*.log) do (if exist %%f  (echo yes %%f) else (echo no))) & echo done"},
        // A value is script text for cmd's expansions, as a user of batch scripts writes
        // it: %name% is the variable, %% a percent sign, ^^ a caret.
        {"expansions, percent signs and carets keep their meaning in cmd", "echo",
         join({{Fill({{0, "%QX_NAME% at 100%% ^^ ok!"}})}}), "echo %QX_NAME% at 100%% ^^ ok!"},
    };

    TBATParser parser(&m_catalogue.Commands());
    std::vector<std::string> lines;
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Intent);
        auto op = Build(row.Command, row.Steps, row.Alone);
        ASSERT_NE(op, nullptr);
        const std::string line = op->GetLine();
        EXPECT_EQ(line, row.Line);
        if (row.Alone) {
            EXPECT_EQ(parser.ParseLine(line)->GetLine(), line);
            lines.push_back(line);
            continue;
        }
        // Read back, the line is the same item: the same tree, row and line. (A
        // FOR editor keeps an empty second position, which writes nothing.)
        auto again = parser.ParseLine(line);
        std::string shape = Describe(op.get());
        for (std::size_t at; (at = shape.find(";_]")) != std::string::npos;)
            shape.erase(at, 2);
        EXPECT_EQ(Describe(again.get()), shape);
        EXPECT_EQ(TBATParser::RenderItem(again.get()), TBATParser::RenderItem(op.get()));
        EXPECT_EQ(again->GetLine(), line);
        lines.push_back(line);
    }
    EXPECT_EQ(m_driver.Unexpected, 0) << m_driver.Shown.join(", ").toStdString();
    EXPECT_TRUE(m_prompts.Messages.empty()) << "no warning for values a user would enter";
    ASSERT_EQ(lines.size(), std::size(rows));

    if (!scripttest::WineAvailable()) GTEST_SKIP() << "wine is not installed";
    namespace fs = std::filesystem;
    const fs::path work = fs::path(TempPath("wine").toStdString());
    const fs::path run = work / "run";
    fs::create_directories(run / "My Files");
    scripttest::WriteFile(run / "My Files" / "a.txt", "a\r\n");
    scripttest::WriteFile(run / "one.log", "x\r\n");
    // The IF runs once before its file exists and once after; the other lines run once.
    std::string script =
        "@echo off\r\nset QX_NAME=Ann\r\n" + lines[0] + "\r\ntype nul > flag.txt\r\n" + lines[0] + "\r\n";
    // Wine's cmd takes the handle of a redirection without a command for a command, unlike cmd.
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (!rows[i].Alone) script += lines[i] + "\r\n";
    script += "type listing.txt\r\n"
              "if exist \"Back up\\a.txt\" echo copied\r\n"
              "if exist \"out dir\\\" echo one folder\r\n"
              "if not exist out if not exist dir echo no stray folders\r\n";
    scripttest::WriteFile(run / "t.bat", script);
    const scripttest::RunResult result = scripttest::RunUnderWine(run, "t.bat", work / "scratch");
    // The expected lines in their order; xcopy's own report may stand between them.
    const std::vector<std::string> expected = {"Not found",
                                               "Found it & done > ok",
                                               "a|b <c> \"d & e\" (x)",
                                               "File: one.log",
                                               "listed",
                                               "made",
                                               "yes one.log",
                                               "done",
                                               "Ann at 100% ^ ok!",
                                               "hi there",
                                               "copied",
                                               "one folder",
                                               "no stray folders"};
    std::vector<std::string> out;
    std::istringstream stream(result.Out);
    for (std::string l; std::getline(stream, l);) {
        while (!l.empty() && (l.back() == '\r' || l.back() == ' '))
            l.pop_back();
        out.push_back(l);
    }
    auto at = out.begin();
    for (const std::string &want : expected) {
        at = std::find(at, out.end(), want);
        EXPECT_NE(at, out.end()) << "missing or out of order: " << want << "\nscript:\n"
                                 << script << "\noutput:\n"
                                 << result.Out << result.Err;
        if (at == out.end()) break;
    }
    EXPECT_EQ(std::count(out.begin(), out.end(), "never"), 0) << result.Out;
    EXPECT_TRUE(result.Err.empty()) << result.Err;
    EXPECT_EQ(result.Code, 0);
    EXPECT_TRUE(fs::is_directory(run / "out dir"));
    EXPECT_FALSE(fs::exists(run / "out"));
}

} // namespace
