// The generated scripts under wine's cmd, each case in a folder of its own with
// decoys around the destination: folders and files of the same names in
// sibling folders, the user's own files inside the destination, names that
// cmd would take apart. Whatever a script does, every decoy stays as it was.
#include "common/scripttest.h"
#include "generators/backupscript.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <map>

namespace fs = std::filesystem;
using namespace scripttest;

namespace {

// Every file and folder below the folder, by its path relative to the folder; a
// folder's bytes are "<dir>". Paths under `skip` are left out.
std::map<std::string, std::string> Tree(const fs::path &folder, const std::vector<fs::path> &skip = {}) {
    std::map<std::string, std::string> items;
    // A missing folder gives an empty map, which the Absent cases expect of a destination never
    // made.
    if (!fs::exists(folder)) return items;
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        // A skipped path is itself left out and, if a folder, not descended into; skip must hold
        // paths in the same form the iterator yields, which holds when both are built from the
        // same folder.
        if (std::find(skip.begin(), skip.end(), it->path()) != skip.end()) {
            it.disable_recursion_pending();
            continue;
        }
        // Keys use forward slashes, so expectations such as "Documents/other.txt" match.
        items[fs::relative(it->path(), folder).generic_string()] =
            it->is_directory() ? std::string("<dir>") : ReadFile(it->path());
    }
    return items;
}

// The names of a tree with the sizes of their files, for failure messages.
std::string Names(const std::map<std::string, std::string> &tree) {
    std::string out;
    for (const auto &[name, bytes] : tree)
        out += name + (bytes == "<dir>" ? std::string("/") : " (" + std::to_string(bytes.size()) + ")") + "\n";
    return out;
}

void Put(const fs::path &file, const std::string &bytes) {
    // Creates every missing parent, so a case places a file at any depth in one call.
    fs::create_directories(file.parent_path());
    WriteFile(file, bytes);
}

// The path as wine's cmd sees it: the Unix root is drive Z.
QString WindowsPath(const fs::path &p) {
    // For example, /tmp/x/a b becomes Z:\tmp\x\a b; the path must be absolute for the drive prefix
    // to fit.
    return QStringLiteral("Z:") + QString::fromStdString(p.string()).replace(QLatin1Char('/'), QLatin1Char('\\'));
}

std::string Binary(int seed) {
    std::string bytes;
    // 37 shares no factor with 256, so 3000 bytes cover every byte value, zero and line breaks
    // included, and a copy that translated text or stopped at a NUL would differ; seed 1 starts 1,
    // 38, 75.
    for (int i = 0; i < 3000; ++i)
        bytes += static_cast<char>((i * 37 + seed) % 256);
    return bytes;
}

// Names beyond ASCII that code pages 437 and 850 write alike, so that they hold whichever of the two wine reads in.
const std::string Destination = "Z\xc3\xbcrich & Co 100%";
// Holds %PATH%, so a percent sign left unescaped in a script would expand it.
const std::string Restored = "restored \xc3\xa9 & %PATH%";
const std::string Single = "single & \xc3\xa9\xc3\xa9n%.txt";
const std::string Source = "src & 100% (x)";

// What every case starts with.
void MakeCase(const fs::path &c, bool ownFilesInDestination) {
    Put(c / Source / "a b.txt", "first\r\nfile\r\n");
    Put(c / Source / "R&D; x=1" / "c%d%.txt", "percent\r\n");
    Put(c / Source / "sub" / "deep, er" / "e^f.bin", Binary(1));
    Put(c / Source /
            "Gr\xc3\xbc\xc3\x9f"
            "e.txt",
        "umlaut\r\n");
    Put(c / Single, Binary(2));
    // Decoys: the destination's name in sibling folders, a file of that name, the copied names, six-letter names.
    Put(c / "par" / "projects" / Destination / "keep.txt", "keep me\r\n");
    Put(c / "par" / "notes" / "old" / Destination, "a file named like the destination\r\n");
    Put(c / "par" / "projects" / "a b.txt", "same name as a copied file\r\n");
    // Six-letter name.
    Put(c / "par" / "abcdef" / "x.txt", "six letters\r\n");
    Put(c / "par" / "other.txt", "beside the destination\r\n");
    fs::create_directories(c / "par" / "empty");
    // Without own files the destination does not exist at all, which the clearing and
    // missing-backup cases rely on.
    if (ownFilesInDestination) {
        Put(c / "par" / Destination / "own.txt", "the user's own\r\n");
        Put(c / "par" / Destination / "Documents" / "other.txt", "the user's own, in a folder\r\n");
    }
    // junk.txt tells whether a restore cleared its folder: it remains unless a restore that clears
    // succeeds.
    Put(c / Restored / "junk.txt", "was there before the restore\r\n");
}

// What an uncompressed backup copies and a restore gives back.
std::map<std::string, std::string> Copies(const fs::path &c) {
    // Reads the source tree as it is on disk; the single file lands at the top level under its own
    // name.
    auto expected = Tree(c / Source);
    expected[Single] = Binary(2);
    return expected;
}

void Cab(TQVXBackupChoices &b) {
    // Level and backup name come from the defaults the test loop sets before the case's change
    // runs.
    b.Compress = true;
    b.Archive = TQVXArchive::Cab;
}

// What the destination must hold after a case's scripts ran: exactly the copies, exactly the
// user's own files, those plus the archive, or nothing but the archive if one was made.
enum class After { Copies, OwnFiles, OwnFilesAndArchive, Absent };

struct Case {
    const char *name;
    bool ownFiles;                         // the destination exists and holds the user's files
    void (*backup)(TQVXBackupChoices &);   // none: no backup
    void (*restore)(TQVXRestoreChoices &); // none: no restore
    bool backupSucceeds, restoreSucceeds;
    After destination;
};

TEST(BackupRun, BackupsAndRestoresTouchNothingButTheirOwnUnderCmd) {
    if (!WineAvailable()) GTEST_SKIP() << "wine is installed by scripts/install-deps.sh";
    // Each case's functions adjust the defaults built in the loop below; a null function means
    // that script is neither written nor run.
    const std::vector<Case> cases = {
        {"uncompressed, clearing a destination that holds the user's files", true,
         [](TQVXBackupChoices &b) { b.ClearDestination = true; },
         [](TQVXRestoreChoices &r) {
             r.Compressed = false;
             r.ClearDestination = true;
         },
         true, true, After::Copies},
        {"CAB beside the user's files, restored into a cleared folder", true, Cab,
         [](TQVXRestoreChoices &r) { r.ClearDestination = true; }, true, true, After::OwnFilesAndArchive},
        {"CAB at level 0, clearing a destination that does not exist", false,
         [](TQVXBackupChoices &b) {
             Cab(b);
             b.Level = 0;
             b.ClearDestination = true;
         },
         [](TQVXRestoreChoices &) {}, true, true, After::Absent},
        {"ZIP with a hostile password where the interpreter has no zip", true,
         [](TQVXBackupChoices &b) {
             b.Compress = true;
             b.Archive = TQVXArchive::Zip;
             // Quotes, &, > and % in the password would let cmd run the echo and leave pwned.txt
             // if any of them reached cmd unescaped; the case expects the backup to fail since no
             // zip is at hand.
             b.Password = QStringLiteral("my\"pass & echo INJECTED> pwned.txt & rem \" 100% %OS%");
         },
         nullptr, false, false, After::OwnFiles},
        {"a missing source stops the backup and leaves no staging folder", true,
         [](TQVXBackupChoices &b) {
             Cab(b);
             // Adds a path next to the single file that MakeCase never created.
             b.Entries.push_back({b.Entries[0].Caption + QStringLiteral(".missing"), false});
         },
         nullptr, false, false, After::OwnFiles},
        {"a missing backup stops the restore before it clears anything", false, nullptr,
         [](TQVXRestoreChoices &r) { r.ClearDestination = true; }, false, false, After::Absent},
        {"a damaged backup stops the restore", true, nullptr,
         [](TQVXRestoreChoices &r) { r.BackupFile.replace(QStringLiteral("week 1.cab"), QStringLiteral("own.txt")); },
         false, false, After::OwnFiles},
    };

    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const fs::path root = temp.path().toStdString();
    // All cases run in one wine session from a single batch file, each script's exit codes
    // appended to a .code file of its own.
    std::string run = "@echo off\r\n";
    std::vector<std::map<std::string, std::string>> before;
    std::vector<bool> restoreClears;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &k = cases[i];
        const fs::path c = root / ("case" + std::to_string(i));
        MakeCase(c, k.ownFiles);
        // Snapshot of everything except the two folders scripts may change, compared after the
        // run.
        before.push_back(Tree(c, {c / "par" / Destination, c / Restored}));
        TQVXBackupChoices b;
        // Each backup copies the single file and the whole source folder.
        b.Entries = {{WindowsPath(c / Single), false}, {WindowsPath(c / Source), true}};
        b.Destination = WindowsPath(c / "par" / Destination);
        b.Compress = false;
        b.Level = 3;
        b.BackupName = QStringLiteral("week 1");
        TQVXRestoreChoices r;
        r.Location = b.Destination;
        r.Archive = TQVXArchive::Cab;
        // The restore defaults to the CAB named after the backup, inside the destination.
        r.BackupFile = WindowsPath(c / "par" / Destination / "week 1.cab");
        r.Destination = WindowsPath(c / Restored);
        const std::string name = "case" + std::to_string(i);
        if (k.restore) k.restore(r);
        // Taken after the case's change, since the expected restored tree depends on whether the
        // restore clears.
        restoreClears.push_back(r.ClearDestination);
        // The comma operator runs the case's backup change on b before the lines are built; a
        // missing function gives an empty list, which is skipped below.
        for (const auto &[script, lines] :
             {std::pair{std::string("backup"),
                        k.backup ? (k.backup(b), BackupScriptLines(b)) : TQVXResult<QStringList>(QStringList())},
              std::pair{std::string("restore"),
                        k.restore ? RestoreScriptLines(r) : TQVXResult<QStringList>(QStringList())}}) {
            ASSERT_TRUE(lines.ok()) << k.name << ": " << lines.error();
            if (lines->isEmpty()) continue;
            WriteFile(root / (name + script + ".bat"), ScriptBytes(*lines, 850));
            // A backup runs twice: the second finds everything there already and must replace it without asking.
            for (int time = 0; time < (script == "backup" ? 2 : 1); ++time)
                run += "call " + name + script + ".bat\r\necho code=%errorlevel% >>" + name + script + ".code\r\n";
        }
    }
    // The outer script always exits 0, so a nonzero code means the run itself broke rather than a
    // case.
    WriteFile(root / "run.bat", run + "exit /b 0\r\n");
    const RunResult result = RunUnderWine(root, "run.bat", root / "scratch");
    ASSERT_EQ(result.Code, 0) << result.Out << result.Err;

    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case &k = cases[i];
        const fs::path c = root / ("case" + std::to_string(i));
        const std::string name = "case" + std::to_string(i);
        const auto code = [&](const std::string &script) { return ReadFile(root / (name + script + ".code")); };
        SCOPED_TRACE(k.name);
        const auto decoys = Tree(c, {c / "par" / Destination, c / Restored});
        // Decoys are compared with the snapshot taken before any script ran.
        EXPECT_TRUE(decoys == before[i]) << "a decoy changed:\n" << Names(decoys) << result.Err;
        if (k.backup) {
            if (k.backupSucceeds) {
                EXPECT_EQ(code("backup"), "code=0 \r\ncode=0 \r\n") << result.Err;
            } else {
                // A failing script must not record success on any run; no particular error code is
                // required.
                EXPECT_EQ(code("backup").find("code=0 "), std::string::npos) << code("backup");
            }
        }
        if (k.restore) {
            if (k.restoreSucceeds) {
                EXPECT_EQ(code("restore"), "code=0 \r\n") << result.Err;
            } else {
                EXPECT_EQ(code("restore").find("code=0 "), std::string::npos) << code("restore");
            }
        }

        // The user's files as MakeCase wrote them, with the folder entry Tree records.
        const auto own = std::map<std::string, std::string>{{"own.txt", "the user's own\r\n"},
                                                            {"Documents", "<dir>"},
                                                            {"Documents/other.txt", "the user's own, in a folder\r\n"}};
        auto destination = Tree(c / "par" / Destination);
        switch (k.destination) {
        case After::Copies:
            EXPECT_TRUE(destination == Copies(c)) << Names(destination);
            break;
        case After::OwnFiles:
            EXPECT_TRUE(destination == own) << Names(destination);
            break;
        case After::OwnFilesAndArchive:
            ASSERT_EQ(destination.count("week 1.cab"), 1u) << "the archive is made";
            destination.erase("week 1.cab");
            EXPECT_TRUE(destination == own) << "only the archive is added:\n" << Names(destination);
            break;
        case After::Absent:
            // Without a backup nothing may create the destination; with one, the archive must be
            // its only content.
            if (k.backup) {
                ASSERT_EQ(destination.count("week 1.cab"), 1u) << "the archive is made";
                destination.erase("week 1.cab");
            }
            EXPECT_TRUE(destination.empty()) << Names(destination);
            break;
        }
        const auto restored = Tree(c / Restored);
        if (k.restore && k.restoreSucceeds) {
            auto expected = Copies(c);
            // Restoring without clearing keeps what was there.
            if (!restoreClears[i]) expected["junk.txt"] = "was there before the restore\r\n";
            EXPECT_TRUE(restored == expected) << Names(restored) << result.Err;
        } else {
            EXPECT_TRUE(restored ==
                        (std::map<std::string, std::string>{{"junk.txt", "was there before the restore\r\n"}}))
                << "a failed or missing restore leaves the folder as it was:\n"
                << Names(restored);
        }
    }
    // Across all cases, no password may have run as a command and nothing named quivex-backup- may
    // remain anywhere under the root.
    EXPECT_FALSE(fs::exists(root / "pwned.txt"));
    for (const auto &entry : fs::recursive_directory_iterator(root))
        EXPECT_EQ(entry.path().filename().string().find("quivex-backup-"), std::string::npos)
            << "nothing of the staging is left: " << entry.path();
}

// Arguments reach a program exactly, through cmd's parsing and the C runtime's:
// reg stores each one as a value, and its export shows what it received.
TEST(BackupRun, EveryCharacterOfAnArgumentReachesTheProgram) {
    if (!WineAvailable()) GTEST_SKIP() << "wine is installed by scripts/install-deps.sh";
    // Each value holds characters that cmd or the C runtime's splitting treats specially: quotes,
    // trailing and doubled backslashes, percent signs, operators, ! and ^, outer blanks and
    // letters beyond ASCII.
    const QStringList values = {QStringLiteral("my\"pass & echo INJECTED> pwned.txt & rem \""),
                                QStringLiteral("Pa\"ss"),
                                QStringLiteral("end\\"),
                                QStringLiteral("a\\\"b\\\\"),
                                QStringLiteral("100% %OS% %%"),
                                QStringLiteral("(x)|^!y! <z>"),
                                QStringLiteral(" blanks  around "),
                                QStringLiteral("Gr\u00fc\u00dfe")};
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const fs::path root = temp.path().toStdString();
    QStringList lines = {QStringLiteral("@echo off"),
                         QStringLiteral("reg delete HKCU\\Software\\QuivexArguments /f >nul 2>&1")};
    // Value vN holds the N-th argument; a failed add ends the script with code 1, which the
    // assertion on the result catches.
    for (int i = 0; i < values.size(); ++i)
        lines << QStringLiteral("reg add HKCU\\Software\\QuivexArguments /v v%1 /d %2 /f >nul")
                     .arg(i)
                     .arg(ScriptArgument(values[i]))
              << QStringLiteral("if errorlevel 1 exit /b 1");
    lines << QStringLiteral("reg export HKCU\\Software\\QuivexArguments values.reg /y >nul")
          << QStringLiteral("if errorlevel 1 exit /b 1");
    WriteFile(root / "args.bat", ScriptBytes(lines, 850));
    const RunResult result = RunUnderWine(root, "args.bat", root / "scratch");
    ASSERT_EQ(result.Code, 0) << result.Out << result.Err;
    const std::string bytes = ReadFile(root / "values.reg");
    ASSERT_GE(bytes.size(), 2u);
    // The export is UTF-16 with a two-byte mark first; skipping it leaves bytes.size() / 2 - 1
    // code units, e.g. 102 bytes give 50.
    const QString exported = QString::fromUtf16(reinterpret_cast<const char16_t *>(bytes.data() + 2),
                                                static_cast<qsizetype>(bytes.size() / 2 - 1));
    for (int i = 0; i < values.size(); ++i) {
        QString escaped = values[i];
        // The export shows backslashes and quotes escaped, so Pa"ss is expected as "v1"="Pa\"ss".
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('"'), QStringLiteral("\\\""));
        EXPECT_TRUE(exported.contains(QStringLiteral("\"v%1\"=\"%2\"\r\n").arg(i).arg(escaped)))
            << values[i].toStdString() << "\n"
            << exported.toStdString();
    }
    EXPECT_FALSE(fs::exists(root / "pwned.txt"));
}

} // namespace
