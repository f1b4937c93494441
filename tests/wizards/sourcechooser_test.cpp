// The source chooser shared by the wizards, and the file list that runs it.

#include "common/modaldriver.h"
#include "common/settingsfixture.h"
#include "prompts/scriptedprompts.h"
#include "settings/xmlsettings.h"
#include "ui/wizards/sourcechooser.h"
#include "ui/wizards/sourcelist.h"

#include <QCheckBox>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

namespace {

// Fixture for the chooser tests. Each test queues answers for file dialogs in m_prompts.Files and
// the actions to take on the shown dialog in m_driver.Steps; m_prompts records the file dialogs
// and messages it was asked for, so tests can check them afterwards.
class SourceChooserTest : public SettingsTest {
  protected:
    // Looks a child up by object name. A missing child fails the expectation with its name but
    // still returns null to the caller.
    template <typename W> static W *Find(QWidget *parent, const char *name) {
        auto *w = parent->findChild<W *>(QLatin1String(name));
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    // Goes through QAbstractButton so one helper serves push buttons and radio buttons; click()
    // emits clicked as a user's click would.
    static void Click(QWidget *parent, const char *name) { Find<QAbstractButton>(parent, name)->click(); }

    // Every chooser in a test is given this path, so a later chooser or TQVXXmlSettings can read
    // what an earlier one stored.
    QString SettingsFile() const { return TempPath("settings.xml"); }

    TQVXScriptedPrompts m_prompts;
    TQVXModalDriver m_driver;
};

// The kind starts as files, with the mask controls disabled. Focusing an edit can switch the kind,
// depending on the focus reason.
TEST_F(SourceChooserTest, TheKindDecidesWhichFieldsAreEnabledAndFocusChoosesTheKind) {
    TfrmChooseSourceTypeToAdd chooser(m_prompts, nullptr, SettingsFile());
    chooser.show();
    auto *files = Find<QRadioButton>(&chooser, "rbFiles");
    auto *folders = Find<QRadioButton>(&chooser, "rbFolders");
    auto *useMask = Find<QCheckBox>(&chooser, "chkUseMask");
    auto *mask = Find<QLineEdit>(&chooser, "edtMask");
    EXPECT_TRUE(files->isChecked()) << "files by default";
    EXPECT_FALSE(useMask->isEnabled());
    EXPECT_FALSE(mask->isEnabled());

    // Sends a FocusIn event directly instead of calling setFocus, so the test can pick the focus
    // reason the chooser sees.
    const auto focus = [&chooser](const char *edit, Qt::FocusReason reason) {
        QFocusEvent in(QEvent::FocusIn, reason);
        QApplication::sendEvent(Find<QLineEdit>(&chooser, edit), &in);
    };
    // ActiveWindowFocusReason is the reason given when a window is activated, and it is expected
    // to leave the kind unchanged.
    focus("edtDirectory", Qt::ActiveWindowFocusReason);
    EXPECT_TRUE(files->isChecked()) << "the focus a window hands out on opening chooses nothing";
    focus("edtDirectory", Qt::TabFocusReason);
    EXPECT_TRUE(folders->isChecked()) << "focusing the folder edit selects folders";
    EXPECT_TRUE(useMask->isEnabled());
    EXPECT_TRUE(mask->isEnabled());
    focus("edtFileName", Qt::MouseFocusReason);
    EXPECT_TRUE(files->isChecked()) << "focusing the file edit selects files";
    EXPECT_FALSE(mask->isEnabled());
}

// Covers picking files through the browse button, and that the file field is empty again on the
// next Execute.
TEST_F(SourceChooserTest, PickedFilesAreReportedAndTheFieldsStartEmptyEachTime) {
    TfrmChooseSourceTypeToAdd chooser(m_prompts, nullptr, SettingsFile());
    // The answer for the next file dialog: two paths, one containing a space, which must come back
    // as two separate entries.
    m_prompts.Files.push_back(QStringList{"/data/a.txt", "/data/b c.txt"});
    // The step is run while Execute shows the dialog modally, so it acts on the live dialog.
    m_driver.Steps.push_back([](QDialog *d) {
        Click(d, "btnFileName");
        Click(d, "btnOK");
    });
    ASSERT_TRUE(chooser.Execute());
    EXPECT_FALSE(chooser.Cancelled());
    TQVXSourceChoice choice = chooser.Choice();
    EXPECT_FALSE(choice.Folders);
    // The chooser reports native separators, so on Windows "/data/a.txt" is expected as
    // "\data\a.txt".
    EXPECT_EQ(choice.Files,
              (QStringList{QDir::toNativeSeparators("/data/a.txt"), QDir::toNativeSeparators("/data/b c.txt")}));
    ASSERT_EQ(m_prompts.FileDialogs.size(), 1u);
    EXPECT_EQ(m_prompts.FileDialogs[0].DialogType, TQVXScriptedPrompts::FileAsked::Type::OpenMany);

    // The next run starts empty; the browser opens where the last pick was.
    QString fileText = "unread";
    // An empty answer here corresponds to the browse being dismissed without a pick.
    m_prompts.Files.push_back(std::nullopt);
    m_driver.Steps.push_back([&fileText](QDialog *d) {
        fileText = Find<QLineEdit>(d, "edtFileName")->text();
        Click(d, "btnFileName");
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(chooser.Execute());
    EXPECT_TRUE(chooser.Cancelled());
    EXPECT_EQ(fileText, "");
    ASSERT_EQ(m_prompts.FileDialogs.size(), 2u);
    // The second browse starts in "/data", the folder of the previous pick, given with forward
    // slashes.
    EXPECT_EQ(m_prompts.FileDialogs[1].Request.InitialPath, "/data");
    EXPECT_EQ(m_driver.Unexpected, 0);
}

TEST_F(SourceChooserTest, OkNeedsAFolderOrAFileAndEveryWayOutButOkCancels) {
    TfrmChooseSourceTypeToAdd chooser(m_prompts, nullptr, SettingsFile());
    m_prompts.Files.push_back(QStringList{"/picked/folder"});
    bool stayed = false;
    m_driver.Steps.push_back([&stayed](QDialog *d) {
        Find<QRadioButton>(d, "rbFolders")->setChecked(true);
        Click(d, "btnOK");
        // The dialog is still visible after OK only if OK was refused for the empty folder field.
        stayed = d->isVisible();
        Click(d, "btnDirectory");
        Find<QCheckBox>(d, "chkUseMask")->setChecked(true);
        Find<QLineEdit>(d, "edtMask")->setText("*.ini");
        Click(d, "btnOK");
    });
    ASSERT_TRUE(chooser.Execute());
    EXPECT_TRUE(stayed) << "an empty folder keeps the chooser open";
    ASSERT_EQ(m_prompts.Messages.size(), 1u);
    EXPECT_EQ(m_prompts.Messages[0].Text, "Please, choose the folder to add.");
    EXPECT_EQ(m_prompts.Messages[0].Kind, TQVXPromptKind::Error);
    const TQVXSourceChoice choice = chooser.Choice();
    EXPECT_TRUE(choice.Folders);
    EXPECT_EQ(choice.Folder, QDir::toNativeSeparators("/picked/folder"));
    EXPECT_TRUE(choice.UseMask);
    EXPECT_EQ(choice.Mask, "*.ini");

    // With files selected and none picked, OK is refused again with a message, and reject() then
    // stands for Esc or the close box.
    m_driver.Steps.push_back([](QDialog *d) {
        Find<QRadioButton>(d, "rbFiles")->setChecked(true);
        Click(d, "btnOK");
        d->reject(); // Esc or the close box
    });
    EXPECT_FALSE(chooser.Execute());
    ASSERT_EQ(m_prompts.Messages.size(), 2u);
    EXPECT_EQ(m_prompts.Messages[1].Text, "Please, choose the files to add.");
}

TEST_F(SourceChooserTest, TheKindTheMaskAndTheBrowseFoldersAreKeptBetweenRuns) {
    {
        TfrmChooseSourceTypeToAdd chooser(m_prompts, nullptr, SettingsFile());
        m_prompts.Files.push_back(QStringList{"/kept/folder"});
        m_driver.Steps.push_back([](QDialog *d) {
            Click(d, "btnDirectory");
            Find<QCheckBox>(d, "chkUseMask")->setChecked(true);
            Find<QLineEdit>(d, "edtMask")->setText("*.cfg");
            Click(d, "btnOK");
        });
        ASSERT_TRUE(chooser.Execute());
    }
    TQVXXmlSettings stored(SettingsFile());
    ASSERT_TRUE(stored.Load());
    // Stored keys are the form name, a backslash, then control.property; booleans are written as
    // "TRUE" and "FALSE".
    EXPECT_EQ(stored.Value("frmChooseSourceTypeToAdd\\edtMask.Text"), "*.cfg");
    EXPECT_EQ(stored.Value("frmChooseSourceTypeToAdd\\rbFolders.Checked"), "TRUE");
    EXPECT_EQ(stored.Value("frmChooseSourceTypeToAdd\\rbFiles.Checked"), "FALSE");
    EXPECT_EQ(stored.Value("frmChooseSourceTypeToAdd\\edtDirectory.InitialDir"), "/kept/folder");

    // A new chooser built on the same file restores the folder kind, the mask switch and the mask
    // text before it is shown.
    TfrmChooseSourceTypeToAdd again(m_prompts, nullptr, SettingsFile());
    EXPECT_TRUE(Find<QRadioButton>(&again, "rbFolders")->isChecked());
    EXPECT_TRUE(Find<QCheckBox>(&again, "chkUseMask")->isChecked());
    EXPECT_EQ(Find<QLineEdit>(&again, "edtMask")->text(), "*.cfg");
    m_driver.Steps.push_back([](QDialog *d) {
        Click(d, "btnDirectory");
        Click(d, "btnCancel");
    });
    EXPECT_FALSE(again.Execute());
    EXPECT_EQ(m_prompts.FileDialogs.back().Request.InitialPath, "/kept/folder");
}

TEST_F(SourceChooserTest, TheListAddsWhatTheChooserPickedOnceAndRemovesTheSelectedEntry) {
    TfrmChooseSourceTypeToAdd chooser(m_prompts, nullptr, SettingsFile());
    // WithSeparator gives folder captions a trailing separator, as "/d/sub/" below shows.
    TQVXSourceListBox list(chooser, TQVXFolderCaption::WithSeparator);
    QTreeWidget *lv = list.List();
    EXPECT_EQ(lv->objectName(), "lvFiles");
    EXPECT_EQ(lv->headerItem()->text(0), "File Name");
    // Queues one browse answer and the clicks that pick it and press OK, ready for the next
    // AddClick.
    auto pick = [this](bool folder, const QString &what) {
        m_prompts.Files.push_back(QStringList{what});
        m_driver.Steps.push_back([folder](QDialog *d) {
            Click(d, folder ? "btnDirectory" : "btnFileName");
            Click(d, "btnOK");
        });
    };
    pick(false, "/d/a.txt");
    list.AddClick();
    pick(true, "/d/sub");
    list.AddClick();
    pick(false, "/d/a.txt");
    list.AddClick();
    m_driver.Steps.push_back([](QDialog *d) { Click(d, "btnCancel"); });
    // The chooser is cancelled here, so this AddClick must leave the list as it is.
    list.AddClick();
    ASSERT_EQ(lv->topLevelItemCount(), 2) << "the same file twice, and a cancelled chooser, add nothing";
    EXPECT_EQ(lv->topLevelItem(0)->text(0), QDir::toNativeSeparators("/d/a.txt"));
    EXPECT_EQ(lv->topLevelItem(1)->text(0), QDir::toNativeSeparators("/d/sub/"));
    // UserRole holds 0 for the file entry and 1 for the folder entry, and only the folder is
    // checked for an icon.
    EXPECT_EQ(lv->topLevelItem(0)->data(0, Qt::UserRole).toInt(), 0);
    EXPECT_EQ(lv->topLevelItem(1)->data(0, Qt::UserRole).toInt(), 1);
    EXPECT_FALSE(lv->topLevelItem(1)->icon(0).isNull());

    // With no current item, RemoveClick is expected to remove nothing.
    lv->clearSelection();
    list.RemoveClick();
    EXPECT_EQ(list.Entries().Count(), 2) << "no selection, nothing removed";
    // Making the file the current item selects it, so the next RemoveClick removes it and leaves
    // only the folder.
    lv->setCurrentItem(lv->topLevelItem(0));
    list.RemoveClick();
    ASSERT_EQ(list.Entries().Count(), 1);
    EXPECT_EQ(list.Entries().Items()[0].Caption, QDir::toNativeSeparators("/d/sub/"));
    EXPECT_EQ(m_driver.Unexpected, 0);
}

} // namespace
