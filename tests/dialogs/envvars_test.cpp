// The environment variables viewer.

#include "common/settingsfixture.h"

#include "platform/environment.h"
#include "prompts/scriptedprompts.h"
#include "ui/dialogs/frmenvvars.h"

#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

TEST(EnvVars, ListsEveryEntryToTheLastShowsAndCopiesTheWholeOfOne) {
    const QByteArray value(3000, 'v');
    qputenv("QUIVEX_VIEWER_TEST", value);
    TQVXScriptedPrompts prompts;
    TfrmEnvVars viewer(prompts);
    viewer.show();
    QListWidget *list = viewer.List();
    const std::vector<std::string> entries = EnvironmentEntries();
    ASSERT_EQ(list->count(), static_cast<int>(entries.size()));
    EXPECT_EQ(list->item(list->count() - 1)->text().toStdString(), entries.back()) << "the last entry is listed";
    const auto found = list->findItems("QUIVEX_VIEWER_TEST=", Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    const QString whole = "QUIVEX_VIEWER_TEST=" + QString::fromLatin1(value);
    EXPECT_EQ(found[0]->toolTip(), whole);

    // Without a selection both buttons and Ctrl+C do nothing.
    QApplication::clipboard()->setText("before");
    list->clearSelection();
    viewer.findChild<QPushButton *>("btnViewWholeVariable")->click();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(prompts.Messages.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    list->setCurrentItem(found[0]);
    viewer.findChild<QPushButton *>("btnViewWholeVariable")->click();
    ASSERT_EQ(prompts.Messages.size(), 1u);
    EXPECT_EQ(prompts.Messages[0].Text, whole);
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), whole);
    QTest::keyClick(list, Qt::Key_F1);
    EXPECT_EQ(prompts.HelpTopics, std::vector<QString>{"EnvironmentVariablesWindow"});
    QTest::keyClick(&viewer, Qt::Key_Escape);
    EXPECT_FALSE(viewer.isVisible());
    qunsetenv("QUIVEX_VIEWER_TEST");
}

} // namespace
