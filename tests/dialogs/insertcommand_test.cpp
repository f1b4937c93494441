// The command chooser and its search, driven directly on the delivered catalogue.

#include "common/chooserfixture.h"

#include "platform/scriptencoding.h"
#include "prompts/scriptedprompts.h"
#include "settings/commandsets.h"
#include "settings/commonoptions.h"
#include "ui/dialogs/frminsertcommand.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest/QTest>

namespace {

// Drives the insert-command chooser that ChooserFixture builds on the delivered catalogue.
// ChooserTest maps list rows back to catalogue commands through RowCommands and runs the modal
// chooser with RunShown. The tests check which commands each kind of fill offers and which editor
// compound names get. They also cover the name label and danger warning on selection, OK, cancel
// and the free-text command, and type-ahead. Further tests cover the search dialog with its
// ranking, wrapping and saved history, and the switch between names and titles. FillCommandList
// runs before rows are read, and the list is checked to match RowCommands row for row.
class ChooserTest : public ChooserFixture {
  protected:
    // RowCommands holds one catalogue index per list row and Get turns it into the command; the
    // row is cast to size_t, so -1 must not reach here.
    const TQVXCommand *RowCommand(int row) const {
        return m_catalogue.Commands().Get(m_chooser->RowCommands().at(static_cast<std::size_t>(row)));
    }
    // Exact, case-sensitive name match; -1 means the current fill does not offer that command.
    int RowOf(std::string_view name) const {
        for (int row = 0; row < static_cast<int>(m_chooser->RowCommands().size()); ++row)
            if (RowCommand(row)->Name == name) return row;
        return -1;
    }
    QListWidget *List() const { return m_chooser->List(); }
    // isVisibleTo the chooser answers whether the label would show with the chooser, so it works
    // before and while the chooser is shown.
    bool DangerShown() const { return m_chooser->findChild<QLabel *>("lblDangerous")->isVisibleTo(m_chooser.get()); }
    // Shows the chooser and runs `inside` in its event loop; returns once it closed.
    void RunShown(const std::function<void()> &inside) {
        // singleShot(0) queues the lambda so it runs inside exec()'s event loop with the chooser
        // shown; if inside() left it open, reject() ends exec() so the test cannot hang.
        QTimer::singleShot(0, m_chooser.get(), [&] {
            inside();
            if (m_chooser->isVisible()) m_chooser->reject();
        });
        m_chooser->exec();
    }
};

TEST_F(ChooserTest, TheListOffersNewCommandsAndCompoundOnesOnlyWhenAllowed) {
    for (bool allow : {false, true}) {
        // The flag says whether compound commands are offered.
        m_chooser->FillCommandList(allow);
        ASSERT_EQ(List()->count(), static_cast<int>(m_chooser->RowCommands().size()));
        int compound = 0;
        for (int row = 0; row < List()->count(); ++row) {
            const TQVXCommand *c = RowCommand(row);
            EXPECT_TRUE(c->DisplayInNew) << c->Name;
            EXPECT_EQ(List()->item(row)->text(), ScriptToUnicode(c->Title));
            compound += IsCompoundCommandName(c->Name) ? 1 : 0;
        }
        // Compound rows appear exactly when allowed: none for false, at least one for true.
        EXPECT_EQ(compound > 0, allow) << allow;
        // Hidden from new items, but still known for parsing.
        EXPECT_EQ(RowOf("echo."), -1);
        EXPECT_NE(m_catalogue.Commands().FindCommand("echo."), nullptr);
    }
    // Checked after the loop, so with compound commands allowed.
    EXPECT_NE(RowOf("if"), -1);
    EXPECT_NE(RowOf("&&&&"), -1);
}

TEST_F(ChooserTest, EditorChoiceFollowsTheCompoundNames) {
    // Names match in any letter case, as IF and For show; a single & and the empty name fall to
    // the parameter editor, and every other listed kind counts as compound.
    const std::pair<const char *, TQVXEditorKind> cases[] = {
        {"IF", TQVXEditorKind::If},           {"For", TQVXEditorKind::For},      {">>", TQVXEditorKind::Redirection},
        {"<", TQVXEditorKind::Redirection},   {"&&&&", TQVXEditorKind::Chain},   {"|", TQVXEditorKind::Chain},
        {"copy", TQVXEditorKind::Parameters}, {"&", TQVXEditorKind::Parameters}, {"", TQVXEditorKind::Parameters},
    };
    for (const auto &[name, kind] : cases) {
        EXPECT_EQ(EditorForName(name), kind) << name;
        // IsCompoundCommandName agrees with EditorForName: compound exactly when the editor is not
        // Parameters.
        EXPECT_EQ(IsCompoundCommandName(name), kind != TQVXEditorKind::Parameters) << name;
    }
}

TEST_F(ChooserTest, SelectingShowsNameDescriptionAndTheWarningForRedCommands) {
    m_chooser->FillCommandList(false);
    RunShown([&] {
        EXPECT_FALSE(DangerShown());
        // Selecting del shows the danger label; selecting echo afterwards hides it again.
        List()->setCurrentRow(RowOf("del"));
        EXPECT_TRUE(DangerShown());
        // The label holds the title, a CR LF, then the name in parentheses.
        EXPECT_EQ(m_chooser->findChild<QLabel *>("lblCommandName")->text(),
                  ScriptToUnicode(RowCommand(RowOf("del"))->Title) + "\r\n(del)");
        List()->setCurrentRow(RowOf("echo"));
        EXPECT_FALSE(DangerShown());
        m_chooser->findChild<QPushButton *>("btnOK")->click();
    });
    EXPECT_FALSE(m_chooser->Cancelled);
    EXPECT_FALSE(m_chooser->IsOtherCommand);
    // ChosenIndex is a catalogue index, not a row, so it goes through Get.
    EXPECT_EQ(m_catalogue.Commands().Get(m_chooser->ChosenIndex)->Name, "echo");

    // The close box after an earlier OK is a cancel, not the earlier choice. The
    // chooser reopens on the command chosen last, so that Enter takes it again.
    RunShown([&] {
        EXPECT_EQ(List()->currentRow(), RowOf("echo"));
        EXPECT_TRUE(m_chooser->findChild<QLabel *>("lblCommandName")->text().endsWith("(echo)"));
        // close() acts as the close box: Cancelled and ChosenIndex -1 replace the earlier OK's
        // result.
        m_chooser->close();
    });
    EXPECT_TRUE(m_chooser->Cancelled);
    EXPECT_EQ(m_chooser->ChosenIndex, -1);
}

TEST_F(ChooserTest, OkWithoutASelectionSaysSoAndAnotherCommandMayBeEmpty) {
    m_chooser->FillCommandList(false);
    // Queues an empty answer for the input box that the other-command button opens.
    m_prompts.Inputs.push_back(QString());
    RunShown([&] {
        List()->clearSelection();
        List()->setCurrentRow(-1);
        m_chooser->findChild<QPushButton *>("btnOK")->click();
        // OK with no current row only shows the message; the chooser stays open for the next
        // click.
        EXPECT_TRUE(m_chooser->isVisible());
        m_chooser->findChild<QPushButton *>("btnAddAnotherCommand")->click();
    });
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "Select a command first.");
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Information);
    EXPECT_EQ(m_prompts.InputPrompts, std::vector<QString>{"Please, enter the full command text"});
    EXPECT_FALSE(m_chooser->Cancelled);
    EXPECT_TRUE(m_chooser->IsOtherCommand);
    // An empty text from the input box still counts as another command.
    EXPECT_TRUE(m_chooser->OtherCommandText.isEmpty());

    // A cancelled input box leaves the chooser open.
    RunShown([&] {
        // No answer is queued this time, so the input box gives nothing and the chooser stays open
        // until RunShown rejects it.
        m_chooser->findChild<QPushButton *>("btnAddAnotherCommand")->click();
        EXPECT_TRUE(m_chooser->isVisible());
    });
    EXPECT_TRUE(m_chooser->Cancelled);
}

TEST_F(ChooserTest, TypeAheadWrapsAndIgnoresWhatNoRowStartsWith) {
    TQVXCommonOptions names = m_options.Values();
    // Names instead of titles, so the rows' first letters are the command names' own.
    names.optNamesInsteadOfDescrs = true;
    m_options.SetValues(names);
    m_chooser->FillCommandList(false);
    const int last = List()->count() - 1;
    // The last row's first letter; firstMatch becomes the top row that starts with it, case
    // ignored.
    const QChar lastLetter = List()->item(last)->text().front();
    int firstMatch = -1;
    for (int row = 0; row < List()->count() && firstMatch < 0; ++row)
        if (List()->item(row)->text().front().toLower() == lastLetter.toLower()) firstMatch = row;
    // The last row must not be the only match, or a wrap could not be told apart from staying put.
    ASSERT_LT(firstMatch, last);
    List()->setCurrentRow(last);
    // Nothing below the last row matches, so the search restarts at the top and stops at
    // firstMatch.
    QTest::keyClick(List(), lastLetter.toLatin1());
    EXPECT_EQ(List()->currentRow(), firstMatch) << "wraps to the first match from the top";
    List()->setCurrentRow(firstMatch);
    // The upper-case letter still matches and moves on from firstMatch to a later row, at least to
    // the last one.
    QTest::keyClick(List(), lastLetter.toUpper().toLatin1());
    EXPECT_GT(List()->currentRow(), firstMatch) << "the next match below, in any letter case";
    // Neither key starts a row in this catalogue, so row 3 stays current.
    for (char key : {'%', 'Q'}) {
        List()->setCurrentRow(3);
        QTest::keyClick(List(), key);
        EXPECT_EQ(List()->currentRow(), 3) << key;
    }
}

TEST_F(ChooserTest, SearchFindsByNameTitleOrDescriptionAndWraps) {
    m_chooser->FillCommandList(false);
    TfrmSearchCommand *search = m_chooser->SearchDialog();
    // The queued lambda fills and submits the dialog from inside the modal loop that FindCommand
    // opens.
    const auto find = [&](const QString &text, const char *kind) {
        QTimer::singleShot(0, search, [=] {
            search->TextBox()->setText(text);
            search->findChild<QRadioButton *>(kind)->setChecked(true);
            search->findChild<QPushButton *>("btnSearch")->click();
        });
        m_chooser->FindCommand();
    };
    List()->setCurrentRow(0);
    // Name search ignores case: COPY finds copy.
    find("COPY", "rbSearchCmdName");
    const int copy = List()->currentRow();
    ASSERT_GE(copy, 0);
    EXPECT_EQ(RowCommand(copy)->Name, "copy");
    // Search Again goes on below, and past the last match starts again at the top.
    std::vector<std::string> found = {"copy"};
    // At most ten steps, stopping once the search is back at copy.
    for (int i = 0; i < 10; ++i) {
        m_chooser->FindNext();
        if (List()->currentRow() == copy) break;
        found.push_back(RowCommand(List()->currentRow())->Name);
    }
    // Names holding copy elsewhere follow the whole name, then the search wraps back to copy.
    EXPECT_EQ(found, (std::vector<std::string>{"copy", "robocopy", "xcopy"}));
    EXPECT_EQ(List()->currentRow(), copy);
    EXPECT_TRUE(m_prompts.Messages.empty());

    find("no command says this", "rbSearchCmdDescription");
    // A failed search keeps the current row and reports once.
    EXPECT_EQ(List()->currentRow(), copy);
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "Search string is not found.");
    // Both texts went into the history in the order searched, the failed one included.
    EXPECT_EQ(search->History(), (QStringList{"COPY", "no command says this"}));
    // The history is kept for the next run.
    TfrmSearchCommand later(m_prompts, nullptr, TempPath("settings.xml"));
    EXPECT_EQ(later.History(), search->History());

    // An empty text is refused in the search dialog, which stays open until cancelled.
    QTimer::singleShot(0, search, [=] {
        search->TextBox()->clear();
        search->findChild<QPushButton *>("btnSearch")->click();
        EXPECT_TRUE(search->isVisible());
        search->reject();
    });
    m_chooser->FindCommand();
    // The refusal is the last message recorded.
    EXPECT_EQ(m_prompts.Messages.back().Text, "Search string cannot be empty. Please enter text you want to find.");
    EXPECT_EQ(m_prompts.Messages.back().Kind, TQVXPromptKind::Error);
}

TEST_F(ChooserTest, SwitchingToNamesAndBackKeepsTheSelectedRow) {
    m_chooser->FillCommandList(true);
    List()->setCurrentRow(5);
    const QString title = List()->item(5)->text();
    // The switch writes optNamesInsteadOfDescrs into the options.
    m_chooser->SwitchNamesAndDescriptions();
    EXPECT_TRUE(m_options.Values().optNamesInsteadOfDescrs);
    EXPECT_EQ(List()->item(5)->text(), ScriptToUnicode(RowCommand(5)->Name));
    m_chooser->SwitchNamesAndDescriptions();
    // Switching back rebuilds the texts yet keeps the current row.
    EXPECT_EQ(List()->currentRow(), 5);
    EXPECT_EQ(List()->item(5)->text(), title);
}

} // namespace

namespace {

TEST_F(ChooserTest, EachUseOffersItsKindOfCommandAndNamesOperatorsAsWritten) {
    const struct {
        const char *Intent;
        TQVXChooserUse Use;
        std::vector<const char *> Offered, NotOffered;
    } cases[] = {
        {"new items: commands and compound ones, no conditions",
         TQVXChooserUse::NewItem,
         {"echo", "if", "&&"},
         {"exist", "==", "defined"}},
        {"a command slot: commands, compound ones nest",
         TQVXChooserUse::SubCommand,
         {"echo", "for", ">"},
         {"exist", "errorlevel"}},
        {"a condition slot: only conditions",
         TQVXChooserUse::Condition,
         {"exist", "==", "defined", "errorlevel"},
         {"echo", "cls", ":", "rem", "if"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Intent);
        // This overload takes the use instead of the compound flag.
        m_chooser->FillCommandList(c.Use);
        for (const char *name : c.Offered)
            EXPECT_NE(RowOf(name), -1) << name;
        for (const char *name : c.NotOffered)
            EXPECT_EQ(RowOf(name), -1) << name;
        for (int row = 0; row < List()->count(); ++row)
            EXPECT_EQ(IsConditionName(RowCommand(row)->Name), c.Use == TQVXChooserUse::Condition) << row;
    }

    TQVXCommonOptions names = m_options.Values();
    names.optNamesInsteadOfDescrs = true;
    m_options.SetValues(names);
    // With names shown, each pair of & in a stored name shows as one: && shows as &, &&&& as &&.
    m_chooser->FillCommandList(true);
    EXPECT_EQ(List()->item(RowOf("&&"))->text(), "&");
    EXPECT_EQ(List()->item(RowOf("&&&&"))->text(), "&&");
    List()->setCurrentRow(RowOf("&&&&"));
    // The name label uses the shown form too.
    EXPECT_TRUE(m_chooser->findChild<QLabel *>("lblCommandName")->text().endsWith("(&&)"));
}

TEST_F(ChooserTest, AFreshChooserOpensOnItsFirstRowSoThatEnterTakesIt) {
    m_chooser->FillCommandList(true);
    RunShown([&] {
        // A fresh chooser starts with row 0 current and its label filled.
        EXPECT_EQ(List()->currentRow(), 0);
        EXPECT_FALSE(m_chooser->findChild<QLabel *>("lblCommandName")->text().isEmpty());
        QTest::keyClick(List(), Qt::Key_Return);
    });
    EXPECT_FALSE(m_chooser->Cancelled);
    // Return accepts row 0, so ChosenIndex is the catalogue index held for that row.
    EXPECT_EQ(m_chooser->ChosenIndex, m_chooser->RowCommands().front());
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(ChooserTest, SearchByNameRanksWholeNamesAndBeginningsFirst) {
    TfrmSearchCommand *search = m_chooser->SearchDialog();
    // Returns the current row's command name after the search, or an empty string when no row is
    // current.
    const auto find = [&](const char *text) {
        QTimer::singleShot(0, search, [=] {
            search->TextBox()->setText(text);
            search->findChild<QRadioButton *>("rbSearchCmdName")->setChecked(true);
            search->findChild<QPushButton *>("btnSearch")->click();
        });
        m_chooser->FindCommand();
        return List()->currentRow() < 0 ? std::string() : RowCommand(List()->currentRow())->Name;
    };
    m_chooser->FillCommandList(true);
    const struct {
        const char *Typed, *Found;
    } cases[] = {{"md", "md"}, {"dir", "dir"}, {"&&", "&&&&"}, {"&", "&&"}, {"ren", "ren"}};
    for (const auto &c : cases) {
        // From wherever the list stands, the best match comes first.
        List()->setCurrentRow(List()->count() - 1);
        EXPECT_EQ(find(c.Typed), c.Found) << c.Typed;
    }
    // Search Again goes on to the names that hold the text elsewhere, and back to the best.
    find("md");
    std::vector<std::string> found;
    // Three steps after md: the names holding md elsewhere, then back to md.
    for (int i = 0; i < 3; ++i) {
        m_chooser->FindNext();
        found.push_back(RowCommand(List()->currentRow())->Name);
    }
    EXPECT_EQ(found, (std::vector<std::string>{"rmdir", "cmd", "md"}));
}

} // namespace
