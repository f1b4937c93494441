// The dialog base: its help topic, its button row and the check run on OK.

#include "prompts/scriptedprompts.h"
#include "ui/common/dialog.h"

#include "common/guiapp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A dialog with one edit, a fixed outcome of its check, and a count of what OK took over.
class SampleDialog : public TQVXDialog {
  public:
    // The edit is named edtName and placed in a content widget handed to SetContent. The outcome
    // defaults to an empty TQVXValidation, which the cases treat as a passing check.
    SampleDialog(TQVXPrompts &prompts, const QString &topic, TQVXValidation outcome = {})
        : TQVXDialog(prompts, topic), m_outcome(std::move(outcome)) {
        auto *content = new QWidget;
        Edit = new QLineEdit(content);
        Edit->setObjectName(QStringLiteral("edtName"));
        (new QVBoxLayout(content))->addWidget(Edit);
        SetContent(content);
    }
    QLineEdit *Edit;
    int Applied = 0;

  protected:
    // Returns the fixed outcome, so each case chooses whether OK passes. Apply counts its calls,
    // so a test can see whether OK went through.
    TQVXValidation Validate() override { return m_outcome; }
    void Apply() override { ++Applied; }

  private:
    TQVXValidation m_outcome;
};

// Looks a button up by object name and records a failure naming it when it is absent.
QPushButton *Button(QWidget *dialog, const char *name) {
    auto *button = dialog->findChild<QPushButton *>(QLatin1String(name));
    EXPECT_NE(button, nullptr) << name;
    return button;
}

class DialogBaseTest : public ::testing::Test {
  protected:
    // Runs before any dialog is built in each test.
    void SetUp() override { GuiApp(); }
    TQVXScriptedPrompts m_prompts;
};

struct HelpCase {
    const char *name;
    QString topic;
    std::function<void(SampleDialog &)> ask;
    std::vector<QString> opened;
};

TEST_F(DialogBaseTest, TheHelpButtonF1AndTheHelpKeyOpenTheWindowsTopic) {
    const std::vector<HelpCase> cases = {
        {"the Help button", "Sample", [](SampleDialog &d) { Button(&d, "btnHelp")->click(); }, {"Sample"}},
        {"F1 on a control", "Sample", [](SampleDialog &d) { QTest::keyClick(d.Edit, Qt::Key_F1); }, {"Sample"}},
        {"the Help key on a control",
         "Sample",
         [](SampleDialog &d) { QTest::keyClick(d.Edit, Qt::Key_Help); },
         {"Sample"}},
        {"F1 in a window without a topic", "", [](SampleDialog &d) { QTest::keyClick(d.Edit, Qt::Key_F1); }, {}},
        {"the Help button of a window without a topic",
         "",
         [](SampleDialog &d) { Button(&d, "btnHelp")->click(); },
         {}},
    };
    // Each case clears the recorded topics and uses a fresh dialog. Help requests reach the
    // scripted prompts, whose HelpTopics lists every topic opened. With an empty topic nothing is
    // opened, and in every case the dialog stays visible.
    for (const HelpCase &c : cases) {
        m_prompts.HelpTopics.clear();
        SampleDialog dialog(m_prompts, c.topic);
        dialog.show();
        c.ask(dialog);
        EXPECT_EQ(m_prompts.HelpTopics, c.opened) << c.name;
        EXPECT_TRUE(dialog.isVisible()) << c.name;
    }
}

struct ConfirmCase {
    const char *name;
    TQVXValidation outcome;
    std::function<void(SampleDialog &)> press;
    bool accepted;
    bool stillOpen;
    std::vector<TQVXScriptedPrompts::Asked> shown;
};

TEST_F(DialogBaseTest, OkRunsTheCheckWhichKeepsTheDialogOpenWithItsMessage) {
    const auto clickOk = [](SampleDialog &d) { Button(&d, "btnOK")->click(); };
    const auto returnKey = [](SampleDialog &d) { QTest::keyClick(d.Edit, Qt::Key_Return); };
    const auto clickCancel = [](SampleDialog &d) { Button(&d, "btnCancel")->click(); };
    const QString missing = "Please, specify the destination folder.";
    const QString unselected = "Select a command first.";
    using K = TQVXPromptKind;
    using B = TQVXPromptButtons;
    // An outcome carrying a message is a failed check. Its optional second field sets the message
    // kind, Error when omitted. A failure shows the message with only an OK button and keeps the
    // dialog open without calling Apply. Return on the edit behaves like OK. Cancel closes the
    // dialog and shows nothing even though the check would fail.
    const std::vector<ConfirmCase> cases = {
        {"a passing check, OK clicked", {}, clickOk, true, false, {}},
        {"a passing check, Return pressed on a control", {}, returnKey, true, false, {}},
        {"a failed check, OK clicked", {missing}, clickOk, false, true, {{K::Error, missing, B::OK}}},
        {"a failed check, Return pressed", {missing}, returnKey, false, true, {{K::Error, missing, B::OK}}},
        {"a failed check of another kind",
         {unselected, K::Information},
         clickOk,
         false,
         true,
         {{K::Information, unselected, B::OK}}},
        {"Cancel closes without the check", {missing}, clickCancel, false, false, {}},
    };
    for (const ConfirmCase &c : cases) {
        m_prompts.Messages.clear();
        SampleDialog dialog(m_prompts, "Sample", c.outcome);
        dialog.show();
        c.press(dialog);
        EXPECT_EQ(dialog.Applied, c.accepted ? 1 : 0) << c.name;
        // A failed check leaves the result Rejected while the dialog stays open, the same result
        // Cancel gives, so isVisible is what tells them apart.
        EXPECT_EQ(dialog.result(), c.accepted ? QDialog::Accepted : QDialog::Rejected) << c.name;
        EXPECT_EQ(dialog.isVisible(), c.stillOpen) << c.name;
        // The assert ends the test on a count mismatch, so the loop below never indexes past
        // Messages.
        ASSERT_EQ(m_prompts.Messages.size(), c.shown.size()) << c.name;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(m_prompts.Messages[i].Kind, c.shown[i].Kind) << c.name;
            EXPECT_EQ(m_prompts.Messages[i].Text, c.shown[i].Text) << c.name;
            EXPECT_EQ(m_prompts.Messages[i].Buttons, c.shown[i].Buttons) << c.name;
        }
    }
}

} // namespace
