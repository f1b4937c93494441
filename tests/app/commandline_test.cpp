// The window program's command line: what it starts with, and what it refuses
// before any display is needed.
#include "app/commandline.h"
#include "common/apptest.h"

#include <QDir>

#include <vector>

namespace {

// Run starts the window program with no subcommand and returns its exit code, with both streams
// read back from files in m_dir. Path gives the absolute name of a file in m_dir as a QString.
class CommandLine : public AppCommandTest {
  protected:
    // Runs quivex; its exit code, with what it printed on each stream.
    int Run(const std::string &args, std::string &out, std::string &err) {
        const int code = RunQuivex(args + " >out.txt 2>err.txt");
        out = Read(m_dir / "out.txt");
        err = Read(m_dir / "err.txt");
        return code;
    }
    QString Path(const char *name) const { return QDir(QString::fromStdString(m_dir.string())).filePath(name); }
};

} // namespace

TEST_F(CommandLine, ReadsOptionsAndScripts) {
    Write("a.bat", "echo a\r\n");
    Write("b c.cmd", "echo b\r\n");
    Write("-dash.bat", "echo dash\r\n");
    Write("folder/x.bat", "echo x\r\n");
    const QString a = Path("a.bat"), bc = Path("b c.cmd"), dash = Path("-dash.bat");
    // Relative paths are taken from the current folder and come back absolute.
    const QString before = QDir::currentPath();
    // ParseCommandLine resolves relative names against the current folder, so the current folder
    // is moved to m_dir here and moved back at the end of the test.
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.string())));
    struct Case {
        QStringList arguments;
        TQVXStartAction action;
        QStringList scripts;
        const char *errorPart;
    };
    // Options may come before or after scripts, and a name given twice stays twice. --help and
    // --version win over scripts and drop them. -platform consumes its value and --reverse is
    // accepted, and neither becomes a script. After "--" every argument is a file, even one
    // spelled like an option. A failed parse holds no scripts and an error naming the cause.
    const std::vector<Case> cases = {
        {{}, TQVXStartAction::Start, {}, ""},
        {{a, bc}, TQVXStartAction::Start, {a, bc}, ""},
        {{"b c.cmd", a, "./a.bat"}, TQVXStartAction::Start, {bc, a, a}, ""},
        {{a, "--help"}, TQVXStartAction::Help, {}, ""},
        {{"-h"}, TQVXStartAction::Help, {}, ""},
        {{"--version", a}, TQVXStartAction::Version, {}, ""},
        {{"-platform", "offscreen", a, "--reverse"}, TQVXStartAction::Start, {a}, ""},
        {{"--", "-dash.bat", a}, TQVXStartAction::Start, {dash, a}, ""},
        {{"-dash.bat"}, TQVXStartAction::Fail, {}, "unknown option -dash.bat"},
        {{a, "--frobnicate"}, TQVXStartAction::Fail, {}, "--frobnicate"},
        {{"-style"}, TQVXStartAction::Fail, {}, "needs a value"},
        {{a, Path("missing.bat")}, TQVXStartAction::Fail, {}, "missing.bat: no such file"},
        {{Path("folder")}, TQVXStartAction::Fail, {}, "is a folder"},
        {{"--", "--help"}, TQVXStartAction::Fail, {}, "--help: no such file"},
    };
    for (const Case &c : cases) {
        const TQVXCommandLine line = ParseCommandLine(c.arguments);
        const std::string what = c.arguments.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(line.Action, c.action) << what;
        EXPECT_EQ(line.Scripts, c.scripts) << what;
        // contains("") is always true, so for rows that expect no error it is the next check that
        // requires Error to be empty.
        EXPECT_TRUE(line.Error.contains(QLatin1String(c.errorPart))) << what << ": " << line.Error.toStdString();
        EXPECT_EQ(line.Error.isEmpty(), c.action != TQVXStartAction::Fail) << what;
    }
    QDir::setCurrent(before);
}

// --version and --help print to the output and exit 0. Each bad command line exits 2 with nothing
// on the output, and with an error that starts with "quivex: " and points to --help. "a.bat ."
// fails because . is a folder.
TEST_F(CommandLine, HelpAndVersionNeedNoDisplayAndErrorsGoToTheErrorStream) {
    std::string out, err;
    EXPECT_EQ(Run("--version", out, err), 0);
    EXPECT_EQ(out, "quivex " QUIVEX_PROJECT_VERSION "\n");
    EXPECT_EQ(err, "");
    EXPECT_EQ(Run("--help", out, err), 0);
    EXPECT_NE(out.find("Usage: quivex [SCRIPT]..."), std::string::npos) << out;
    EXPECT_EQ(err, "");

    Write("a.bat", "echo a\r\n");
    for (const std::string bad : {"--frobnicate", "a.bat missing.bat", "a.bat ."}) {
        EXPECT_EQ(Run(bad, out, err), 2) << bad;
        EXPECT_EQ(out, "") << bad;
        EXPECT_EQ(err.rfind("quivex: ", 0), 0u) << bad << ": " << err;
        EXPECT_NE(err.find("Try 'quivex --help'."), std::string::npos) << bad;
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir / "config")) << "nothing was started, so no settings were written";
}
