// Compiled packages run under wine: the script sees its files and arguments and
// its exit code comes back; protections and passwords work; crafted packages are
// refused without writing anything.

#include "generators/packagecrypto.h"
#include "generators/packageformat.h"
#include "generators/packagewriter.h"

#include "common/files.h"
#include "common/scripttest.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The stub whose bytes start every package; the crafted packages below are these bytes followed by
// length-prefixed records.
const QString Stub = QStringLiteral(QUIVEX_APP_DIR "/BatStub.sfx");

// Exit codes the stub returns when it refuses a package as damaged or a typed password as wrong.
constexpr int ExitDamaged = 242;
constexpr int ExitWrongPassword = 243;

// Each test gets its own temporary folder, which Run uses as the working folder and where sources,
// packages and redirected input and output are written.
class StubTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Without wine none of the packages can run, so the test is skipped rather than failed.
        if (!scripttest::WineAvailable()) GTEST_SKIP() << "wine is not installed";
        ASSERT_TRUE(m_dir.isValid());
        // Leftovers searches wine's C: drive, which lives in WINEPREFIX or, when that is unset, in
        // ~/.wine.
        const char *prefix = std::getenv("WINEPREFIX");
        m_prefix = prefix ? QString::fromLocal8Bit(prefix) : QDir::home().filePath(".wine");
    }

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Every file and folder that a package could have left in the wine drive:
    // the extraction folders in the temporary folders, and anything called "x".
    QStringList Leftovers() const {
        QStringList found;
        // Hidden entries are included, so a hidden extraction folder would still count as left
        // behind; callers compare against a snapshot taken before the runs, so only new items
        // matter.
        QDirIterator it(m_prefix + "/drive_c", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            // "x" is the name the crafted packages try to write; the Quivex prefix under a Temp
            // folder is the stub's extraction folders, such as QuivexRun-killed below.
            if (name == "x" || (name.startsWith("Quivex") && path.contains("/Temp/"))) found << path;
        }
        return found;
    }

    // Runs the package with the arguments a and "b c", or the given ones, each passed as one argument.
    scripttest::RunResult Run(const QString &exe, const std::string &input,
                              const std::vector<std::string> &args = {"a", "b c"}) const {
        // Standard input is fed from a file and output and error go to files, because std::system
        // gives back only the exit status.
        const std::string in = Path("stdin.txt").toStdString();
        scripttest::WriteFile(in, input);
        const std::string out = Path("stdout.txt").toStdString(), err = Path("stderr.txt").toStdString();
        // Each argument is wrapped in single quotes for the shell, and each quote inside becomes
        // '\'' (close, escaped quote, reopen), so it's is passed as 'it'\''s' and reaches wine as
        // one argument.
        std::string quoted;
        for (const std::string &a : args) {
            quoted += " '";
            for (const char c : a)
                quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
            quoted += "'";
        }
        // WINEDEBUG=-all keeps wine's own messages out of the error file, so Err holds only the
        // stub's text; timeout ends a run that hangs after 120 seconds.
        const std::string cmd = "cd '" + m_dir.path().toStdString() + "' && WINEDEBUG=-all timeout 120 wine '" +
                                exe.toStdString() + "'" + quoted + " <'" + in + "' >'" + out + "' 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        scripttest::RunResult r;
        // A run ended by a signal gives -1; otherwise only the low 8 bits of the code are seen
        // here, which is why TheScriptsExitCodeComesBackWhole reads the code through cmd.
        r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.Out = scripttest::ReadFile(out);
        r.Err = scripttest::ReadFile(err);
        return r;
    }

    QTemporaryDir m_dir;
    QString m_prefix;
};

TEST_F(StubTest, ACompiledScriptSeesItsFilesAndArgumentsAndReturnsItsExitCode) {
    // Sources: a loose file, a folder with a nested subfolder and an empty folder, and a folder
    // where the mask keeps keep.ini and leaves out skip.txt.
    ASSERT_TRUE(WriteBytes(Path("src/data.txt"), "some data\r\n"));
    ASSERT_TRUE(WriteBytes(Path("src/d/a.txt"), "alpha\r\n"));
    ASSERT_TRUE(WriteBytes(Path("src/d/sub/b.txt"), "beta\r\n"));
    ASSERT_TRUE(QDir().mkpath(Path("src/d/sub/empty")));
    ASSERT_TRUE(WriteBytes(Path("src/m/keep.ini"), "kept\r\n"));
    ASSERT_TRUE(WriteBytes(Path("src/m/skip.txt"), "skipped\r\n"));
    TQVXSourceEntries entries(TQVXFolderCaption::WithSeparator);
    entries.AddFiles({Path("src/data.txt")});
    entries.AddFolder(Path("src/d"), false, {});
    entries.AddFolder(Path("src/m"), true, "*.ini");
    // The script reaches each packaged item by a path relative to the folder it runs in, tests the
    // empty folder and the masked-out file, and exits with 7; the missing "mask-ignored" line in
    // expected shows skip.txt was not packaged.
    const std::string script = "@echo off\r\n"
                               "echo args=[%1][%2] all=[%*]\r\n"
                               "type data.txt\r\n"
                               "type d\\a.txt\r\n"
                               "type d\\sub\\b.txt\r\n"
                               "if exist d\\sub\\empty\\ echo empty-folder\r\n"
                               "type m\\keep.ini\r\n"
                               "if exist m\\skip.txt echo mask-ignored\r\n"
                               "exit /b 7\r\n";
    // Every argument reaches the script quoted, so %~1 is always the argument itself.
    const std::string expected = "args=[\"a\"][\"b c\"] all=[\"a\" \"b c\"]\r\nsome data\r\nalpha\r\nbeta\r\n"
                                 "empty-folder\r\nkept\r\n";
    // Snapshot taken before any run, so the compare after the loop shows each of the four runs
    // removed its extraction folder.
    const QStringList before = Leftovers();
    struct Case {
        const char *intent;
        bool protect;
        QString password;
        std::string input;
    };
    // Protection and password each off and on; the password line ends in CR LF in one case and LF
    // in the other, and both must be accepted.
    const Case cases[] = {
        {"plain", false, {}, ""},
        {"scrambled", true, {}, ""},
        {"password on standard input", false, "s3cret", "s3cret\r\n"},
        {"scrambled with a password", true, "s3cret", "s3cret\n"},
    };
    for (const Case &c : cases) {
        TQVXCompileSettings s;
        // The space in the script name must not stop the launcher from starting it.
        s.ScriptName = "run it.bat";
        s.ScriptText = script;
        s.Entries = entries.Items();
        s.Protect = c.protect;
        s.Password = c.password;
        s.StubPath = Stub;
        s.OutputPath = Path("out.exe");
        const auto written = WritePackage(s);
        // The error text of a failed WritePackage is printed, so a build failure is not mistaken
        // for a run failure.
        ASSERT_TRUE(written) << written.error();
        const auto r = Run(s.OutputPath, c.input);
        EXPECT_EQ(r.Out, expected) << c.intent << "\n" << r.Err;
        EXPECT_EQ(r.Code, 7) << c.intent;
    }
    EXPECT_EQ(Leftovers(), before) << "the extraction folder is removed when the script ends";

    // Invisible: no console window, yet redirected output and the exit code still come back.
    TQVXCompileSettings hidden;
    hidden.ScriptName = "hidden.bat";
    hidden.ScriptText = "@echo off\r\necho invisible %1\r\nexit /b 5\r\n";
    hidden.Console = false;
    hidden.StubPath = Stub;
    hidden.OutputPath = Path("hidden.exe");
    ASSERT_TRUE(WritePackage(hidden));
    const auto quiet = Run(hidden.OutputPath, "");
    // Only %1 is echoed, and it arrives quoted as the argument "a".
    EXPECT_EQ(quiet.Out, "invisible \"a\"\r\n") << quiet.Err;
    EXPECT_EQ(quiet.Code, 5);

    // A wrong password runs nothing.
    TQVXCompileSettings s;
    s.ScriptName = "run.bat";
    s.ScriptText = script;
    s.Protect = true;
    s.Password = "s3cret";
    s.StubPath = Stub;
    s.OutputPath = Path("locked.exe");
    ASSERT_TRUE(WritePackage(s));
    // "guess" is not the password: stdout stays empty, the message goes to stderr, the code is 243
    // and no extraction folder remains.
    const auto wrong = Run(s.OutputPath, "guess\n");
    EXPECT_EQ(wrong.Out, "");
    EXPECT_NE(wrong.Err.find("Wrong password"), std::string::npos) << wrong.Err;
    EXPECT_EQ(wrong.Code, ExitWrongPassword);
    EXPECT_EQ(Leftovers(), before);
}

TEST_F(StubTest, CraftedPackagesAreRefusedAndWriteNothing) {
    // The stub bytes, so packages can be built by hand in the same layout WritePackage produces.
    const std::string stub = ReadBytes(Stub).toStdString();
    // Writes a 32-bit length low byte first; for example 258 gives the bytes 0x02, 0x01, 0x00,
    // 0x00.
    const auto le32 = [](std::size_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const auto crypto = NewPackageCrypto();
    // SHA-256 of a byte string from the package crypto, used for each file's hash in the manifest
    // and for the manifest's own check.
    const auto sha = [&crypto](const std::string &bytes) {
        const auto hash = crypto->Sha256();
        hash->Add(bytes.data(), bytes.size());
        return hash->Finish();
    };
    // Whole and checked, so only the name is wrong.
    const auto craft = [&](const std::string &name, const std::string &scriptName = "run.bat") {
        package::Manifest m;
        // The manifest lists the name under test and the script; the launcher CRC and both hashes
        // are correct, so only the name can cause refusal.
        m.Files = {name, scriptName};
        const std::string launcher = package::LauncherText(scriptName);
        m.MainBatCrc = package::Crc32(launcher.data(), launcher.size());
        const std::string script = "@echo off\r\necho ran\r\n";
        // Hashes follow the order of Files: first the "x!" content of the named file, then the
        // script.
        m.Sha256 = {sha("x!"), sha(script)};
        const std::string body = package::WriteManifest(m);
        const std::string manifest = body + package::ManifestCheck(sha(body));
        // Layout: stub, launcher record, manifest record, then one record per file in manifest
        // order, each preceded by its 4-byte length.
        return stub + le32(launcher.size()) + launcher + le32(manifest.size()) + manifest + le32(2) + "x!" +
               le32(script.size()) + script;
    };
    // A well-formed package whose file is named "x"; cutting its last byte leaves the script
    // record shorter than its length prefix says.
    const std::string whole = craft("x");
    // The first three names would reach outside the extraction folder; the last two give two
    // entries Windows would treat as one file, both differing only in letter case.
    const std::pair<const char *, std::string> cases[] = {
        {"a parent folder", craft("..\\x")},
        {"a drive", craft("C:\\x")},
        {"an absolute name", craft("\\x")},
        {"a truncated record", whole.substr(0, whole.size() - 1)},
        {"two names Windows takes for one", craft("RUN.BAT")},
        {"two names Windows takes for one, beyond ASCII", craft("\xE9.bat", "\xC9.BAT")},
    };
    const QStringList before = Leftovers();
    // Each crafted package must be refused as damaged with code 242, print nothing, leave nothing
    // in the wine drive and write no "x" in the working folder.
    for (const auto &[intent, bytes] : cases) {
        const QString exe = Path("crafted.exe");
        ASSERT_TRUE(WriteBytes(exe, QByteArray::fromStdString(bytes)));
        const auto r = Run(exe, "");
        EXPECT_EQ(r.Out, "") << intent;
        EXPECT_NE(r.Err.find("damaged"), std::string::npos) << intent << ": " << r.Err;
        EXPECT_EQ(r.Code, ExitDamaged) << intent;
        EXPECT_EQ(Leftovers(), before) << intent;
        EXPECT_FALSE(QFileInfo::exists(Path("x"))) << intent;
    }
}

// A package cut into the stub and its records, each with its length prefix, to be put together changed.
struct Pieces {
    std::string Stub;
    std::vector<std::string> Records;
    // Concatenates stub and records in order, so Join after Cut gives back the original bytes.
    std::string Join() const {
        std::string out = Stub;
        for (const std::string &r : Records)
            out += r;
        return out;
    }
};

// Reads, from stubSize on, a 4-byte low-first length and takes the prefix plus that many bytes as
// one record; for the prefix 05 00 00 00 the record is 9 bytes and the next starts 9 bytes later.
// It stops when fewer than 4 bytes remain.
Pieces Cut(const std::string &file, std::size_t stubSize) {
    Pieces p{file.substr(0, stubSize), {}};
    for (std::size_t pos = stubSize; pos + 4 <= file.size();) {
        const auto *b = reinterpret_cast<const unsigned char *>(file.data() + pos);
        const std::size_t size = b[0] | (b[1] << 8) | (b[2] << 16) | (std::size_t(b[3]) << 24);
        p.Records.push_back(file.substr(pos, 4 + size));
        pos += 4 + size;
    }
    return p;
}

TEST_F(StubTest, HostilePasswordsRunNothing) {
    struct Case {
        const char *intent;
        std::string typed;
        int code;
    };
    // Only the exact password, followed by a line end, gives code 0; a prefix, a longer string,
    // the password twice, no input and a different letter case each give 243.
    const std::string password = "secret";
    const std::string nonAscii = "p\xC3\xA4ss w\xC3\xB6rd \xE2\x82\xAC";
    const Case cases[] = {
        {"the password", "secret\r\n", 0},
        {"a wrong one", "guess\n", ExitWrongPassword},
        {"a prefix", "secre\n", ExitWrongPassword},
        {"a longer one", "secret1\n", ExitWrongPassword},
        {"the password twice", "secretsecret\n", ExitWrongPassword},
        {"nothing", "", ExitWrongPassword},
        {"other letter case", "Secret\n", ExitWrongPassword},
    };
    const auto build = [this](const std::string &pw, const QString &out) {
        TQVXCompileSettings s;
        s.ScriptName = "run.bat";
        s.ScriptText = "@echo off\r\necho ran\r\n";
        s.Password = QString::fromStdString(pw);
        s.Iterations = 1000;
        s.StubPath = Stub;
        s.OutputPath = Path(out);
        // EXPECT_TRUE instead of ASSERT_TRUE, because a gtest ASSERT only works in a function
        // returning void and this lambda returns the path.
        EXPECT_TRUE(WritePackage(s));
        return s.OutputPath;
    };
    const QString plainAscii = build(password, "ascii.exe");
    const QString unicode = build(nonAscii, "unicode.exe");
    const QStringList before = Leftovers();
    for (const Case &c : cases) {
        const auto r = Run(plainAscii, c.typed);
        EXPECT_EQ(r.Code, c.code) << c.intent << ": " << r.Err;
        // A refused run must print nothing, so "ran" appears only for code 0.
        EXPECT_EQ(r.Out, c.code == 0 ? "ran\r\n" : "") << c.intent;
        if (c.code) {
            EXPECT_NE(r.Err.find("Wrong password"), std::string::npos) << c.intent << ": " << r.Err;
        }
    }
    // Standard input in UTF-8, or in the console's code page, gives the UTF-8 password the key was made from.
    const QString umlaut = build("p\xC3\xA4ss", "umlaut.exe");
    // The UTF-8 password is accepted; an ASCII look-alike is refused, so no folding takes place;
    // the third case types the umlaut password in the console's code page, which must also be
    // accepted.
    const std::tuple<const char *, QString, std::string, int> typed[] = {
        {"UTF-8", unicode, nonAscii + "\n", 0},
        {"no folding to ASCII", unicode, "pass word E\n", ExitWrongPassword},
        {"the console's code page", umlaut, "p\x84ss\n", 0},
    };
    for (const auto &[intent, exe, input, code] : typed) {
        const auto r = Run(exe, input);
        EXPECT_EQ(r.Code, code) << intent << ": " << r.Err;
        EXPECT_EQ(r.Out, code == 0 ? "ran\r\n" : "") << intent;
    }
    EXPECT_EQ(Leftovers(), before);
}

TEST_F(StubTest, AWholePasswordLineIsTakenAndTheScriptReadsTheNextOne) {
    // 5000 bytes is longer than 4096, so the stub must read the password line past a 4096-byte
    // chunk and consume it whole.
    const std::string password(5000, 'k');
    TQVXCompileSettings s;
    s.ScriptName = "run.bat";
    s.ScriptText = "@echo off\r\nset /p line=\r\necho got [%line%]\r\n";
    s.Password = QString::fromStdString(password);
    s.Iterations = 1000;
    s.StubPath = Stub;
    s.OutputPath = Path("long.exe");
    ASSERT_TRUE(WritePackage(s));
    // The script's set /p must get "next line", which shows the stub took exactly the password
    // line from standard input.
    const auto r = Run(s.OutputPath, password + "\r\nnext line\r\n");
    EXPECT_EQ(r.Out, "got [next line]\r\n") << r.Err;
    EXPECT_EQ(r.Code, 0);
    // With a line break after 4096 bytes the first line holds only 4096 k's, which is not the
    // password, so the run gives 243.
    EXPECT_EQ(Run(s.OutputPath, password.substr(0, 4096) + "\r\n" + password.substr(4096) + "\r\n").Code,
              ExitWrongPassword)
        << "a line cut after 4096 bytes is not the password";
}

TEST_F(StubTest, AnyChangedRecordRunsNothing) {
    ASSERT_TRUE(WriteBytes(Path("src/a.txt"), "data for the script\r\n"));
    ASSERT_TRUE(WriteBytes(Path("src/b.txt"), "other data\r\n"));
    // The stub's size tells Cut where the first record starts.
    const std::size_t stubSize = static_cast<std::size_t>(ReadBytes(Stub).size());
    // Records: 0 launcher, 1 manifest, 2 a.txt, 3 b.txt, 4 the script.
    const auto flip = [](Pieces p, std::size_t record) {
        std::string &r = p.Records[record];
        r[4 + (r.size() - 4) / 2] ^= 0x01;
        return p.Join();
    };
    const auto swap = [](Pieces p, std::size_t one, std::size_t two) {
        std::swap(p.Records[one], p.Records[two]);
        return p.Join();
    };
    const auto drop = [](Pieces p, std::size_t record) {
        p.Records.erase(p.Records.begin() + static_cast<std::ptrdiff_t>(record));
        return p.Join();
    };
    // Each change is tried without and with a password; with one, the damage must be reported
    // rather than a wrong password.
    for (const bool password : {false, true}) {
        TQVXCompileSettings s;
        s.ScriptName = "run.bat";
        s.ScriptText = "@echo off\r\necho ran\r\ntype a.txt\r\n";
        // Both caption and path are the file's own path and there is no mask.
        s.Entries = {{TQVXSourceKind::File, Path("src/a.txt"), Path("src/a.txt"), {}},
                     {TQVXSourceKind::File, Path("src/b.txt"), Path("src/b.txt"), {}}};
        s.Password = password ? "pw" : "";
        s.Iterations = 1000;
        s.StubPath = Stub;
        s.OutputPath = Path("whole.exe");
        ASSERT_TRUE(WritePackage(s));
        const std::string whole = ReadBytes(s.OutputPath).toStdString();
        const Pieces pieces = Cut(whole, stubSize);
        ASSERT_EQ(pieces.Records.size(), 5u);
        // Join of the uncut pieces equals the file, so each case below differs from a working
        // package only by its one change.
        ASSERT_EQ(pieces.Join(), whole);
        const std::string input = password ? "pw\n" : "";
        const auto intact = Run(s.OutputPath, input);
        // The intact package must run first, so a later refusal comes from the change alone.
        ASSERT_EQ(intact.Out, "ran\r\ndata for the script\r\n") << intact.Err;
        // The added record is a copy of b.txt's record, and "MZ" is two bytes after the last
        // record; each case must give 242 and leave nothing.
        const std::pair<const char *, std::string> cases[] = {
            {"a flipped byte in the launcher", flip(pieces, 0)},
            {"a flipped byte in the manifest", flip(pieces, 1)},
            {"a flipped byte in a file", flip(pieces, 2)},
            {"a flipped byte in the script", flip(pieces, 4)},
            {"two files swapped", swap(pieces, 2, 3)},
            {"a file and the script swapped", swap(pieces, 3, 4)},
            {"a file dropped", drop(pieces, 3)},
            {"a record added", whole + pieces.Records[3]},
            {"data after the last record", whole + "MZ"},
        };
        const QStringList before = Leftovers();
        for (const auto &[intent, bytes] : cases) {
            const QString exe = Path("changed.exe");
            ASSERT_TRUE(WriteBytes(exe, QByteArray::fromStdString(bytes)));
            const auto r = Run(exe, input);
            EXPECT_EQ(r.Code, ExitDamaged) << intent << (password ? " with a password: " : ": ") << r.Err;
            EXPECT_EQ(r.Out, "") << intent;
            EXPECT_NE(r.Err.find("damaged"), std::string::npos) << intent << ": " << r.Err;
            EXPECT_EQ(r.Err.find("Wrong password"), std::string::npos) << intent;
            EXPECT_EQ(Leftovers(), before) << intent;
        }
    }
}

TEST_F(StubTest, ArgumentsArriveAsTheyWerePassed) {
    TQVXCompileSettings s;
    // The & and parentheses in the name must not be read by cmd, so %0 must show the name quoted.
    s.ScriptName = "args & (1).bat";
    // %1 of a quoted argument has balanced quotes, so echo shows it without cmd reading anything in it.
    s.ScriptText = "@echo off\r\necho [%0]\r\n:next\r\nif [%1]==[] exit /b 0\r\necho [%1]\r\nshift\r\ngoto next\r\n";
    s.StubPath = Stub;
    s.OutputPath = Path("args.exe");
    ASSERT_TRUE(WritePackage(s));
    struct Case {
        std::string passed;
        std::string arrives; // in %1: quoted, inner quotes doubled
    };
    // Operators of cmd, spaces at both ends, an empty argument and a trailing backslash must each
    // arrive as one quoted argument.
    const Case cases[] = {
        {"x&ver", "\"x&ver\""}, {"x|ver", "\"x|ver\""},   {"x\" & ver & \"", "\"x\"\" & ver & \"\"\""},
        {"a^b", "\"a^b\""},     {"!x!", "\"!x!\""},       {" a  b ", "\" a  b \""},
        {"", "\"\""},           {"a<b>c", "\"a<b>c\""},   {"C:\\dir\\", "\"C:\\dir\\\""},
        {"(x)", "\"(x)\""},     {"\xC3\xA4", "\"\xE4\""},
    };
    // All cases go in one run, so the expected output is %0's line followed by one line per case
    // in order.
    std::vector<std::string> args;
    std::string expected = "[\"args & (1).bat\"]\r\n";
    for (const Case &c : cases) {
        args.push_back(c.passed);
        expected += "[" + c.arrives + "]\r\n";
    }
    const QStringList before = Leftovers();
    const auto r = Run(s.OutputPath, "", args);
    EXPECT_EQ(r.Out, expected) << r.Err;
    EXPECT_EQ(r.Code, 0);

    // A % opens no way out of the quotes either, whatever the interpreter then makes of the %.
    const std::vector<std::vector<std::string>> percents = {
        {"%", " & echo INJECTED & ", "%"}, {"100%", "&echo INJECTED"}, {"%\" & echo INJECTED & \"%"}};
    for (const auto &passed : percents) {
        const auto r = Run(s.OutputPath, "", passed);
        // Prefixing "\n" lets find also catch INJECTED at the very start of the output.
        EXPECT_EQ(("\n" + r.Out).find("\nINJECTED"), std::string::npos) << "an injected echo starts a line: " << r.Out;
        EXPECT_EQ(r.Code, 0) << r.Err;
    }

    // The script's own name is escaped the same way: "%OS%.bat" is not "Windows_NT.bat".
    for (const char *name : {"%OS%.bat", "100% & 1^2.cmd", "!x!.bat"}) {
        // A copy of s, so only the name and the script text change; the run passes no arguments.
        TQVXCompileSettings named = s;
        named.ScriptName = name;
        named.ScriptText = "@echo off\r\necho the right script\r\n";
        named.OutputPath = Path("named.exe");
        ASSERT_TRUE(WritePackage(named));
        const auto ran = Run(named.OutputPath, "", {});
        EXPECT_EQ(ran.Out, "the right script\r\n") << name << ": " << ran.Err;
    }

    // An argument holding a line break is refused as damaged: nothing runs, code 242, and stderr
    // names the line break.
    const auto broken = Run(s.OutputPath, "", {"fine", "line\nbreak"});
    EXPECT_EQ(broken.Code, ExitDamaged);
    EXPECT_EQ(broken.Out, "");
    EXPECT_NE(broken.Err.find("line break"), std::string::npos) << broken.Err;
    EXPECT_EQ(Leftovers(), before);
}

TEST_F(StubTest, TheScriptsExitCodeComesBackWhole) {
    // A caller in cmd sees the whole code, beyond the 8 bits a Linux exit status holds.
    for (const char *code : {"-1", "255", "256", "0"}) {
        TQVXCompileSettings s;
        s.ScriptName = "run.bat";
        s.ScriptText = std::string("@exit /b ") + code + "\r\n";
        s.StubPath = Stub;
        s.OutputPath = Path("code.exe");
        ASSERT_TRUE(WritePackage(s));
        // caller.bat runs the package and echoes %errorlevel%, so the code reaches the test as
        // text instead of through wine's exit status.
        scripttest::WriteFile(Path("caller.bat").toStdString(), "@code.exe\r\n@echo code=%errorlevel%\r\n");
        const std::string out = Path("caller.txt").toStdString();
        const std::string cmd = "cd '" + m_dir.path().toStdString() +
                                "' && WINEDEBUG=-all timeout 120 wine cmd /c caller.bat >'" + out + "' 2>/dev/null";
        // cmd ends with the caller's last error level, which is the package's code.
        std::system(cmd.c_str());
        EXPECT_EQ(scripttest::ReadFile(out), std::string("code=") + code + "\r\n");
    }
}

TEST_F(StubTest, NamesWindowsKeepsApartAreBothExtracted) {
    // Windows upper-cases each character on its own: "ß" stays "ß", so "ß.txt" and "SS.txt" are two files.
    ASSERT_TRUE(WriteBytes(Path(QString::fromUtf8("a/\xC3\x9F.txt")), "sharp s\r\n"));
    ASSERT_TRUE(WriteBytes(Path("b/SS.txt"), "double s\r\n"));
    TQVXCompileSettings s;
    s.ScriptName = "run.bat";
    // cmd reads a script in the console's code page, so the script names neither file itself.
    s.ScriptText = "@echo off\r\nfor %%f in (*.txt) do type \"%%f\"\r\n";
    for (const QString &file : {Path(QString::fromUtf8("a/\xC3\x9F.txt")), Path("b/SS.txt")})
        s.Entries.append({TQVXSourceKind::File, file, file, {}});
    s.StubPath = Stub;
    s.OutputPath = Path("names.exe");
    const auto written = WritePackage(s);
    ASSERT_TRUE(written) << written.error();
    const auto r = Run(s.OutputPath, "");
    // Either order is accepted, as the test does not fix the order in which for lists the files.
    EXPECT_TRUE(r.Out == "sharp s\r\ndouble s\r\n" || r.Out == "double s\r\nsharp s\r\n") << r.Out << r.Err;
    EXPECT_EQ(r.Code, 0);
}

TEST_F(StubTest, FoldersOfAnEndedRunAreRemovedAtTheNextStartOnlyWhenMarkedAndUnused) {
    // The first package plants what a killed run leaves (its folder with the
    // mark) beside a folder of the same name pattern without the mark; the second,
    // started from the first's script while that still runs, removes only the
    // planted one and leaves the running one's files.
    TQVXCompileSettings second;
    second.ScriptName = "second.bat";
    second.ScriptText = "@echo off\r\necho second ran\r\n";
    second.StubPath = Stub;
    second.OutputPath = Path("second.exe");
    ASSERT_TRUE(WritePackage(second));
    ASSERT_TRUE(WriteBytes(Path("src/data.txt"), "mine\r\n"));
    TQVXCompileSettings first;
    first.ScriptName = "first.bat";
    // The script plants the marked killed folder and the unmarked foreign one, runs second.exe by
    // its path in %~1, reports which survived, types its own data.txt, and removes the foreign
    // folder itself so Leftovers matches the snapshot.
    first.ScriptText = "@echo off\r\n"
                       "mkdir \"%TEMP%\\QuivexRun-killed\"\r\n"
                       "echo x>\"%TEMP%\\QuivexRun-killed\\QuivexRun.mark\"\r\n"
                       "echo x>\"%TEMP%\\QuivexRun-killed\\left.txt\"\r\n"
                       "mkdir \"%TEMP%\\QuivexRun-foreign\"\r\n"
                       "echo x>\"%TEMP%\\QuivexRun-foreign\\theirs.txt\"\r\n"
                       "call \"%~1\"\r\n"
                       "if exist \"%TEMP%\\QuivexRun-killed\" echo killed-kept\r\n"
                       "if exist \"%TEMP%\\QuivexRun-foreign\\theirs.txt\" echo foreign-kept\r\n"
                       "type data.txt\r\n"
                       "rmdir /s /q \"%TEMP%\\QuivexRun-foreign\"\r\n";
    first.Entries = {{TQVXSourceKind::File, Path("src/data.txt"), Path("src/data.txt"), {}}};
    first.StubPath = Stub;
    first.OutputPath = Path("first.exe");
    ASSERT_TRUE(WritePackage(first));
    const QStringList before = Leftovers();
    // wine's Z: drive maps the Linux root by default; on Linux the native separators are still
    // '/', so they are replaced by '\'.
    const std::string windowsPath = "Z:" + QDir::toNativeSeparators(second.OutputPath).replace('/', '\\').toStdString();
    const auto r = Run(first.OutputPath, "", {windowsPath});
    // No "killed-kept" means the second package removed the marked folder; "foreign-kept" and
    // "mine" show it left the unmarked folder and the running first package's files.
    EXPECT_EQ(r.Out, "second ran\r\nforeign-kept\r\nmine\r\n") << r.Err;
    EXPECT_EQ(Leftovers(), before);
}

} // namespace
