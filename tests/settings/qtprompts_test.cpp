// The application's own prompts: Qt's boxes and dialogs as the user sees them,
// driven from a timer while they run modally.

#include "settings/languagefile.h"
#include "settings/messages.h"
#include "ui/common/qtprompts.h"

#include "common/guiapp.h"
#include "common/settingsfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

class QtPromptsTest : public SettingsTest {
  protected:
    void SetUp() override {
        GuiApp();
        SettingsTest::SetUp();
    }

    // Runs `act` on the first visible modal dialog of type D once it is open. A
    // dialog still open seconds later is rejected, so a fault fails the test instead of hanging it.
    template <typename D> void WhenOpen(std::function<void(D *)> act) {
        QTimer::singleShot(0, &m_timers, [act] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<D *>(w); dialog && dialog->isVisible()) {
                    act(dialog);
                    return;
                }
        });
        QTimer::singleShot(5000, &m_timers, [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (auto *dialog = qobject_cast<QDialog *>(w); dialog && dialog->isVisible()) dialog->reject();
        });
    }

    // Owns the timers, so none outlives its test.
    QObject m_timers;
    TQVXQtPrompts m_prompts;
};

TEST_F(QtPromptsTest, MessageBoxesSpeakTheInterfaceLanguage) {
    TQVXLanguageFile german;
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    Messages().Load(german);
    QString caption;
    QStringList buttons;
    WhenOpen<QMessageBox>([&](QMessageBox *box) {
        caption = box->windowTitle();
        for (QAbstractButton *b : box->buttons())
            buttons << b->text();
        box->button(QMessageBox::No)->click();
    });
    EXPECT_EQ(m_prompts.Message(TQVXPromptKind::Confirmation, "?", TQVXPromptButtons::YesNoCancel),
              TQVXPromptAnswer::No);
    EXPECT_EQ(caption, german.Value(ResourceStringsSection, "Msg_CaptionConfirm"));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"&Ja", "&Nein", "Abbrechen"}));

    WhenOpen<QMessageBox>([&](QMessageBox *box) {
        buttons = {box->buttons().value(0)->text()};
        box->accept();
    });
    m_prompts.Message(TQVXPromptKind::Information, "!", TQVXPromptButtons::OK);
    EXPECT_EQ(buttons, QStringList{"OK"});
}

TEST_F(QtPromptsTest, AWarningsQuestionDefaultsToTheSafeAnswer) {
    // What Enter answers, as a user in a hurry would press it.
    const struct {
        TQVXPromptKind Kind;
        TQVXPromptButtons Buttons;
        TQVXPromptAnswer Enter;
    } cases[] = {
        {TQVXPromptKind::Warning, TQVXPromptButtons::YesNo, TQVXPromptAnswer::No},
        {TQVXPromptKind::Warning, TQVXPromptButtons::YesNoYesToAll, TQVXPromptAnswer::No},
        {TQVXPromptKind::Confirmation, TQVXPromptButtons::YesNoCancel, TQVXPromptAnswer::Yes},
    };
    for (const auto &c : cases) {
        WhenOpen<QMessageBox>([](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Return); });
        EXPECT_EQ(m_prompts.Message(c.Kind, "?", c.Buttons), c.Enter) << static_cast<int>(c.Buttons);
    }
}

TEST_F(QtPromptsTest, TheSaveDialogLeavesTheOverwriteQuestionToTheCommand) {
    const QString existing = TempPath("old.bat");
    WriteFile(existing, "echo\r\n");
    bool asksItself = true;
    WhenOpen<QFileDialog>([&](QFileDialog *dialog) {
        asksItself = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        dialog->selectFile(existing);
        // As the Save button does; accept() is the dialog's own.
        QMetaObject::invokeMethod(dialog, "accept");
    });
    TQVXFileDialogRequest request;
    request.Filter = "Batch Files (*.bat; *.cmd)|*.bat;*.cmd";
    request.InitialPath = m_dir.path();
    const auto chosen = m_prompts.SaveFileName(request);
    EXPECT_FALSE(asksItself);
    ASSERT_TRUE(chosen.has_value()) << "accepting an existing file asks nothing more";
    EXPECT_EQ(QFileInfo(*chosen).canonicalFilePath(), QFileInfo(existing).canonicalFilePath());
}

} // namespace
