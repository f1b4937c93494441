// The generated backup and restore scripts: what they refuse to write, and the
// lines that carry the user's names and password.
#include "generators/backupscript.h"

#include <gtest/gtest.h>

namespace {

// Lines as one readable text for the failure messages.
std::string Text(const QStringList &lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

TQVXBackupChoices Example() {
    // Valid choices each case alters: a file and a folder, a destination to clear, CAB at level 2
    // named week1.
    TQVXBackupChoices c;
    c.Entries = {{QStringLiteral("C:\\Docs\\a.txt"), false}, {QStringLiteral("C:\\My Files"), true}};
    c.Destination = QStringLiteral("D:\\Backup");
    c.ClearDestination = true;
    c.Archive = TQVXArchive::Cab;
    c.Level = 2;
    c.BackupName = QStringLiteral("week1");
    return c;
}

TQVXRestoreChoices RestoreExample() {
    // A ZIP restore into C:\Docs that clears it, while the backup lies outside it in D:\Backup.
    TQVXRestoreChoices c;
    c.Archive = TQVXArchive::Zip;
    c.BackupFile = QStringLiteral("D:\\Backup\\week1.zip");
    c.Destination = QStringLiteral("C:\\Docs");
    c.ClearDestination = true;
    return c;
}

TEST(BackupScript, ChoicesThatCannotBeWrittenSafelyAreRefusedWithAMessage) {
    struct Case {
        const char *name;
        void (*change)(TQVXBackupChoices &);
        const char *message; // a part of the message
    };
    // Each change makes the choices unwritable; only a fragment of the message is matched, leaving
    // the rest of the wording free.
    const Case cases[] = {
        {"a name code page 850 cannot hold",
         [](TQVXBackupChoices &c) { c.Destination = QStringLiteral("D:\\\u041f\u0440\u0438\u0432\u0435\u0442"); },
         "code page 850"},
        {"a wildcard in the destination", [](TQVXBackupChoices &c) { c.Destination = QStringLiteral("D:\\Back?up"); },
         "mask"},
        {"a wildcard before a folder's mask",
         [](TQVXBackupChoices &c) {
             // The wildcard sits in a folder component, before the final mask.
             c.Entries.push_back({QStringLiteral("C:\\D*ta\\*.txt"), true});
         },
         "mask"},
        {"a wildcard in a file", [](TQVXBackupChoices &c) { c.Entries[0].Caption = QStringLiteral("C:\\*.txt"); },
         "mask"},
        {"a quote in a path", [](TQVXBackupChoices &c) { c.Entries[0].Caption = QStringLiteral("C:\\a\"b"); }, "quote"},
        {"a line break in a path",
         [](TQVXBackupChoices &c) { c.Destination = QStringLiteral("D:\\B\r\ndel /s /q C:\\"); }, "line break"},
        {"a folder in the backup name", [](TQVXBackupChoices &c) { c.BackupName = QStringLiteral("..\\week1"); },
         "week1"},
        {"a line break in the password",
         [](TQVXBackupChoices &c) {
             c.Archive = TQVXArchive::Zip;
             c.Password = QStringLiteral("a\nb");
         },
         "password"},
        {"clearing the folder that holds an entry",
         [](TQVXBackupChoices &c) {
             // Differs from the destination only by letter case and a .. step, so the refusal
             // requires comparing paths case-insensitively after resolving .. to
             // D:\Backup\notes.txt.
             c.Entries.push_back({QStringLiteral("d:\\backup\\sub\\..\\notes.txt"), false});
         },
         "do not clear"},
        {"copying a folder into itself",
         [](TQVXBackupChoices &c) {
             // Clearing is off, so the refusal comes only from the destination lying inside the
             // copied folder C:\My Files.
             c.ClearDestination = false;
             c.Destination = QStringLiteral("C:\\My Files\\Backup");
         },
         "copying into it"},
    };
    for (const Case &k : cases) {
        TQVXBackupChoices c = Example();
        k.change(c);
        const auto lines = BackupScriptLines(c);
        ASSERT_FALSE(lines.ok()) << k.name;
        EXPECT_NE(lines.error().find(k.message), std::string::npos) << k.name << ": " << lines.error();
    }
    // Without compression the archive's name plays no part.
    TQVXBackupChoices plain = Example();
    plain.Compress = false;
    plain.BackupName = QStringLiteral("a\\b");
    EXPECT_TRUE(BackupScriptLines(plain).ok());
}

TEST(BackupScript, ARestoreNeverClearsTheFolderThatHoldsItsBackup) {
    struct Case {
        const char *name;
        void (*change)(TQVXRestoreChoices &);
        bool refused;
    };
    const Case cases[] = {
        {"archive inside the destination",
         [](TQVXRestoreChoices &c) { c.Destination = QStringLiteral("d:\\BACKUP\\"); }, true},
        {"the same, not cleared",
         [](TQVXRestoreChoices &c) {
             c.Destination = QStringLiteral("D:\\Backup");
             c.ClearDestination = false;
         },
         false},
        {"uncompressed backup inside the destination",
         [](TQVXRestoreChoices &c) {
             c.Compressed = false;
             // An uncompressed backup is the Location folder itself, here inside C:\Docs.
             c.Location = QStringLiteral("C:\\Docs\\old backup");
         },
         true},
        {"destination inside the uncompressed backup",
         [](TQVXRestoreChoices &c) {
             c.Compressed = false;
             c.Location = QStringLiteral("C:\\");
         },
         true},
        {"a sibling with a longer name", [](TQVXRestoreChoices &c) { c.Destination = QStringLiteral("D:\\Back"); },
         false},
        {"a name code page 850 cannot hold",
         [](TQVXRestoreChoices &c) { c.BackupFile = QStringLiteral("D:\\\u4e2d.zip"); }, true},
    };
    for (const Case &k : cases) {
        TQVXRestoreChoices c = RestoreExample();
        k.change(c);
        EXPECT_EQ(!RestoreScriptLines(c).ok(), k.refused) << k.name;
    }
}

TEST(BackupScript, APasswordReachesTheArchiverWholeWhateverItHolds) {
    // cmd takes ^ as an escape outside quotes, and the archiver splits its command line as the C runtime does.
    const std::pair<const char *, const char *> cases[] = {
        {"secret", "^\"secret^\""},
        {"Pa\"ss", "^\"Pa\\^\"ss^\""},
        {"my\"pass & echo INJECTED> x & rem \"", "^\"my\\^\"pass ^& echo INJECTED^> x ^& rem \\^\"^\""},
        {"end\\", "^\"end\\\\^\""},
        {"a\\\"b", "^\"a\\\\\\^\"b^\""},
        {"100% %OS%", "^\"100%% %%OS%%^\""},
        {"(x)|^!y!", "^\"^(x^)^|^^!y!^\""},
    };
    for (const auto &[password, argument] : cases) {
        EXPECT_EQ(ScriptArgument(QString::fromUtf8(password)).toStdString(), argument) << password;
        TQVXBackupChoices c = Example();
        c.Archive = TQVXArchive::Zip;
        c.Password = QString::fromUtf8(password);
        const auto lines = BackupScriptLines(c);
        ASSERT_TRUE(lines.ok()) << lines.error();
        // The whole argument must sit between -P and -4 on the archiver's line.
        EXPECT_NE(Text(*lines).find(std::string(" -P ") + argument + " -4 "), std::string::npos) << password << "\n"
                                                                                                 << Text(*lines);
    }
}

TEST(BackupScript, EveryStepIsCheckedAndOnlyTheDestinationsContentsAreCleared) {
    const auto lines = BackupScriptLines(Example());
    ASSERT_TRUE(lines.ok()) << lines.error();
    const std::string text = Text(*lines);
    // Clearing happens only when the destination exists, and names nothing but its contents.
    EXPECT_NE(text.find("if not exist \"D:\\Backup\\\" goto quivex_1\ndel /f /s /q /a \"D:\\Backup\\*\" >nul"),
              std::string::npos)
        << text;
    // The first and last lines are skipped so every inspected line has one before and after it.
    for (qsizetype i = 1; i + 1 < lines->size(); ++i) {
        const QString &line = lines->at(i);
        const bool step = line.startsWith(QStringLiteral("copy ")) || line.startsWith(QStringLiteral("xcopy ")) ||
                          line.startsWith(QStringLiteral("md ")) || line.startsWith(QStringLiteral("\"cabarc\"")) ||
                          line.startsWith(QStringLiteral("pushd "));
        // The exit code is reset before a step, since some commands keep it when they succeed, and tested after.
        if (step) {
            // (call ) sets errorlevel to 0.
            EXPECT_EQ(lines->at(i - 1), QStringLiteral("(call )")) << line.toStdString();
            EXPECT_TRUE(lines->at(i + 1).startsWith(QStringLiteral("if errorlevel ")) &&
                        lines->at(i + 1).endsWith(QStringLiteral("goto quivex_failed)")))
                << line.toStdString();
        }
        // Any del line must end its path in \* right before the redirection.
        EXPECT_FALSE(line.startsWith(QStringLiteral("del ")) && !line.contains(QStringLiteral("\\*\" >nul")))
            << "nothing but the destination's contents is deleted: " << line.toStdString();
    }
    // The copies go to a folder of the script's own, which is the only thing removed, and the archive holds
    // the paths below it.
    EXPECT_NE(text.find("copy /y /b \"C:\\Docs\\a.txt\" \"D:\\Backup\\quivex-backup-%QUIVEX_STAGE%\\\""),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("xcopy ^\"C:\\My Files^\" ^\"D:\\Backup\\quivex-backup-%QUIVEX_STAGE%^\" /e /i /y"),
              std::string::npos)
        << text;
    // The archive is written one level up from "." and the staging folder is removed afterwards by
    // rd.
    EXPECT_NE(text.find("\"cabarc\" -r -p -m mszip N ..\\quivex-backup-%QUIVEX_STAGE%.cab ."), std::string::npos)
        << text;
    EXPECT_NE(text.find("rd /s /q \"D:\\Backup\\quivex-backup-%QUIVEX_STAGE%\""), std::string::npos) << text;
    EXPECT_EQ(lines->back(), QStringLiteral("exit /b 1"));
}

TEST(BackupScript, RestoreLinesFollowTheChoices) {
    struct Case {
        const char *name;
        void (*change)(TQVXRestoreChoices &);
        const char *line;
    };
    // Each case checks one line fragment plus the order of lookup, unpacking and clearing.
    const Case cases[] = {
        {"ZIP without a password has no -P, and unpacks to a folder of its own", [](TQVXRestoreChoices &) {},
         "\"unzip\" -o -q ^\"D:\\Backup\\week1.zip^\" -d ^\"%TEMP%\\quivex-restore-%QUIVEX_STAGE%^\""},
        {"ZIP with a password", [](TQVXRestoreChoices &c) { c.Password = QStringLiteral("se\"cret"); },
         "\"unzip\" -o -q -P ^\"se\\^\"cret^\" ^\"D:\\Backup\\week1.zip^\" -d"},
        {"CAB",
         [](TQVXRestoreChoices &c) {
             c.Archive = TQVXArchive::Cab;
             c.BackupFile = QStringLiteral("D:\\My Backup\\week1.cab");
         },
         "\"cabarc\" -p X ^\"D:\\My Backup\\week1.cab^\" ^\"%TEMP%\\quivex-restore-%QUIVEX_STAGE%\\\\^\""},
        {"what was unpacked goes to a folder ending in a backslash",
         [](TQVXRestoreChoices &c) { c.Destination = QStringLiteral("C:\\restore here\\"); },
         "xcopy ^\"%TEMP%\\quivex-restore-%QUIVEX_STAGE%\\*.*^\" ^\"C:\\restore here^\" /e /i /y"},
        {"uncompressed",
         [](TQVXRestoreChoices &c) {
             c.Compressed = false;
             c.Location = QStringLiteral("D:\\Back up");
             c.Destination = QStringLiteral("C:\\R&D 100%");
         },
         "xcopy ^\"D:\\Back up\\*.*^\" ^\"C:\\R^&D 100%%^\" /e /i /y"},
    };
    for (const Case &k : cases) {
        TQVXRestoreChoices c = RestoreExample();
        k.change(c);
        const auto lines = RestoreScriptLines(c);
        ASSERT_TRUE(lines.ok()) << k.name << ": " << lines.error();
        const std::string text = Text(*lines);
        EXPECT_NE(text.find(k.line), std::string::npos) << k.name << "\n" << text;
        // The backup is looked for, and an archive unpacked, before anything is cleared.
        EXPECT_LT(text.find("if not exist"), text.find("del /f")) << k.name;
        // X marks the CAB unpack and -o -q the ZIP one; min picks whichever is present, since find
        // gives npos for the other.
        if (c.Compressed) EXPECT_LT(std::min(text.find(" X "), text.find(" -o -q")), text.find("del /f")) << k.name;
    }
}

TEST(BackupScript, TheScriptIsWrittenInTheCodePageCmdReadsItIn) {
    // Lines are joined with CRLF and a final CRLF ends the text.
    EXPECT_EQ(ScriptText({QStringLiteral("a"), QStringLiteral("b")}), QStringLiteral("a\r\nb\r\n"));
    // A script in plain ASCII gets no chcp line.
    EXPECT_EQ(ScriptBytes({QStringLiteral("@echo off"), QStringLiteral("md C:\\x")}, 850), "@echo off\r\nmd C:\\x\r\n");
    // A name beyond ASCII sets the console's code page first, and keeps its letters.
    EXPECT_EQ(ScriptBytes({QStringLiteral("@echo off"), QStringLiteral("md \"C:\\Z\u00fcrich\"")}, 850),
              "@echo off\r\nchcp 850 >nul 2>&1\r\nmd \"C:\\Z\x81rich\"\r\n");
}

} // namespace
