// The open dialog's text preview of batch scripts.

#include "common/settingsfixture.h"

#include "ui/common/scriptpreview.h"

#include <QDir>
#include <QFileDialog>
#include <QGridLayout>

namespace {

class ScriptPreviewTest : public SettingsTest {};

// Only .bat and .cmd names, in any letter case, show text. CR LF and a lone CR both become LF.
// Byte E4 comes back as character U+00E4.
TEST_F(ScriptPreviewTest, OnlyBatAndCmdFilesInAnyLetterCaseShowTheirText) {
    struct Row {
        const char *name;
        QString file;
        QByteArray bytes;
        QString expected;
    };
    // A folder with a script's suffix, to check that only files are read.
    QDir().mkpath(TempPath("folder.bat"));
    const Row rows[] = {
        {"bat with CR LF", "a.bat", "@echo off\r\necho a\r\n", "@echo off\necho a\n"},
        {"upper-case CMD, lone LF", "B.CMD", "echo b\n", "echo b\n"},
        {"mixed case, Windows-1252 a-umlaut", "c.Cmd", "echo \xE4\r", QStringLiteral("echo ") + QChar(0xE4) + "\n"},
        {"a text file shows nothing", "d.txt", "echo d\r\n", ""},
        {"a script without a suffix shows nothing", "bat", "echo e\r\n", ""},
    };
    for (const Row &row : rows) {
        WriteFile(TempPath(row.file), row.bytes);
        EXPECT_EQ(ScriptPreviewText(TempPath(row.file)), row.expected) << row.name;
    }
    EXPECT_EQ(ScriptPreviewText(TempPath("folder.bat")), "") << "a folder";
    EXPECT_EQ(ScriptPreviewText(TempPath("missing.bat")), "") << "a missing file";
    WriteFile(TempPath("long.bat"), "1\r\n2\r\n3\r\n4\r\n");
    // The second argument limits the lines read: with 2, the four-line file yields only "1\n2\n".
    EXPECT_EQ(ScriptPreviewText(TempPath("long.bat"), 2), "1\n2\n") << "only the first lines";
}

// AddScriptPreview turns off the native dialog so the pane can sit in the dialog's layout.
// Emitting currentChanged by hand acts as the user highlighting a file.
TEST_F(ScriptPreviewTest, TheDialogShowsThePreviewOfTheHighlightedFile) {
    WriteFile(TempPath("run.bat"), "echo run\r\n");
    WriteFile(TempPath("notes.txt"), "notes\r\n");
    QFileDialog dialog;
    TQVXScriptPreview *preview = AddScriptPreview(dialog);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    ASSERT_NE(dialog.layout(), nullptr);
    EXPECT_GE(dialog.layout()->indexOf(preview), 0) << "the pane is part of the dialog's layout";
    emit dialog.currentChanged(TempPath("run.bat"));
    EXPECT_EQ(preview->toPlainText(), "echo run\n");
    emit dialog.currentChanged(TempPath("notes.txt"));
    // Highlighting a non-script clears the pane rather than leaving the previous script's text.
    EXPECT_EQ(preview->toPlainText(), "");
}

} // namespace
