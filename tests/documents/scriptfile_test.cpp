// Script files: line ends, the atomic write and backup copies.

#include "documents/recentfiles.h"
#include "documents/scriptfile.h"
#include "platform/scriptencoding.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Gives back the file's bytes, or the marker "<unreadable>" when it cannot be opened, so a missing
// file fails an EXPECT_EQ instead of matching an expected empty text.
QByteArray Read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<unreadable>");
}

// ASSERT_TRUE returns only from this helper, so the calling test goes on after a failed open; the
// file is flushed and closed when f leaves scope, before any caller reads it back.
void Write(const QString &path, const QByteArray &bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The last line gets CRLF only when there is one, so empty input stays empty. Trace
// "a\r\nb\rc\nd": the CRLF is kept, the lone CR after b and the LF after c each become CRLF, and d
// gains one at the end.
TEST(ScriptFile, EveryLineEndBecomesCrLfAndTheLastLineGetsOne) {
    const struct {
        const char *name;
        std::string in, out;
    } rows[] = {
        {"empty stays empty", "", ""},
        {"lone LF", "a\nb\n", "a\r\nb\r\n"},
        {"lone CR", "a\rb", "a\r\nb\r\n"},
        {"mixed, no end at the last line", "a\r\nb\rc\nd", "a\r\nb\r\nc\r\nd\r\n"},
        {"empty lines kept", "\n\n", "\r\n\r\n"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(NormalizeLineEnds(row.in), row.out) << row.name;
}

// LineEndOf gives the first line end in the text, and CRLF when there is none; ConvertLineEnds
// turns every end of the pasted text into that one and adds none after its last line. For "a\rb\n"
// the first end is a lone CR, so "x\ry\r\nz" becomes "x\ry\rz".
TEST(ScriptFile, TheFirstLineEndIsTheOneLinesAreGiven) {
    const struct {
        const char *name;
        std::string text, lineEnd, pasted;
    } rows[] = {
        {"no line end yet", "echo a", "\r\n", "x\r\ny\r\nz"},
        {"LF first", "a\nb\r\n", "\n", "x\ny\nz"},
        {"lone CR first", "a\rb\n", "\r", "x\ry\rz"},
        {"CR LF first", "a\r\nb\n", "\r\n", "x\r\ny\r\nz"},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(LineEndOf(row.text), row.lineEnd) << row.name;
        EXPECT_EQ(ConvertLineEnds("x\ry\r\nz", LineEndOf(row.text)), row.pasted) << row.name;
    }
}

// With TQVXLineEnds::CrLf only CR and LF are touched: the non-ASCII bytes after "echo " come back
// unchanged, and both reading and writing end the last line.
TEST(ScriptFile, NewTextGetsCrLfAfterEveryLineWhenAsked) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bat");
    Write(path, QByteArray("echo \xE4\x80\nrem x"));
    const auto text = ReadScriptFile(path, TQVXLineEnds::CrLf);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, std::string("echo \xE4\x80\r\nrem x\r\n"));
    ASSERT_TRUE(WriteScriptFile(dir.filePath("b.bat"), "a\nb\rc", TQVXLineEnds::CrLf));
    EXPECT_EQ(Read(dir.filePath("b.bat")), QByteArray("a\r\nb\r\nc\r\n"));
}

// Without a line-end argument the bytes pass unchanged both ways, even a lone CR before a CRLF, a
// tab and a last line with no end. A missing file gives a result that tests false and carries a
// non-empty error().
TEST(ScriptFile, ReadsAndWritesTheBytesAsTheyAre) {
    QTemporaryDir dir;
    const QString path = dir.filePath("a.bat");
    const std::string bytes("echo \xE4\x80\nrem x\r\r\necho\ty\rz");
    Write(path, QByteArray::fromStdString(bytes));
    const auto text = ReadScriptFile(path);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, bytes);
    ASSERT_TRUE(WriteScriptFile(dir.filePath("b.bat"), bytes));
    EXPECT_EQ(Read(dir.filePath("b.bat")).toStdString(), bytes);
    const auto missing = ReadScriptFile(dir.filePath("missing.bat"));
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
}

TEST(ScriptFile, AFolderOrAPipeIsRefusedAtOnce) {
    // Reading a pipe that no one writes to would wait forever.
    QTemporaryDir dir;
    const QString fifo = dir.filePath("fifo.bat");
    // If mkfifo fails, ASSERT_EQ ends the test before ReadScriptFile could block on the pipe.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    for (const QString &path : {dir.path(), fifo}) {
        const auto text = ReadScriptFile(path);
        EXPECT_FALSE(text) << path.toStdString();
        EXPECT_FALSE(text.error().empty()) << path.toStdString();
    }
}

TEST(ScriptFile, AFailingWriteLeavesTheOldFileAndSaysWhy) {
    QTemporaryDir dir;
    const QString readOnly = dir.filePath("ro.bat");
    Write(readOnly, "old\r\n");
    // Leaving only the owner's read bit makes the open for writing fail.
    QFile::setPermissions(readOnly, QFileDevice::ReadOwner);
    const struct {
        const char *name;
        QString path;
    } rows[] = {
        {"read-only file", readOnly},
        {"missing folder", dir.filePath("no/such/folder/x.bat")},
        {"a folder", dir.path()},
    };
    for (const auto &row : rows) {
        const auto written = WriteScriptFile(row.path, "new");
        EXPECT_FALSE(written) << row.name;
        EXPECT_FALSE(written.error().empty()) << row.name;
    }
    // The read-only file keeps its old bytes, and the missing folder was not created on the way.
    EXPECT_EQ(Read(readOnly), "old\r\n");
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("no")));
    // No half-written temporary file stays behind in the folder.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"ro.bat"});
}

TEST(ScriptFile, BackupCopyTakesTheSuffixAndIsWrittenAsAScript) {
    QTemporaryDir dir;
    const QString path = dir.filePath("run.bat");
    Write(path, "one\ntwo");
    // The suffix goes between the full name and a fixed ".bat": run.bat with "old" gives
    // run.bat.old.bat. The copy is written as a script, so "one\ntwo" gets CRLF after each line; a
    // missing source gives false.
    EXPECT_EQ(BackupFileName(path, "old"), path + ".old.bat");
    ASSERT_TRUE(MakeBackupCopy(path, "backup"));
    EXPECT_EQ(Read(path + ".backup.bat"), "one\r\ntwo\r\n");
    EXPECT_FALSE(MakeBackupCopy(dir.filePath("missing.bat"), "backup"));
}

TEST(ScriptFile, WidgetTextRoundTripsWindows1252) {
    const std::string ansi = "a\xE4\x80\x96z";
    EXPECT_EQ(ScriptToUnicode(ansi), QString::fromUtf8("aä€–z"));
    EXPECT_EQ(UnicodeToScript(QString::fromUtf8("aä€–z")), ansi);
    // A character with no place in the single-byte page becomes "?", so this direction cannot
    // round-trip every QString.
    EXPECT_EQ(UnicodeToScript(QString::fromUtf8("日")), "?");
}

// Five names fill the list newest first; adding "c" again leaves the order as it is, and a sixth
// name drops the oldest, "a". Captions number from one, so index 1 gives "&2 e".
TEST(RecentFiles, NewestFirstFiveAtMostListedNamesKeepTheirPlace) {
    TQVXRecentFiles recent;
    for (const char *name : {"a", "b", "c", "d", "e"})
        recent.Add(name);
    EXPECT_EQ(recent.Items(), (QStringList{"e", "d", "c", "b", "a"}));
    recent.Add("c");
    EXPECT_EQ(recent.Items(), (QStringList{"e", "d", "c", "b", "a"}));
    recent.Add("f");
    EXPECT_EQ(recent.Items(), (QStringList{"f", "e", "d", "c", "b"}));
    EXPECT_EQ(recent.Caption(1), "&2 e");
    recent.Remove("d");
    EXPECT_EQ(recent.Items(), (QStringList{"f", "e", "c", "b"}));

    QTemporaryDir dir;
    QSettings settings(dir.filePath("s.ini"), QSettings::IniFormat);
    // Store and Load share this settings object and its open group, so the loaded list reads the
    // keys just stored.
    settings.beginGroup("frmMain");
    recent.Store(settings);
    TQVXRecentFiles loaded;
    loaded.Load(settings);
    EXPECT_EQ(loaded.Items(), recent.Items());
}

} // namespace
