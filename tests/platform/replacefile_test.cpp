// Replacing a file whole: the old contents stay until the new ones are complete,
// permissions and links are kept, and nothing is left behind.

#include "common/files.h"
#include "platform/replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What Qt would print to standard error meanwhile; a failure the caller reports must not be reported twice.
QStringList g_qtMessages;
// Stores each Qt message instead of printing it, so the test can check that nothing was logged.
void Collect(QtMsgType, const QMessageLogContext &, const QString &message) { g_qtMessages << message; }

} // namespace

TEST(ReplaceFile, NewContentsKeepThePermissionsAndLinksOfTheTarget) {
    QTemporaryDir dir;
    const QString kept = dir.filePath("kept.txt");
    ASSERT_TRUE(WriteBytes(kept, "old"));
    // Owner read and write plus group read: a mode that differs from the default, so any loss of
    // it shows.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(kept, mode));
    const QString link = dir.filePath("link.txt");
    // A symbolic link to kept.txt, used below to write through.
    ASSERT_TRUE(QFile::link(kept, link));

    ASSERT_TRUE(ReplaceFileContents(kept, "new"));
    EXPECT_EQ(ReadBytes(kept), "new");
    // 0x7077 keeps the Owner, Group and Other nibbles of Qt's permission flags and drops the User
    // nibble, 0x0700.
    constexpr int ownerGroupOther = 0x7077; // the user's bits depend on who runs the test
    EXPECT_EQ(QFileInfo(kept).permissions() & ownerGroupOther, mode & ownerGroupOther);

    // Writing through the link must replace the target's contents, not turn the link into a plain
    // file.
    ASSERT_TRUE(ReplaceFileContents(link, "through the link"));
    EXPECT_TRUE(QFileInfo(link).isSymLink()) << "the link stays a link";
    EXPECT_EQ(ReadBytes(kept), "through the link");

    const QString fresh = dir.filePath("fresh.txt");
    // A target that does not exist yet is created, even with empty contents.
    ASSERT_TRUE(ReplaceFileContents(fresh, ""));
    EXPECT_TRUE(QFileInfo(fresh).isFile());
    EXPECT_TRUE(QFileInfo(fresh).permissions() & QFileDevice::ReadOther) << "a new file is readable as any new file";
    // Hidden and System are included so any leftover dot-named temporary file would show up in the
    // list.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
              QStringList({"fresh.txt", "kept.txt", "link.txt"}));
}

TEST(ReplaceFile, WhatCannotBeReplacedStaysAsItWasAndSaysWhy) {
    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder"));
    const struct {
        const char *intent;
        QString path;
    } rows[] = {
        {"a folder", dir.filePath("folder")},
        {"a missing folder", dir.filePath("no/such/file.txt")},
    };
    g_qtMessages.clear();
    // qInstallMessageHandler returns the previous handler, which is put back after the loop.
    const QtMessageHandler before = qInstallMessageHandler(Collect);
    for (const auto &row : rows) {
        // The result converts to false on failure and carries a non-empty text in error().
        const auto written = ReplaceFileContents(row.path, "new");
        EXPECT_FALSE(written) << row.intent;
        EXPECT_FALSE(written.error().empty()) << row.intent;
    }
    qInstallMessageHandler(before);
    EXPECT_EQ(g_qtMessages, QStringList());
    EXPECT_TRUE(QFileInfo(dir.filePath("folder")).isDir());
    // A missing parent folder is reported, not created.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList({"folder"}));
}

TEST(ReplaceFile, AStreamedWriteReplacesOnlyWhenCommitted) {
    QTemporaryDir dir;
    const QString target = dir.filePath("package.bin");
    ASSERT_TRUE(WriteBytes(target, "previous"));
    {
        // Nothing written here reaches the target until Commit.
        TQVXReplacingFile file(target, TQVXReplacingFile::Durability::Buffered);
        ASSERT_TRUE(file.Open());
        ASSERT_TRUE(file.Write("half"));
        EXPECT_EQ(ReadBytes(target), "previous") << "nothing reaches the target while it is written";
    } // neither committed nor cancelled: cancelled
    EXPECT_EQ(ReadBytes(target), "previous");
    TQVXReplacingFile file(target, TQVXReplacingFile::Durability::Buffered);
    ASSERT_TRUE(file.Open());
    ASSERT_TRUE(file.Write("whole "));
    // File() exposes the open device; bytes written straight to it join those from Write in the
    // same pending contents.
    ASSERT_EQ(file.File().write("package"), 7);
    // Commit puts the whole content in place at once, leaving no temporary file behind.
    ASSERT_TRUE(file.Commit());
    EXPECT_EQ(ReadBytes(target), "whole package");
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"package.bin"}));
}
