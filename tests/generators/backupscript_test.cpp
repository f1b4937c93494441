// The generated backup and restore scripts, line by line.
#include "generators/backupscript.h"

#include <gtest/gtest.h>

namespace {

// Lines as one readable text for the failure messages.
std::string Text(const QStringList &lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

TQVXBackupChoices Example() {
    TQVXBackupChoices c;
    c.Entries = {{QStringLiteral("C:\\Docs\\a.txt"), false}, {QStringLiteral("C:\\Docs\\b.doc"), false}};
    c.Destination = QStringLiteral("D:\\Backup");
    c.ClearDestination = true;
    c.Archive = TQVXArchive::Cab;
    c.Level = 2;
    c.BackupName = QStringLiteral("week1");
    return c;
}

struct BackupCase {
    const char *name;
    TQVXBackupChoices choices;
    QStringList lines;
};

TEST(BackupScript, LinesFollowTheChoices) {
    std::vector<BackupCase> cases;
    cases.push_back(
        {"worked example, CAB",
         Example(),
         {"del /s /q D:\\Backup", "xcopy C:\\Docs\\a.txt D:\\Backup /i /y", "xcopy C:\\Docs\\b.doc D:\\Backup /i /y",
          "cabarc -m MSZIP N D:\\Backup\\week1.cab C:\\Docs\\a.txt C:\\Docs\\b.doc", "del D:\\Backup\\a.txt",
          "del D:\\Backup\\b.doc"}});
    auto zip = Example();
    zip.Archive = TQVXArchive::Zip;
    zip.Level = 4;
    zip.Password = QStringLiteral("secret");
    cases.push_back(
        {"worked example, ZIP with a password",
         zip,
         {"del /s /q D:\\Backup", "xcopy C:\\Docs\\a.txt D:\\Backup /i /y", "xcopy C:\\Docs\\b.doc D:\\Backup /i /y",
          "zip -P secret -9 D:\\Backup\\week1.zip C:\\Docs\\a.txt C:\\Docs\\b.doc", "del D:\\Backup\\a.txt",
          "del D:\\Backup\\b.doc"}});
    auto plain = Example();
    plain.Compress = false;
    plain.ClearDestination = false;
    cases.push_back({"uncompressed: copies only",
                     plain,
                     {"xcopy C:\\Docs\\a.txt D:\\Backup /i /y", "xcopy C:\\Docs\\b.doc D:\\Backup /i /y"}});
    auto level0 = Example();
    level0.ClearDestination = false;
    level0.Level = 0;
    level0.Entries.resize(1);
    cases.push_back({"CAB at level 0",
                     level0,
                     {"xcopy C:\\Docs\\a.txt D:\\Backup /i /y",
                      "cabarc -m NONE N D:\\Backup\\week1.cab C:\\Docs\\a.txt", "del D:\\Backup\\a.txt"}});
    auto zip0 = level0;
    zip0.Archive = TQVXArchive::Zip;
    zip0.Protect = false;
    zip0.Password = QStringLiteral("ignored");
    zip0.Destination = QStringLiteral("D:\\Backup\\");
    cases.push_back({"ZIP at level 0 without protection, destination ending in a backslash",
                     zip0,
                     {"xcopy C:\\Docs\\a.txt D:\\Backup\\ /i /y", "zip -0 D:\\Backup\\week1.zip C:\\Docs\\a.txt",
                      "del D:\\Backup\\a.txt"}});
    TQVXBackupChoices folders;
    folders.Entries = {{QStringLiteral("C:\\My Files"), true}, {QStringLiteral("C:\\Data\\*.txt"), true}};
    folders.Destination = QStringLiteral("E:\\Safe Place");
    folders.Archive = TQVXArchive::Zip;
    folders.Level = 1;
    folders.Protect = false;
    folders.BackupName = QStringLiteral("all");
    cases.push_back(
        {"folders copy their subfolders, are zipped recursively and removed quietly",
         folders,
         {"xcopy \"C:\\My Files\" \"E:\\Safe Place\" /e /i /y", "xcopy C:\\Data\\*.txt \"E:\\Safe Place\" /e /i /y",
          "zip -r -2 \"E:\\Safe Place\\all.zip\" \"C:\\My Files\" C:\\Data\\*.txt",
          "del /q \"E:\\Safe Place\\My Files\"", "del /q \"E:\\Safe Place\\*.txt\""}});
    TQVXBackupChoices hostile;
    hostile.Entries = {{QStringLiteral("C:\\R&D\\100%.txt"), false},
                       {QStringLiteral("C:\\a(1)\\x;y=z,w^v|u<t>s"), false}};
    hostile.Destination = QStringLiteral("D:\\%TEMP%");
    hostile.ClearDestination = true;
    hostile.Archive = TQVXArchive::Zip;
    hostile.Level = 3;
    hostile.Password = QStringLiteral("p&ss %w d");
    hostile.BackupName = QStringLiteral("b&k");
    cases.push_back({"names that cmd would take apart are quoted, percent signs doubled",
                     hostile,
                     {"del /s /q D:\\%%TEMP%%", "xcopy \"C:\\R&D\\100%%.txt\" D:\\%%TEMP%% /i /y",
                      "xcopy \"C:\\a(1)\\x;y=z,w^v|u<t>s\" D:\\%%TEMP%% /i /y",
                      "zip -P \"p&ss %%w d\" -6 \"D:\\%%TEMP%%\\b&k.zip\" \"C:\\R&D\\100%%.txt\" "
                      "\"C:\\a(1)\\x;y=z,w^v|u<t>s\"",
                      "del D:\\%%TEMP%%\\100%%.txt", "del \"D:\\%%TEMP%%\\x;y=z,w^v|u<t>s\""}});
    for (const BackupCase &c : cases)
        EXPECT_EQ(Text(BackupScriptLines(c.choices)), Text(c.lines)) << c.name;
}

TEST(BackupScript, RestoreLinesFollowTheChoices) {
    struct Case {
        const char *name;
        TQVXRestoreChoices choices;
        QStringList lines;
    };
    TQVXRestoreChoices zip;
    zip.Archive = TQVXArchive::Zip;
    zip.BackupFile = QStringLiteral("D:\\Backup\\week1.zip");
    zip.Destination = QStringLiteral("C:\\Docs");
    auto zipPassword = zip;
    zipPassword.Password = QStringLiteral("secret");
    zipPassword.ClearDestination = true;
    auto cab = zip;
    cab.Archive = TQVXArchive::Cab;
    cab.BackupFile = QStringLiteral("D:\\My Backup\\week1.cab");
    cab.Password = QStringLiteral("never used");
    TQVXRestoreChoices plain;
    plain.Compressed = false;
    plain.Location = QStringLiteral("D:\\Back up");
    plain.Archive = TQVXArchive::Zip;
    plain.Destination = QStringLiteral("C:\\R&D");
    const std::vector<Case> cases = {
        {"ZIP without a password has no -P", zip, {"unzip -o D:\\Backup\\week1.zip -d C:\\Docs"}},
        {"ZIP with a password, clearing first",
         zipPassword,
         {"del /s /q C:\\Docs", "unzip -o -P secret D:\\Backup\\week1.zip -d C:\\Docs"}},
        {"CAB", cab, {"expand \"D:\\My Backup\\week1.cab\" -F:* C:\\Docs"}},
        {"uncompressed", plain, {"xcopy \"D:\\Back up\\*.*\" \"C:\\R&D\" /e /i /y"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Text(RestoreScriptLines(c.choices)), Text(c.lines)) << c.name;
}

TEST(BackupScript, QuotingAndLineEnds) {
    const std::pair<const char *, const char *> cases[] = {
        {"C:\\Plain\\a.txt", "C:\\Plain\\a.txt"},
        {"C:\\My Files\\a.txt", "\"C:\\My Files\\a.txt\""},
        {" lead", "\" lead\""},
        {"50%", "50%%"},
        {"a=b", "\"a=b\""},
        {"", ""},
    };
    for (const auto &[in, out] : cases)
        EXPECT_EQ(QuoteForScript(QString::fromLatin1(in)), QString::fromLatin1(out)) << in;
    EXPECT_EQ(ScriptText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb\r\n"));
    EXPECT_EQ(ScriptText({}), QString());
}

} // namespace
