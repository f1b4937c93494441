// The windows beside the main window: made in one place, translated with it,
// opened from its menu.

#include "mainwindowfixture.h"

#include "ui/common/dialog.h"
#include "ui/dialogs/compoundeditor.h"
#include "ui/dialogs/frmdeleteconfirmation.h"
#include "ui/main/findreplace.h"
#include "ui/main/printpreview.h"
#include "ui/main/scriptprint.h"
#include "ui/main/windowfactory.h"
#include "ui/wizards/frmcompile.h"

#include <Qsci/qsciscintilla.h>

#include <QCheckBox>
#include <QLineEdit>

#include <QListWidget>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

class WindowFactoryTest : public MainWindowTest {
  protected:
    // Builds a factory on the fixture's services, with the application folder defaulting to the
    // source data. It hands only a raw pointer to the window and returns the owning pointer;
    // resetting that pointer destroys the windows.
    std::unique_ptr<TQVXWindowFactory> MakeWindows(const QString &appDir = QStringLiteral(QUIVEX_SOURCE_DATA)) {
        auto windows = std::make_unique<TQVXWindowFactory>(
            m_window.get(),
            TQVXWindowFactory::Services{m_catalogue, m_options, m_localizer, m_prompts, appDir, QString()});
        m_window->SetWindows(windows.get());
        return windows;
    }
};

struct WindowCase {
    const char *action;
    TQVXWindowRole role;
    const char *className;
};

// Menu-opened modal windows. FindText, ReplaceText and Compile are checked by their own tests.
const std::vector<WindowCase> Windows = {
    {"CommonOptions1", TQVXWindowRole::CommonOptions, "TfrmCommonOptions"},
    {"SelectLanguage1", TQVXWindowRole::Language, "TfrmLang"},
    {"AboutQuivex1", TQVXWindowRole::About, "TfrmAbout"},
    {"EnvironmentVariables1", TQVXWindowRole::EnvVars, "TfrmEnvVars"},
    {"EditorOptions1", TQVXWindowRole::EditorOptions, "TfrmEditorOptionsDialog"},
    {"New1", TQVXWindowRole::New, "TfrmNew"},
};

TEST_F(WindowFactoryTest, EachMenuItemOpensItsWindowModally) {
    auto windows = MakeWindows();
    QList<TQVXDialog *> byRole;
    // Every role from 0 up to Count must have a window, and Windows() must list them in role
    // order.
    for (int role = 0; role < static_cast<int>(TQVXWindowRole::Count); ++role) {
        byRole.append(windows->Window(static_cast<TQVXWindowRole>(role)));
        EXPECT_NE(byRole.back(), nullptr) << "role " << role;
    }
    EXPECT_EQ(windows->Windows(), byRole) << "every window, in the order of the roles";
    for (const WindowCase &c : Windows) {
        QWidget *opened = nullptr;
        // The dialog runs its own event loop; it is closed from inside it.
        QTimer::singleShot(0, [&opened] {
            opened = QApplication::activeModalWidget();
            if (auto *dialog = qobject_cast<QDialog *>(opened)) dialog->reject();
        });
        Trigger(c.action);
        ASSERT_NE(opened, nullptr) << c.action;
        EXPECT_EQ(opened, windows->Window(c.role)) << c.action;
        EXPECT_STREQ(opened->metaObject()->className(), c.className) << c.action;
        EXPECT_EQ(opened->parentWidget(), m_window.get()) << c.action;
    }
}

TEST_F(WindowFactoryTest, TheOptionsAreReadWithTheirDialogAndEveryWindowIsTranslated) {
    // Stored before the factory exists; optBackup only turns true once MakeWindows reads the
    // options with their dialog.
    Store(QStringLiteral("Common Options/Common Options/optBackup"), QStringLiteral("1"));
    ASSERT_FALSE(m_options.Values().optBackup);
    auto windows = MakeWindows();
    EXPECT_TRUE(m_options.Values().optBackup);

    // Read on its own to supply the expected captions, each looked up by class name under Caption.
    TQVXLanguageFile german;
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    ASSERT_TRUE(m_localizer.Load(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    // Windows that already exist change language only through TranslateWindows.
    m_localizer.TranslateWindows();
    for (const WindowCase &c : Windows) {
        const QString title = german.Value(QLatin1String(c.className), QStringLiteral("Caption"));
        ASSERT_FALSE(title.isEmpty()) << c.className;
        EXPECT_EQ(windows->Window(c.role)->windowTitle(), title) << c.className;
    }
}

// No TranslateWindows call: a per-use window takes the language the localizer has at the moment it
// is made.
TEST_F(WindowFactoryTest, PerUseWindowsAreMadeAfreshInTheCurrentLanguage) {
    auto windows = MakeWindows();
    TQVXLanguageFile german;
    ASSERT_TRUE(german.LoadFromFile(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    // Loaded after the factory: a per-use window takes the language of the moment it is made.
    ASSERT_TRUE(m_localizer.Load(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng"));
    const auto germanTitle = [&](QWidget *w) {
        return german.Value(QLatin1String(w->metaObject()->className()), QStringLiteral("Caption"));
    };

    auto first = windows->MakeDeleteConfirmation();
    // Checking the first question's box must not carry over to the next one.
    first->DontShowAgain()->setChecked(true);
    const auto second = windows->MakeDeleteConfirmation();
    EXPECT_NE(first.get(), second.get());
    EXPECT_FALSE(second->DontShowAgain()->isChecked()) << "each question starts unchecked";
    EXPECT_EQ(second->windowTitle(), QString::fromUtf8("Entfernen eines Befehls bestätigen"));

    // Kept alive in the vector because each operator holds only a raw pointer to its command.
    std::vector<std::unique_ptr<TQVXCommand>> commands;
    // Editors for these commands may be of different classes, so each title is looked up by the
    // editor's own class name.
    for (const char *name : {"if", "for", "|", ">", "&&"}) {
        commands.push_back(std::make_unique<TQVXCommand>());
        commands.back()->Name = name;
        TQVXOperator op;
        op.Command = commands.back().get();
        const auto editor = windows->MakeCompoundEditor(op);
        ASSERT_NE(editor, nullptr) << name;
        const QString title = germanTitle(editor.get());
        ASSERT_FALSE(title.isEmpty()) << name;
        EXPECT_EQ(editor->windowTitle(), title) << name;
        EXPECT_EQ(editor->parentWidget(), m_window.get()) << name;
    }
    // An operator with no command yields a null editor rather than a window.
    EXPECT_EQ(windows->MakeCompoundEditor(TQVXOperator{}), nullptr) << "an operator without a command has no editor";

    TQVXScriptPrinter printer(QPrinter::HighResolution);
    QsciScintilla editor;
    const auto preview = windows->MakePrintPreview(printer, editor, {});
    EXPECT_EQ(preview->windowTitle(), QStringLiteral("Druckvorschau"));
    EXPECT_EQ(preview->parentWidget(), m_window.get());
}

TEST_F(WindowFactoryTest, FindAndReplaceShowTheFactorysWindowsBesideTheMainWindow) {
    // Before SetWindows the find and replace commands open nothing and show no prompt; the empty
    // message list at the end checks the latter.
    m_window->Workspace().OpenFile(Script("find.bat", "echo one\r\n"), TQVXModeRule::User);
    // Before the windows are handed over the commands find nothing to open.
    for (const char *action : {"Find1", "Replace1", "SearchAgain1"})
        Trigger(action);
    EXPECT_EQ(m_window->FindWindow(), nullptr);
    EXPECT_EQ(m_window->ReplaceWindow(), nullptr);

    auto windows = MakeWindows();
    EXPECT_EQ(m_window->FindWindow(), windows->Window(TQVXWindowRole::FindText));
    EXPECT_EQ(m_window->ReplaceWindow(), windows->Window(TQVXWindowRole::ReplaceText));
    for (const WindowCase &c : {WindowCase{"Find1", TQVXWindowRole::FindText, "TfrmFindText"},
                                WindowCase{"Replace1", TQVXWindowRole::ReplaceText, "TfrmReplaceText"}}) {
        Trigger(c.action);
        TQVXDialog *window = windows->Window(c.role);
        ASSERT_NE(window, nullptr) << c.action;
        EXPECT_STREQ(window->metaObject()->className(), c.className);
        EXPECT_TRUE(window->isVisible()) << c.action;
        // Non-modal, so the main window stays usable while it is open.
        EXPECT_FALSE(window->isModal()) << c.action << " stays open beside the main window";
        EXPECT_EQ(window->parentWidget(), m_window.get()) << c.action;
    }
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(WindowFactoryTest, OkInTheLanguageWindowRefillsTheCommandList) {
    auto windows = MakeWindows();
    auto *commands = m_window->findChild<QListWidget *>(QStringLiteral("lbCommands"));
    ASSERT_NE(commands, nullptr);
    const int filled = commands->count();
    ASSERT_GT(filled, 0);
    // Emptied so that only a refill can bring the count back to its first value.
    commands->clear();
    QSignalSpy applied(windows.get(), &TQVXWindowFactory::CommandSetsApplied);
    TQVXDialog *lang = windows->Window(TQVXWindowRole::Language);
    lang->show();
    lang->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    // OK applies the command sets once, and that refills the main window's list.
    EXPECT_EQ(applied.count(), 1);
    EXPECT_EQ(commands->count(), filled);
}

TEST_F(WindowFactoryTest, PickingALanguageInTheLanguageWindowTurnsSimpleModeIntoIt) {
    auto windows = MakeWindows();
    m_window->Workspace().OpenFile(Script("copy.bat", "copy a.txt b.txt\r\n"), TQVXModeRule::User);
    // Simple mode lists the one-line script as one row.
    Trigger("SimpleMode1");
    ASSERT_EQ(m_window->ListRows().size(), 1);
    TQVXDialog *lang = windows->Window(TQVXWindowRole::Language);
    auto *languages = lang->findChild<QListWidget *>(QStringLiteral("lvLanguage"));
    // Shows the window, selects the one exactly matching entry and clicks OK. A failed ASSERT
    // returns from the lambda only, but still fails the test.
    auto pick = [&](const QString &language) {
        lang->show();
        const auto found = languages->findItems(language, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << language.toStdString();
        languages->setCurrentItem(found[0]);
        lang->findChild<QPushButton *>(QStringLiteral("btnOK"))->click();
    };
    pick("Deutsch");
    EXPECT_TRUE(m_window->ListRows()[0].contains("Kopiere")) << m_window->ListRows()[0].toStdString();
    // The catalogue's command titles change language along with the list rows.
    EXPECT_EQ(m_catalogue.Commands().FindCommand("copy")->Title, "Dateien kopieren");
    pick("English");
    EXPECT_TRUE(m_window->ListRows()[0].contains("Copy")) << m_window->ListRows()[0].toStdString();
    EXPECT_TRUE(m_prompts.Messages.empty());
}

TEST_F(WindowFactoryTest, WindowsDestroyedWithTheFactoryWriteTheirSettings) {
    auto windows = MakeWindows();
    QPointer<TQVXDialog> options = windows->Window(TQVXWindowRole::CommonOptions);
    SetOption(&TQVXCommonOptions::optLastOpenedFile, QStringLiteral("a.bat"));
    // Destroying the factory deletes its windows, which nulls the QPointer and writes the option
    // set just before.
    windows.reset();
    EXPECT_TRUE(options.isNull());
    EXPECT_EQ(Stored(QStringLiteral("Common Options/Common Options/optLastOpenedFile")), "a.bat");
    EXPECT_TRUE(Stored(QStringLiteral("Local Settings/Local Settings/Code Tooltips Language")));
}

TEST_F(WindowFactoryTest, CompileExeFileCompilesTheActiveDocumentAsItsViewShowsIt) {
    // An application folder with the delivered languages and the built stub beside each other.
    const QString appDir = TempPath("app");
    ASSERT_TRUE(QDir().mkpath(appDir));
    ASSERT_TRUE(QFile::link(QUIVEX_SOURCE_DATA "/Language", appDir + "/Language"));
    ASSERT_TRUE(QFile::copy(QUIVEX_APP_DIR "/BatStub.sfx", appDir + "/BatStub.sfx"));
    auto windows = MakeWindows(appDir);
    auto *wizard = qobject_cast<TfrmCompile *>(windows->Window(TQVXWindowRole::Compile));
    ASSERT_NE(wizard, nullptr);
    for (const bool simple : {false, true}) {
        // Mode 1 starts documents in simple mode and 2 in professional mode, as the SimpleMode
        // check below confirms.
        SetOption(&TQVXCommonOptions::optAutoStartMode, simple ? 1 : 2);
        m_window->Workspace().OpenFile(Script("tool.bat", "echo one\necho two"), TQVXModeRule::User);
        ASSERT_EQ(m_window->ActiveDocument()->SimpleMode, simple);
        const QString output = TempPath(simple ? "simple.exe" : "professional.exe");
        // The wizard runs modally, so it is driven from inside its loop. First Next, then the
        // output name, then Next through each page from General to Compile. The test waits for
        // Finished and then accepts.
        QTimer::singleShot(0, [&] {
            wizard->NextClick();
            wizard->findChild<QLineEdit *>("edtOutputFileName")->setText(output);
            for (int page = TfrmCompile::General; page <= TfrmCompile::Compile; ++page)
                wizard->NextClick();
            EXPECT_TRUE(WaitFor([&] { return wizard->CurrentPage() == TfrmCompile::Finished; }));
            static_cast<QDialog *>(wizard)->done(QDialog::Accepted);
        });
        Trigger("CompileEXEFile1");
        const QByteArray package = Read(output);
        EXPECT_TRUE(package.contains("File0=tool.bat\r\n")) << simple;
        // Each line, the last one included, is ended with CR LF, although the script was written
        // with bare LF and no final line end.
        EXPECT_TRUE(package.endsWith("echo one\r\necho two\r\n")) << "the script record, lines ended by CR LF";
        // Closed so that the next round opens tool.bat afresh under the other start mode.
        m_window->Workspace().CloseAll();
    }
    EXPECT_TRUE(m_prompts.Messages.empty());
}

} // namespace
