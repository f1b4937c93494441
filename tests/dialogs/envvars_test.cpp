// The environment variables viewer.

#include "common/settingsfixture.h"

#include "platform/environment.h"
#include "prompts/scriptedprompts.h"
#include "ui/dialogs/frmenvvars.h"

#include <QClipboard>
#include <QListWidget>
#include <QPushButton>
#include <QtTest/QTest>

#include <algorithm>

namespace {

// Sets three variables, one with a 3000-byte value and two named in different letter cases, then
// opens the viewer with scripted prompts. It checks that the list holds every environment entry
// exactly once, ordered by name with case ignored. It then checks that the long entry's tooltip
// holds its whole text. The view button and Ctrl+C must act only on a current row, F1 must ask for
// the window's help topic and Escape must hide it. The variables are removed again at the end.
TEST(EnvVars, ListsEveryEntryToTheLastShowsAndCopiesTheWholeOfOne) {
    // A long value, so the tooltip, the message and the clipboard can be checked for the whole
    // text rather than any shortened row text.
    const QByteArray value(3000, 'v');
    qputenv("QUIVEX_VIEWER_TEST", value);
    // Names in both letter cases, which a sort by code would put apart.
    qputenv("quivex_viewer_lower", "1");
    qputenv("QUIVEX_VIEWER_UPPER", "1");
    TQVXScriptedPrompts prompts;
    TfrmEnvVars viewer(prompts);
    viewer.show();
    QListWidget *list = viewer.List();
    const std::vector<std::string> entries = EnvironmentEntries();
    // The expected entries are read after the three variables were set, so they are among them and
    // the counts must agree.
    ASSERT_EQ(list->count(), static_cast<int>(entries.size()));
    // Every entry, the last one included, sorted by name whatever its letter case.
    QStringList expected, shown;
    for (const std::string &entry : entries)
        expected << QString::fromStdString(entry);
    for (int i = 0; i < list->count(); ++i)
        shown << list->item(i)->text();
    // Sorting both copies compares the contents alone; the list's own order is checked next, on
    // the names only.
    std::sort(expected.begin(), expected.end());
    QStringList sortedShown = shown;
    std::sort(sortedShown.begin(), sortedShown.end());
    EXPECT_EQ(sortedShown, expected) << "every entry is listed once";
    // Checking each neighbouring pair gives a non-decreasing order of names before the first '=',
    // case ignored, so quivex_viewer_lower sits between names such as QUIVEX_VIEWER_... with LOWER
    // before TEST and TEST before UPPER.
    for (int i = 1; i < shown.size(); ++i)
        EXPECT_LE(QString::compare(shown[i - 1].section('=', 0, 0), shown[i].section('=', 0, 0), Qt::CaseInsensitive),
                  0)
            << shown[i - 1].toStdString() << " before " << shown[i].toStdString();
    // The trailing '=' keeps a longer name that merely starts with QUIVEX_VIEWER_TEST from
    // matching.
    const auto found = list->findItems("QUIVEX_VIEWER_TEST=", Qt::MatchStartsWith);
    ASSERT_EQ(found.size(), 1);
    const QString whole = "QUIVEX_VIEWER_TEST=" + QString::fromLatin1(value);
    EXPECT_EQ(found[0]->toolTip(), whole);

    // Without a selection both buttons and Ctrl+C do nothing.
    QApplication::clipboard()->setText("before");
    // The clipboard was primed with a known text, so any unwanted copy would show as a change.
    list->clearSelection();
    viewer.findChild<QPushButton *>("btnViewWholeVariable")->click();
    QTest::keyClick(list, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(prompts.Messages.empty());
    EXPECT_EQ(QApplication::clipboard()->text(), "before");

    // Making the test row current gives the button and Ctrl+C a row to act on.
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
    // Removes the variables again so later tests see the environment without them.
    qunsetenv("QUIVEX_VIEWER_TEST");
    qunsetenv("quivex_viewer_lower");
    qunsetenv("QUIVEX_VIEWER_UPPER");
}

} // namespace
