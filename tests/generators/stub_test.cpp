// Compiled packages run under wine: the script sees its files and arguments and
// its exit code comes back; protections and passwords work; crafted packages are
// refused without writing anything.

#include "generators/packageformat.h"
#include "generators/packagewriter.h"

#include "common/files.h"
#include "common/scripttest.h"

#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString Stub = QStringLiteral(QUIVEX_APP_DIR "/BatStub.sfx");

constexpr int ExitDamaged = 242;
constexpr int ExitWrongPassword = 243;

class StubTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!scripttest::WineAvailable()) GTEST_SKIP() << "wine is not installed";
        ASSERT_TRUE(m_dir.isValid());
        const char *prefix = std::getenv("WINEPREFIX");
        m_prefix = prefix ? QString::fromLocal8Bit(prefix) : QDir::home().filePath(".wine");
    }

    QString Path(const QString &name) const { return m_dir.filePath(name); }

    // Every file and folder that a package could have left in the wine drive:
    // the extraction folders in the temporary folders, and anything called "x".
    QStringList Leftovers() const {
        QStringList found;
        QDirIterator it(m_prefix + "/drive_c", QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = it.fileName();
            if (name == "x" || (name.startsWith("Quivex") && path.contains("/Temp/"))) found << path;
        }
        return found;
    }

    scripttest::RunResult Run(const QString &exe, const std::string &input) const {
        const std::string in = Path("stdin.txt").toStdString();
        scripttest::WriteFile(in, input);
        const std::string out = Path("stdout.txt").toStdString(), err = Path("stderr.txt").toStdString();
        const std::string cmd = "cd '" + m_dir.path().toStdString() + "' && WINEDEBUG=-all timeout 120 wine '" +
                                exe.toStdString() + "' a \"b c\" <'" + in + "' >'" + out + "' 2>'" + err + "'";
        const int status = std::system(cmd.c_str());
        scripttest::RunResult r;
        r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        r.Out = scripttest::ReadFile(out);
        r.Err = scripttest::ReadFile(err);
        return r;
    }

    QTemporaryDir m_dir;
    QString m_prefix;
};

TEST_F(StubTest, ACompiledScriptSeesItsFilesAndArgumentsAndReturnsItsExitCode) {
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
    const std::string script = "@echo off\r\n"
                               "echo args=[%1][%2] all=[%*]\r\n"
                               "type data.txt\r\n"
                               "type d\\a.txt\r\n"
                               "type d\\sub\\b.txt\r\n"
                               "if exist d\\sub\\empty\\ echo empty-folder\r\n"
                               "type m\\keep.ini\r\n"
                               "if exist m\\skip.txt echo mask-ignored\r\n"
                               "exit /b 7\r\n";
    const std::string expected = "args=[a][\"b c\"] all=[a \"b c\"]\r\nsome data\r\nalpha\r\nbeta\r\nempty-folder\r\n"
                                 "kept\r\n";
    const QStringList before = Leftovers();
    struct Case {
        const char *intent;
        bool protect;
        QString password;
        std::string input;
    };
    const Case cases[] = {
        {"plain", false, {}, ""},
        {"scrambled", true, {}, ""},
        {"password on standard input", false, "s3cret", "s3cret\r\n"},
        {"scrambled with a password", true, "s3cret", "s3cret\n"},
    };
    for (const Case &c : cases) {
        TQVXCompileSettings s;
        s.ScriptName = "run it.bat";
        s.ScriptText = script;
        s.Entries = entries.Items();
        s.Protect = c.protect;
        s.Password = c.password;
        s.StubPath = Stub;
        s.OutputPath = Path("out.exe");
        const auto written = WritePackage(s);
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
    EXPECT_EQ(quiet.Out, "invisible a\r\n") << quiet.Err;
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
    const auto wrong = Run(s.OutputPath, "guess\n");
    EXPECT_EQ(wrong.Out, "");
    EXPECT_NE(wrong.Err.find("Wrong password"), std::string::npos) << wrong.Err;
    EXPECT_EQ(wrong.Code, ExitWrongPassword);
    EXPECT_EQ(Leftovers(), before);
}

TEST_F(StubTest, CraftedPackagesAreRefusedAndWriteNothing) {
    const std::string stub = ReadBytes(Stub).toStdString();
    const auto le32 = [](std::size_t v) {
        return std::string{static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16),
                           static_cast<char>(v >> 24)};
    };
    const auto craft = [&](const std::string &name) {
        package::Manifest m;
        m.Files = {name, "run.bat"};
        const std::string launcher = package::LauncherText("run.bat");
        m.MainBatCrc = package::Crc32(launcher.data(), launcher.size());
        const std::string manifest = package::WriteManifest(m);
        const std::string script = "@echo off\r\necho ran\r\n";
        return stub + le32(launcher.size()) + launcher + le32(manifest.size()) + manifest + le32(2) + "x!" +
               le32(script.size()) + script;
    };
    const std::string whole = craft("x");
    const std::pair<const char *, std::string> cases[] = {
        {"a parent folder", craft("..\\x")},
        {"a drive", craft("C:\\x")},
        {"an absolute name", craft("\\x")},
        {"a truncated record", whole.substr(0, whole.size() - 1)},
    };
    const QStringList before = Leftovers();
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

} // namespace
