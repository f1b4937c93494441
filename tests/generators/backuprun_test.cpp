// The generated scripts run: the copy lines under wine's cmd, the archive lines
// with Debian's zip and unzip, each on a tree whose names cmd would take apart.
#include "common/scripttest.h"
#include "generators/backupscript.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;
using namespace scripttest;

namespace {

// Every file below the folder with its bytes, by its path relative to the folder.
std::map<std::string, std::string> Tree(const fs::path &folder) {
    std::map<std::string, std::string> files;
    if (!fs::exists(folder)) return files;
    for (const auto &entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file())
            files[fs::relative(entry.path(), folder).generic_string()] = ReadFile(entry.path());
    return files;
}

void Put(const fs::path &file, const std::string &bytes) {
    fs::create_directories(file.parent_path());
    WriteFile(file, bytes);
}

// The path as wine's cmd sees it: the Unix root is drive Z.
QString WindowsPath(const fs::path &p) {
    return QStringLiteral("Z:") + QString::fromStdString(p.string()).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

std::string Binary(int seed) {
    std::string bytes;
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>((i * 37 + seed) % 256);
    return bytes;
}

TEST(BackupRun, AnUncompressedBackupAndItsRestoreCopyEveryFileUnderCmd) {
    if (!WineAvailable()) GTEST_SKIP() << "wine is installed by scripts/install-deps.sh";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const fs::path root = temp.path().toStdString();
    const fs::path source = root / "src & 100% (x)";
    Put(source / "a b.txt", "first\r\nfile\r\n");
    Put(source / "R&D; x=1" / "c%d%.txt", "percent\r\n");
    Put(source / "sub" / "deep, er" / "e^f.bin", Binary(1));
    const fs::path single = root / "single & one%.txt";
    Put(single, Binary(2));

    TQVXBackupChoices backup;
    backup.Entries = {{WindowsPath(source), true}, {WindowsPath(single), false}};
    backup.Destination = WindowsPath(root / "back up & 50%");
    backup.ClearDestination = true;
    backup.Compress = false;
    TQVXRestoreChoices restore;
    restore.Compressed = false;
    restore.Location = backup.Destination;
    restore.Destination = WindowsPath(root / "restored %PATH% & co");
    restore.ClearDestination = true;

    const fs::path scripts = root / "scripts";
    fs::create_directories(scripts);
    WriteFile(scripts / "backup.bat", ScriptText(BackupScriptLines(backup)).toStdString());
    WriteFile(scripts / "restore.bat", ScriptText(RestoreScriptLines(restore)).toStdString());
    // The second backup finds every file there already: it must overwrite without asking.
    WriteFile(scripts / "run.bat", "@echo off\r\ncall backup.bat\r\ncall backup.bat\r\ncall restore.bat\r\n");
    const RunResult run = RunUnderWine(scripts, "run.bat", root / "scratch");
    ASSERT_EQ(run.Code, 0) << run.Out << run.Err;

    auto expected = Tree(source);
    expected["single & one%.txt"] = Binary(2);
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(Tree(root / "back up & 50%"), expected) << run.Out << run.Err;
    EXPECT_EQ(Tree(root / "restored %PATH% & co"), expected) << run.Out << run.Err;
    std::set<std::string> made;
    for (const auto &entry : fs::directory_iterator(root))
        made.insert(entry.path().filename().string());
    EXPECT_EQ(made, (std::set<std::string>{"src & 100% (x)", "single & one%.txt", "back up & 50%",
                                           "restored %PATH% & co", "scripts", "scratch"}))
        << "a line that cmd split would leave files of its own";
}

// Runs one generated line with the shell in the folder; the quoting of cmd and of sh agree for these names.
int RunLine(const fs::path &folder, const QString &line) {
    const std::string cmd = "cd '" + folder.string() + "' && " + line.toStdString() + " >/dev/null 2>&1";
    return std::system(cmd.c_str());
}

TEST(BackupRun, TheZipLinesMakeAndRestoreAProtectedArchive) {
    if (std::system("command -v zip >/dev/null && command -v unzip >/dev/null") != 0)
        GTEST_SKIP() << "zip and unzip are installed by scripts/install-deps.sh";
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const fs::path root = temp.path().toStdString();
    Put(root / "src & co" / "a b.txt", "alpha\r\n");
    Put(root / "src & co" / "dir (1)" / "b;c.bin", Binary(3));
    Put(root / "src & co" / "dir (1)" / "sub" / "d=e.txt", "deep\r\n");

    TQVXBackupChoices backup;
    backup.Entries = {{QStringLiteral("src & co/a b.txt"), false}, {QStringLiteral("src & co/dir (1)"), true}};
    backup.Destination = QStringLiteral("out & dir");
    backup.Archive = TQVXArchive::Zip;
    backup.Level = 4;
    backup.Password = QStringLiteral("p&ss w;rd");
    backup.BackupName = QStringLiteral("week 1");
    QString zipLine;
    for (const QString &line : BackupScriptLines(backup))
        if (line.startsWith(QStringLiteral("zip "))) zipLine = line;
    ASSERT_FALSE(zipLine.isEmpty());
    ASSERT_EQ(RunLine(root, zipLine), 0) << zipLine.toStdString();
    // Debian's zip takes the backslash the script puts before the archive's name as part of the name.
    const std::string archive = "out & dir\\week 1.zip";
    ASSERT_TRUE(fs::exists(root / archive));

    TQVXRestoreChoices restore;
    restore.Archive = TQVXArchive::Zip;
    restore.BackupFile = QString::fromStdString(archive);
    restore.Destination = QStringLiteral("restored & x");
    restore.Password = QStringLiteral("wrong");
    EXPECT_NE(RunLine(root, RestoreScriptLines(restore).join(QLatin1Char('\n'))), 0) << "the archive is protected";
    restore.Password = backup.Password;
    const QString unzipLine = RestoreScriptLines(restore).join(QLatin1Char('\n'));
    ASSERT_EQ(RunLine(root, unzipLine), 0) << unzipLine.toStdString();
    EXPECT_EQ(Tree(root / "restored & x" / "src & co"), Tree(root / "src & co"));
    // Restoring again over the files asks nothing and still succeeds.
    ASSERT_EQ(RunLine(root, unzipLine + QStringLiteral(" </dev/null")), 0);
}

} // namespace
