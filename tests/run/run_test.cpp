// The run layer without a window: splitting a console stream, its code page,
// the interpreter's command lines, the log, and real child processes through
// the launcher.

#include "run/consolecodec.h"
#include "run/consolelog.h"
#include "run/interpreter.h"
#include "run/outputsplitter.h"
#include "run/processlauncher.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

// Polls the condition while handing Qt events their turn in 20 ms slices for up to 10 seconds, so
// queued launcher signals get delivered; it returns the condition's last value, so a late success
// still counts.
bool WaitFor(const std::function<bool()> &condition) {
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// Renders each piece as kind:text with a trailing "|" when complete, joined by spaces. For
// example, "Name? " then "Bob\r\n" gives "new:Name?  same:Name? Bob|", where the double space is
// the prompt's own space plus the separator.
QString Describe(const QList<TQVXOutputPiece> &pieces) {
    QStringList out;
    for (const auto &p : pieces) {
        const char *kind = p.What == TQVXOutputPiece::Clear     ? "clear"
                           : p.What == TQVXOutputPiece::NewLine ? "new"
                                                                : "same";
        out << QStringLiteral("%1:%2%3").arg(QLatin1String(kind), QString::fromLatin1(p.Text),
                                             p.Complete ? QStringLiteral("|") : QString());
    }
    return out.join(QLatin1Char(' '));
}

} // namespace

TEST(OutputSplitter, PiecesFollowTheStreamAcrossChunks) {
    struct Case {
        const char *name;
        std::vector<QByteArray> chunks;
        const char *expected;
    };
    // An unfinished line comes as an incomplete "new" piece, and later text for it comes as a
    // "same" piece holding the whole line so far. A lone "\r" at a chunk's end does not yet end
    // the line, and a form feed yields an empty "clear" piece.
    const Case cases[] = {
        {"whole lines in one chunk", {"one\r\ntwo\r\n"}, "new:one| new:two|"},
        {"a prompt completed by later text", {"Name? ", "Bob\r\n"}, "new:Name?  same:Name? Bob|"},
        {"a line cut in the middle of its end", {"abc\r", "\ndef\r\n"}, "new:abc same:abc| new:def|"},
        {"a form feed clears and starts afresh", {"one\r\n\ftwo\r\n"}, "new:one| clear: new:two|"},
        {"an empty line is a line", {"\r\n\r\nx\r\n"}, "new:| new:| new:x|"},
        {"an open line at the end becomes final", {"tail"}, "new:tail"},
    };
    for (const Case &c : cases) {
        TQVXOutputSplitter splitter;
        QList<TQVXOutputPiece> pieces;
        for (const QByteArray &chunk : c.chunks) {
            // Each Feed fills a fresh list, and the lists are joined in order to show the stream
            // as one sequence.
            QList<TQVXOutputPiece> read; // each read gives its own pieces, as the launcher's reads do
            splitter.Feed(chunk, read);
            pieces += read;
        }
        EXPECT_EQ(Describe(pieces), QString::fromLatin1(c.expected)) << c.name;
    }
    TQVXOutputSplitter splitter;
    QList<TQVXOutputPiece> pieces, end;
    splitter.Feed("tail", pieces);
    // Finish turns the still-open line into a complete "same" piece.
    splitter.Finish(end);
    pieces += end;
    EXPECT_EQ(Describe(pieces), QStringLiteral("new:tail same:tail|")) << "the end of the stream ends the open line";
}

TEST(ConsoleCodec, ConvertsTheConsoleCodePageBothWays) {
    // ToUtf8 decodes bytes of the given code page into UTF-8, and FromText encodes text back into
    // that page.
    TQVXConsoleCodec oem(850);
    EXPECT_EQ(oem.ToUtf8("\x84\x94\x81 ok"), "\xC3\xA4\xC3\xB6\xC3\xBC ok");
    EXPECT_EQ(oem.FromText(QString::fromUtf8("Grüße")), QByteArray("Gr\x81\xE1"
                                                                   "e"));
    TQVXConsoleCodec ansi(1252);
    EXPECT_EQ(ansi.ToUtf8("\xE4"), "\xC3\xA4");
    // A character the page lacks becomes a single "?".
    EXPECT_EQ(ansi.FromText(QString::fromUtf8("\xE2\x86\x92")), QByteArray("?")) << "no such character in 1252";
}

TEST(Interpreter, SettingGivesEnvironmentProgramAndArguments) {
    // Leading NAME=VALUE words become environment, the next word the program, and the rest its
    // arguments.
    const TQVXInterpreter wine(QStringLiteral("WINEDEBUG=-all wine cmd /c"));
    EXPECT_EQ(wine.Program(), QStringLiteral("wine"));
    EXPECT_TRUE(wine.IsWine());
    // For wine, the script path becomes a Z: path in backslash form and is quoted because it has
    // spaces. The whole line travels in QUIVEX_RUN_LINE, which cmd expands from %QUIVEX_RUN_LINE%.
    const TQVXLaunch run = wine.ScriptLaunch(QStringLiteral("/tmp/a b/run me.bat"), QStringLiteral("a \"b c\""),
                                             QStringLiteral("/tmp/a b"));
    EXPECT_EQ(run.Arguments, QStringList({"cmd", "/c", "%QUIVEX_RUN_LINE%"}));
    EXPECT_EQ(run.Environment,
              QStringList({"WINEDEBUG=-all", "QUIVEX_RUN_LINE=\"Z:\\tmp\\a b\\run me.bat\" a \"b c\""}))
        << "the path is quoted, the parameters stay as typed";
    EXPECT_EQ(run.WorkingFolder, QStringLiteral("/tmp/a b"));
    // The interactive launch drops the setting's "/c" and starts cmd alone.
    EXPECT_EQ(wine.InteractiveLaunch(QStringLiteral("/x")).Arguments, QStringList({"cmd"}));

    // A %NAME% in the setting is expanded from the environment, so the variable is set first.
    qputenv("QUIVEX_TEST_SHELL", "/bin/sh");
    const TQVXInterpreter expanded(QStringLiteral("%QUIVEX_TEST_SHELL% -c"));
    EXPECT_EQ(expanded.Program(), QStringLiteral("/bin/sh"));
    EXPECT_FALSE(expanded.IsWine());
    // Locate resolves the program to an existing file and gives an empty string when none is
    // found.
    EXPECT_EQ(expanded.Locate(), QStringLiteral("/bin/sh"));
    EXPECT_TRUE(TQVXInterpreter(QStringLiteral("quivex-no-such-interpreter /c")).Locate().isEmpty());
    EXPECT_TRUE(TQVXInterpreter(QStringLiteral("  ")).IsEmpty());
}

TEST(Interpreter, TerminalSettingWrapsTheProgram) {
    const TQVXLaunch inner{
        QStringLiteral("wine"), {QStringLiteral("cmd")}, {QStringLiteral("A=1")}, QStringLiteral("/w")};
    // The terminal setting's first word is the program and the rest precede the inner program and
    // its arguments; environment and working folder pass through unchanged.
    const TQVXLaunch set = InTerminal(QStringLiteral("my-term --run"), inner);
    EXPECT_EQ(set.Program, QStringLiteral("my-term"));
    EXPECT_EQ(set.Arguments, QStringList({"--run", "wine", "cmd"}));
    EXPECT_EQ(set.Environment, inner.Environment);
    EXPECT_EQ(set.WorkingFolder, QStringLiteral("/w"));
    // With no setting a terminal is chosen automatically, and it gets "-e" before the inner
    // command; which program is chosen depends on the system, so only its presence is checked.
    const TQVXLaunch automatic = InTerminal(QString(), inner);
    EXPECT_FALSE(automatic.Program.isEmpty());
    EXPECT_EQ(automatic.Arguments, QStringList({"-e", "wine", "cmd"}));
}

TEST(OutputSplitter, AnAnsweredLineIsTakenOutAndTheOutputGoesOnBelowIt) {
    TQVXOutputSplitter splitter;
    QList<TQVXOutputPiece> pieces;
    QByteArray open;
    // TakeOpenLine hands out the unfinished line once and then forgets it.
    EXPECT_FALSE(splitter.TakeOpenLine(open)) << "no line is open yet";
    splitter.Feed("Name? ", pieces);
    ASSERT_TRUE(splitter.TakeOpenLine(open));
    EXPECT_EQ(open, QByteArray("Name? "));
    EXPECT_FALSE(splitter.TakeOpenLine(open)) << "taken once";
    pieces.clear();
    // After the open line was taken, the answer's output starts a new line holding only its own
    // text, not "Name? got Bob".
    splitter.Feed("got Bob\r\n", pieces);
    ASSERT_EQ(pieces.size(), 1);
    EXPECT_EQ(pieces[0].What, TQVXOutputPiece::NewLine);
    EXPECT_EQ(pieces[0].Text, QByteArray("got Bob"));
    EXPECT_TRUE(pieces[0].Complete);
}

TEST(Interpreter, WineSetupNotesAreKnownByTheirWholeLine) {
    // As wine 8 writes them while it creates a prefix, measured with an empty WINEPREFIX.
    for (const char *note : {"wine: created the configuration directory '/tmp/x y/pfx'",
                             "wine: failed to open L\"C:\\\\windows\\\\syswow64\\\\rundll32.exe\": c0000135",
                             "wine: configuration in L\"/tmp/x y/pfx\" has been updated.\r"})
        EXPECT_TRUE(TQVXInterpreter::IsWineSetupNote(note)) << note;
    // Only whole lines match: extra text before or after a note, or a fragment of one, is not a
    // setup note.
    for (const char *line : {"wine: hello", "echo wine: created the configuration directory '/x'",
                             "wine: configuration in L\"/x\" has been updated. Really", "created the configuration"})
        EXPECT_FALSE(TQVXInterpreter::IsWineSetupNote(line)) << line;
}

TEST(Interpreter, APrefixIsPreparedOnceAndWithoutAWindowOfWinesOwn) {
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("pfx"));
    // The prefix comes from the WINEPREFIX word of the setting.
    const TQVXInterpreter wine(QStringLiteral("WINEPREFIX=") + prefix + QStringLiteral(" WINEDEBUG=-all wine cmd /c"));
    EXPECT_EQ(wine.WinePrefix(), prefix);
    EXPECT_TRUE(wine.NeedsPreparing()) << "no prefix yet";
    const TQVXLaunch prepare = wine.PreparingLaunch();
    EXPECT_EQ(prepare.Program, QStringLiteral("wine"));
    // Preparing runs cmd /c exit, so wine creates the prefix and the command does nothing.
    EXPECT_EQ(prepare.Arguments, QStringList({"cmd", "/c", "exit"}));
    // An empty DISPLAY keeps wine from opening a window while it creates the prefix.
    EXPECT_TRUE(prepare.Environment.contains(QStringLiteral("DISPLAY=")));
    EXPECT_TRUE(prepare.Environment.contains(QStringLiteral("WINEPREFIX=") + prefix));
    ASSERT_TRUE(QDir().mkpath(prefix));
    // A .update-timestamp reading "disable" marks the prefix as never to be updated, so it needs
    // no preparing.
    QFile stamp(prefix + QStringLiteral("/.update-timestamp"));
    ASSERT_TRUE(stamp.open(QIODevice::WriteOnly));
    stamp.write("disable\n");
    stamp.close();
    EXPECT_FALSE(wine.NeedsPreparing()) << "a prefix that is never to be updated";
    EXPECT_FALSE(TQVXInterpreter(QStringLiteral("/bin/sh -c")).NeedsPreparing());
}

TEST(Interpreter, WinesLocaleGivesTheOemCodePageAndKeepsTheUsersLanguageWherePossible) {
    // The user's locale is kept when it suits the OEM page (de_DE with 850). Otherwise the page
    // picks one: 850 gives en_GB, 437 gives en_US, 866 gives ru_RU. Code page 1252 gives an empty
    // string.
    const struct {
        int oem;
        const char *user, *expected;
    } rows[] = {
        {850, "de_DE.UTF-8", "de_DE.UTF-8"}, {850, "en_US.UTF-8", "en_GB.UTF-8"},
        {850, "C.UTF-8", "en_GB.UTF-8"},     {850, "", "en_GB.UTF-8"},
        {437, "de_DE.UTF-8", "en_US.UTF-8"}, {866, "en_US.UTF-8", "ru_RU.UTF-8"},
        {1252, "de_DE.UTF-8", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(TQVXInterpreter::WineLocale(row.oem, QString::fromLatin1(row.user)),
                  QString::fromLatin1(row.expected))
            << row.oem << " " << row.user;
}

TEST(Interpreter, AnExternalWindowWaitsForAKeyAndKeepsTheExitCode) {
    QTemporaryDir dir;
    // For sh -c the word after the script becomes $0, so the script prints "out x y".
    const TQVXLaunch inner{QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("echo \"out $0\"; exit 4"), QStringLiteral("x y")},
                           {QStringLiteral("A=1")},
                           dir.path()};
    // KeptOpen wraps the command so that, once it ends, a blank line and the prompt are printed,
    // it waits for a key, and it exits with the inner command's code.
    const TQVXLaunch kept = KeptOpen(inner, QStringLiteral("Press a key"));
    QProcess process;
    process.setProgram(kept.Program);
    process.setArguments(kept.Arguments);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString &pair : kept.Environment)
        env.insert(pair.section(QLatin1Char('='), 0, 0), pair.section(QLatin1Char('='), 1));
    process.setProcessEnvironment(env);
    process.start();
    ASSERT_TRUE(process.waitForStarted());
    QByteArray out;
    ASSERT_TRUE(WaitFor([&] {
        out += process.readAllStandardOutput();
        return out.contains("Press a key");
    }));
    EXPECT_EQ(out, QByteArray("out x y\n\nPress a key")) << "the prompt comes after the output";
    // The 300 ms wait must time out, because the wrapper is still waiting for input.
    EXPECT_FALSE(process.waitForFinished(300)) << "it waits for the key";
    process.write("k");
    ASSERT_TRUE(process.waitForFinished(5000));
    EXPECT_EQ(process.exitCode(), 4);
    // The inner environment comes first in the wrapped launch.
    EXPECT_EQ(kept.Environment.first(), QStringLiteral("A=1"));
}

TEST(ConsoleLog, HeaderBlockThenLinesAppendedToWhatIsThere) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Output.log"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("before");
    }
    TQVXConsoleLog log;
    // Begin appends: a CRLF ends the existing text, then a dashed block naming the script follows,
    // then blank lines. Append adds each line with CRLF and leaves its bytes unconverted.
    const auto begun = log.Begin(path, QStringLiteral("/s/run.bat"));
    ASSERT_TRUE(begun) << begun.error();
    ASSERT_TRUE(log.Append("line \x84"));
    ASSERT_TRUE(log.Flush());
    log.End();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("before\r\n\r\n-----------------------------\r\nExecuting file /s/run.bat\r\n"
                                      "-----------------------------\r\n\r\n\r\nline \x84\r\n"));
    // A log in a missing folder is not created; Begin fails with a reason.
    const auto missing = log.Begin(dir.filePath(QStringLiteral("missing/Output.log")), QString());
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
}

// Records the text of each complete piece as a line and the exit code of Finished; m_exit stays -1
// until the process has ended.
class LauncherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        connect();
    }
    void connect() {
        // Only complete pieces are recorded, so a prompt shows up once, joined with the text that
        // completed its line.
        QObject::connect(&m_launcher, &TQVXProcessLauncher::Output, [this](const QList<TQVXOutputPiece> &pieces) {
            for (const auto &p : pieces)
                if (p.Complete) m_lines << QString::fromLatin1(p.Text);
        });
        QObject::connect(&m_launcher, &TQVXProcessLauncher::Finished, [this](int code) { m_exit = code; });
    }
    // Runs the script with /bin/sh in the temporary folder, with QUIVEX_X set, to check
    // environment and working folder.
    TQVXLaunch Shell(const QString &script) const {
        return {QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"), script},
                {QStringLiteral("QUIVEX_X=from env")},
                m_dir.path()};
    }

    QTemporaryDir m_dir;
    TQVXProcessLauncher m_launcher;
    QStringList m_lines;
    int m_exit = -1;
};

TEST_F(LauncherTest, OutputInOrderWithErrorsMixedInInputAndExitCode) {
    const auto started = m_launcher.Start(Shell(QStringLiteral("echo one; echo two >&2; echo \"$QUIVEX_X\"; pwd; "
                                                               "printf 'Name? '; read x; echo \"got $x\"; exit 3")));
    ASSERT_TRUE(started) << started.error();
    // The answer is written right after the start, before the prompt; the shell's read takes it
    // from standard input when it gets there.
    m_launcher.Write("Bob\r\n");
    ASSERT_TRUE(WaitFor([&] { return m_exit >= 0; }));
    // Standard error arrives mixed in order with standard output, and the prompt and the answer
    // share one line.
    EXPECT_EQ(m_lines, QStringList({"one", "two", "from env", m_dir.path(), "Name? got Bob"}));
    EXPECT_EQ(m_exit, 3);
    EXPECT_FALSE(m_launcher.IsRunning());
}

TEST_F(LauncherTest, TerminateEndsTheProcessAndWhatItStarted) {
    const QString pidFile = m_dir.filePath(QStringLiteral("child.pid"));
    // $! is the background sleep's pid, written to a file; wait keeps the shell alive as the
    // sleep's parent.
    ASSERT_TRUE(m_launcher.Start(Shell(QStringLiteral("sleep 300 & echo $! > '%1'; echo started; wait").arg(pidFile))));
    ASSERT_TRUE(WaitFor([&] { return m_lines.contains(QStringLiteral("started")); }));
    QFile f(pidFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const pid_t child = f.readAll().trimmed().toInt();
    ASSERT_GT(child, 0);
    // Terminate ends the shell and emits Finished with code 1 before it returns.
    m_launcher.Terminate();
    EXPECT_EQ(m_exit, 1) << "the end is reported before Terminate returns";
    // Signal 0 only tests whether the pid still exists; the sleep the script started must be gone
    // too.
    EXPECT_TRUE(WaitFor([&] { return ::kill(child, 0) != 0; })) << "the script's own child must not live on";
}

TEST_F(LauncherTest, AProgramThatCannotStartSaysWhy) {
    // A program that cannot be run gives an error and leaves nothing running.
    const auto missing = m_launcher.Start({QStringLiteral("/nonexistent/interpreter"), {}, {}, m_dir.path()});
    EXPECT_FALSE(missing);
    EXPECT_FALSE(missing.error().empty());
    EXPECT_FALSE(m_launcher.IsRunning());
    // A working folder that does not exist also fails the start, even though /bin/sh exists.
    const auto gone = m_launcher.Start({QStringLiteral("/bin/sh"), {}, {}, m_dir.filePath(QStringLiteral("gone"))});
    EXPECT_FALSE(gone) << "a missing working folder";
    EXPECT_FALSE(gone.error().empty());
    m_launcher.Terminate(); // nothing runs: nothing happens
    EXPECT_EQ(m_exit, -1);
}
