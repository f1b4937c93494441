// A run without any window: the request built from the options and the
// document, real child processes through a stand-in interpreter, the transcript,
// the running state, the end line from the message table and the signals.

#include "common/settingsfixture.h"

#include "documents/openedfile.h"
#include "documents/runsession.h"
#include "platform/userfolders.h"
#include "settings/commonoptions.h"
#include "settings/languagefile.h"
#include "settings/messages.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>

#include <functional>

namespace {

class RunSessionTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The window makes the run folder before any run; the session never makes it again.
        QDir().mkpath(TempPath(QStringLiteral("run")));
        // Runs the script named in the run line as a shell script, without its carriage returns.
        m_standIn = TempPath(QStringLiteral("interpreter.sh"));
        // eval splits QUIVEX_RUN_LINE back into words, so the quoted script path and each quoted
        // parameter arrive as separate arguments. The script then runs with its own path as $0 and
        // the parameters after it.
        WriteFile(m_standIn, "#!/bin/sh\n"
                             "eval \"set -- $QUIVEX_RUN_LINE\"\n"
                             "script=\"$1\"; shift\n"
                             "exec sh -c \"$(tr -d '\\r' < \"$script\")\" \"$script\" \"$@\"\n");
        // The file is launched as the interpreter program, so its owner needs execute permission.
        QFile::setPermissions(m_standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetInterpreter(m_standIn);
        // The handlers record starts and ends in m_events and warnings in m_warnings, and tests
        // compare these as exact sequences. Ended also reports whether the document is this
        // fixture's.
        QObject::connect(&m_session, &TQVXRunSession::Started, [this](TQVXOpenedFile *) { m_events << "started"; });
        QObject::connect(&m_session, &TQVXRunSession::Warning, [this](const QString &text) { m_warnings << text; });
        QObject::connect(&m_session, &TQVXRunSession::Ended,
                         [this](TQVXOpenedFile *d) { m_events << (d == &m_document ? "ended" : "ended elsewhere"); });
    }
    // Some tests load another language's messages; resetting here keeps that text from reaching
    // the next test.
    void TearDown() override { Messages().Reset(); }

    void SetInterpreter(const QString &setting) {
        TQVXCommonOptions values = m_options.Values();
        values.optInterpreter = setting;
        m_options.SetValues(values);
    }
    // Polls the condition and gives the event loop 20 ms at a time, so process output and finish
    // signals get delivered. After 20 seconds it gives up and returns false.
    static bool WaitFor(const std::function<bool()> &condition) {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 20000) return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        return true;
    }
    // Writes the script as the document's file and runs it to its end.
    QStringList RunToEnd(const QByteArray &script, const QString &parameters = {}) {
        m_document.FileName = TempPath(QStringLiteral("run.bat"));
        m_document.RunParameters = parameters;
        WriteFile(m_document.FileName, script);
        const auto interpreter = m_session.Interpreter();
        EXPECT_TRUE(interpreter) << interpreter.error();
        if (!interpreter) return {};
        // Request builds the launch from the options, the document and its saved path. Start has
        // to mark the document as running immediately.
        const auto started =
            m_session.Start(m_document, m_session.Request(m_document, *interpreter, m_document.FileName));
        EXPECT_TRUE(started) << started.error();
        EXPECT_TRUE(m_document.Running);
        EXPECT_EQ(m_session.RunningDocument(), &m_document);
        // Waits until the session and the document both report idle, then returns the transcript
        // split at line ends, with the end line last.
        EXPECT_TRUE(WaitFor([this] { return !m_session.IsRunning() && !m_document.Running; }));
        return m_document.ConsoleText.Text().split(QLatin1Char('\n'));
    }

    TQVXOptions m_options;
    // m_options is declared above and so exists before the session that receives it. Run files go
    // into the run folder that SetUp creates.
    TQVXRunSession m_session{m_options, TempPath(QStringLiteral("run"))};
    TQVXOpenedFile m_document{nullptr};
    QString m_standIn;
    QStringList m_events;
    QStringList m_warnings;
};

TEST_F(RunSessionTest, TheRequestFollowsTheOptionsAndTheDocument) {
    TQVXCommonOptions values = m_options.Values();
    // The two code pages differ so each row shows which one its request picked: 852 for the shell
    // rows and 1250 for the wine row.
    values.optAnsiCodePage = 1250;
    values.optOemCodePage = 852;
    const QString runFolder = TempPath(QStringLiteral("run"));
    const QString saved = TempPath(QStringLiteral("work/a b.bat"));
    const QString absoluteLog = TempPath(QStringLiteral("logs/all.log"));
    // The test never creates this folder. The wine row expects the WINEPREFIX path back as
    // PreparationFolder.
    const QString winePrefix = TempPath(QStringLiteral("no prefix yet"));
    const QString wine = QStringLiteral("WINEPREFIX=\"%1\" WINEDEBUG=-all wine cmd /c").arg(winePrefix);
    const struct {
        const char *intent;
        QString interpreter;
        QString fileName; // of the document
        QString log;      // the option; empty: no log
        QString expectedRunLine;
        int expectedCodePage;
        QString expectedFolder;
        QString expectedLog;
    } rows[] = {
        {"saved, no log", QStringLiteral("/bin/sh -c"), saved, QString(), QStringLiteral("\"%1\" x \"y z\"").arg(saved),
         852, TempPath(QStringLiteral("work")), QString()},
        {"saved, a relative log beside the script", QStringLiteral("/bin/sh -c"), saved, QStringLiteral("out.log"),
         QStringLiteral("\"%1\" x \"y z\"").arg(saved), 852, TempPath(QStringLiteral("work")),
         TempPath(QStringLiteral("work/out.log"))},
        {"never saved, a relative log in the documents folder", QStringLiteral("/bin/sh -c"), QString(),
         QStringLiteral("sub/out.log"), QStringLiteral("\"%1\" x \"y z\"").arg(runFolder + QStringLiteral("/t.bat")),
         852, runFolder, DocumentsFolder() + QStringLiteral("/sub/out.log")},
        {"an absolute log stays", QStringLiteral("/bin/sh -c"), saved, absoluteLog,
         QStringLiteral("\"%1\" x \"y z\"").arg(saved), 852, TempPath(QStringLiteral("work")), absoluteLog},
        {"wine sees drive Z: and writes ANSI into a pipe", wine, saved, QString(),
         QStringLiteral("\"Z:%1\" x \"y z\"").arg(QString(saved).replace(QLatin1Char('/'), QLatin1Char('\\'))), 1250,
         TempPath(QStringLiteral("work")), QString()},
    };
    for (const auto &row : rows) {
        values.optSaveExecutionOutputToFile = !row.log.isEmpty();
        values.optExecutionOutputFileName = row.log;
        m_options.SetValues(values);
        m_document.FileName = row.fileName;
        m_document.RunParameters = QStringLiteral("x \"y z\"");
        // A document that was never saved runs from t.bat in the run folder, so its run line names
        // that file while DocumentFile stays empty.
        const QString file = row.fileName.isEmpty() ? runFolder + QStringLiteral("/t.bat") : row.fileName;
        const TQVXInterpreter interpreter(row.interpreter);
        const TQVXRunRequest request = m_session.Request(m_document, interpreter, file);
        // CommandLine always uses the path as given, even for wine. The run line in the
        // environment is what the interpreter receives: under wine it is Z: followed by the path
        // with backslashes, so /tmp/x/work/a b.bat becomes "Z:\tmp\x\work\a b.bat" x "y z".
        EXPECT_EQ(request.CommandLine, QStringLiteral("\"%1\" x \"y z\"").arg(file))
            << row.intent << ": the end line names the file as the user knows it";
        EXPECT_EQ(request.CodePage, row.expectedCodePage) << row.intent;
        // A relative log name is resolved against the script's folder when the document has a
        // file, and against DocumentsFolder() when it has none. An absolute name is kept, and a
        // switched-off option gives an empty LogFile.
        EXPECT_EQ(request.LogFile, row.expectedLog) << row.intent;
        EXPECT_EQ(request.DocumentFile, row.fileName) << row.intent;
        // The working folder is the script's folder, or the run folder for a document that was
        // never saved.
        EXPECT_EQ(request.Launch.WorkingFolder, row.expectedFolder) << row.intent;
        EXPECT_TRUE(request.Launch.Environment.contains(QStringLiteral("QUIVEX_RUN_LINE=") + row.expectedRunLine))
            << row.intent;
        // Wine reads in the OEM code page of the options, and sets itself up before its first script.
        EXPECT_EQ(request.Launch.Environment.contains(QStringLiteral("LC_ALL=pl_PL.UTF-8")), interpreter.IsWine())
            << row.intent;
        EXPECT_EQ(request.DropWineNotes, interpreter.IsWine()) << row.intent;
        // Only wine gets a preparation step; for any other interpreter the preparation program
        // stays empty.
        EXPECT_EQ(request.Preparation.Program.isEmpty(), !interpreter.IsWine()) << row.intent;
        if (interpreter.IsWine()) {
            EXPECT_EQ(request.PreparationFolder, winePrefix);
            EXPECT_TRUE(request.Preparation.Environment.contains(QStringLiteral("LC_ALL=pl_PL.UTF-8")));
        }
    }
}

TEST_F(RunSessionTest, TheScriptIsHandedToCmdInTheCodePageItReadsSoItWritesWhatTheEditorShows) {
    const TQVXInterpreter cmd(QStringLiteral("WINEDEBUG=-all wine cmd /c"));
    const TQVXInterpreter other(QStringLiteral("/bin/sh -c"));
    // A line with non-ASCII bytes whose converted form differs from the input, so the tests can
    // see whether conversion took place.
    const std::string ansi = "echo Gr\xFC\xDF"
                             "e\r\n";
    const struct {
        const char *intent;
        const TQVXInterpreter &interpreter;
        std::string text, expected;
    } rows[] = {
        {"ANSI text becomes OEM text for cmd", cmd, ansi,
         "echo Gr\x81\xE1"
         "e\r\n"},
        {"another interpreter reads it as it is", other, ansi, ansi},
        {"plain ASCII stays", cmd, "echo a\r\n", "echo a\r\n"},
        {"a script that sets its code page is taken as it is", cmd, "@chcp 1252 >nul\r\n" + ansi,
         "@chcp 1252 >nul\r\n" + ansi},
    };
    // Only cmd under wine converts the text, and not when the script starts with its own chcp
    // line. Plain ASCII passes through unchanged.
    for (const auto &row : rows)
        EXPECT_EQ(m_session.TextForInterpreter(row.text, row.interpreter), row.expected) << row.intent;

    // A saved file runs itself when it needs no change, otherwise a copy that keeps its name.
    const QString plain = TempPath(QStringLiteral("plain.bat")), umlauts = TempPath(QStringLiteral("umlauts.bat"));
    WriteFile(plain, "echo a\r\n");
    WriteFile(umlauts, QByteArray::fromStdString(ansi));
    // RunFileOf returns the saved path itself when the text needs no conversion for that
    // interpreter.
    EXPECT_EQ(m_session.RunFileOf(plain, cmd).value(), plain);
    EXPECT_EQ(m_session.RunFileOf(umlauts, other).value(), umlauts);
    // Otherwise it writes the converted text into a file under the run folder that keeps the saved
    // file's base name, and returns that path.
    const auto copy = m_session.RunFileOf(umlauts, cmd);
    ASSERT_TRUE(copy) << copy.error();
    EXPECT_TRUE(copy->startsWith(TempPath(QStringLiteral("run/")))) << copy->toStdString();
    EXPECT_TRUE(copy->endsWith(QStringLiteral("/umlauts.bat"))) << copy->toStdString();
    EXPECT_EQ(ReadBytes(*copy), QByteArray("echo Gr\x81\xE1"
                                           "e\r\n"));
    EXPECT_EQ(ReadBytes(umlauts), QByteArray::fromStdString(ansi)) << "the user's file is untouched";
}

TEST_F(RunSessionTest, AScriptThatNamesItsOwnPathRunsFromItsOwnFileUnconverted) {
    const TQVXInterpreter cmd(QStringLiteral("WINEDEBUG=-all wine cmd /c"));
    const struct {
        const char *intent;
        std::string line;
        bool fromOwnFile;
    } rows[] = {
        {"its folder", "copy \"%~dp0data.txt\" out.txt", true},
        {"its full path", "echo %~f0", true},
        {"its name as called", "echo %0", true},
        {"its name alone", "echo %~nx0", true},
        {"modifiers in capitals", "call \"%~DP0sub.bat\"", true},
        {"a search along a variable", "echo %~dp$PATH:0", true},
        {"parameters and a percent sign only", "echo %1 %~dp1 %~n2 %10 50%% done", false},
    };
    // Every row starts with the same non-ASCII line, so a row that is not run from its own file
    // must come back converted.
    for (const auto &row : rows) {
        const QString saved = TempPath(QStringLiteral("own.bat"));
        const QByteArray text = QByteArray::fromStdString("echo Gr\xFC\xDF"
                                                          "e\r\n" +
                                                          row.line + "\r\n");
        WriteFile(saved, text);
        const auto file = m_session.RunFileOf(saved, cmd);
        ASSERT_TRUE(file) << file.error();
        // Any reference to the script's own path in %0 form, with or without ~ modifiers, in
        // capitals or with a $VAR search, keeps the saved file unconverted; a copy would give %0
        // the copy's path.
        if (row.fromOwnFile) {
            EXPECT_EQ(file->toStdString(), saved.toStdString()) << row.intent;
        } else {
            EXPECT_TRUE(file->startsWith(TempPath(QStringLiteral("run/"))))
                << row.intent << ": " << file->toStdString();
            EXPECT_EQ(ReadBytes(*file), QByteArray::fromStdString("echo Gr\x81\xE1"
                                                                  "e\r\n" +
                                                                  row.line + "\r\n"))
                << row.intent;
        }
        EXPECT_EQ(ReadBytes(saved), text) << row.intent << ": the user's file is untouched";
    }
}

TEST_F(RunSessionTest, TheEndLineShowsThePathOnceAndTheExitCodeInDecimal) {
    const struct {
        int code;
        const char *expected;
    } rows[] = {
        {0, "0"},
        {3, "3"},
        {9009, "9009"},
        {65535, "65535"},
        {65536, "65536 (0x00010000)"},
        {-1073741510, "-1073741510 (0xC000013A)"},
    };
    // The command line is inserted once, as given. Codes up to 65535 show in decimal only, while
    // 65536 and the negative row also get eight hex digits, so 65536 becomes 65536 (0x00010000).
    for (const auto &row : rows)
        EXPECT_EQ(TQVXRunSession::EndLine(QStringLiteral("\"/a b/c.bat\" x"), row.code),
                  QStringLiteral("Process \"/a b/c.bat\" x terminated, exit code ") +
                      QString::fromLatin1(row.expected));
}

TEST_F(RunSessionTest, ARunFillsTheTranscriptTakesInputAndEndsWithItsExitCode) {
    bool sent = false;
    QObject::connect(&m_session, &TQVXRunSession::OutputArrived, [this, &sent](TQVXOpenedFile *d) {
        if (!sent && d == &m_document && m_document.ConsoleText.Line(0) == QStringLiteral("Name? ")) {
            m_session.SendLine(QStringLiteral("Bob"));
            sent = true;
        }
    });
    const QStringList out =
        RunToEnd("printf 'Name? '\r\nread name\r\necho \"hello $name, $1\"\r\nexit 3\r\n", QStringLiteral("world"));
    EXPECT_EQ(out,
              QStringList({QStringLiteral("Name? Bob"), QStringLiteral("hello Bob, world"),
                           QStringLiteral("Process \"%1\" world terminated, exit code 3").arg(m_document.FileName)}))
        << "the answer shows after its prompt, as a console shows it";
    // Exactly one start and then one end, both for this document.
    EXPECT_EQ(m_events, QStringList({"started", "ended"}));
    EXPECT_EQ(m_session.RunningDocument(), nullptr);
    EXPECT_TRUE(m_warnings.isEmpty());
}

TEST_F(RunSessionTest, TheInterpreterIsSetUpFirstAndNeitherTheSetUpNorWinesNotesAreOutput) {
    QObject::connect(&m_session, &TQVXRunSession::Preparing,
                     [this](TQVXOpenedFile *, const QString &folder) { m_events << "preparing " + folder; });
    const QString marker = TempPath(QStringLiteral("prepared"));
    m_document.FileName = TempPath(QStringLiteral("run.bat"));
    // The script cats the marker file, so ready appears only if the preparation finished first. It
    // also prints a wine-style note to stderr and a line starting with wine: to stdout.
    WriteFile(m_document.FileName, "cat '" + marker.toLocal8Bit() +
                                       "'\r\nprintf \"wine: created the configuration directory '/p'\\n\" >&2\r\n"
                                       "echo 'wine: hello'\r\nread x\r\necho \"read $x\"\r\n");
    const auto interpreter = m_session.Interpreter();
    ASSERT_TRUE(interpreter);
    TQVXRunRequest request = m_session.Request(m_document, *interpreter, m_document.FileName);
    // The request's preparation becomes a shell command that prints noise and writes the marker;
    // the fields after the arguments stay empty.
    request.Preparation = {QStringLiteral("/bin/sh"),
                           {QStringLiteral("-c"), QStringLiteral("echo set-up noise; echo ready > '%1'").arg(marker)},
                           {},
                           QString()};
    request.PreparationFolder = QStringLiteral("/p");
    // With DropWineNotes set, the expected transcript has neither the set-up noise nor the stderr
    // note but keeps wine: hello, so not every line starting with wine: is dropped.
    request.DropWineNotes = true;
    ASSERT_TRUE(m_session.Start(m_document, request));
    EXPECT_TRUE(m_document.Running) << "the document runs from the set-up on";
    EXPECT_TRUE(m_session.IsPreparing());
    // The typed-ahead line shows first in the transcript and is later consumed by the script's
    // read x.
    m_session.SendLine(QStringLiteral("early")); // typed ahead while it sets up
    ASSERT_TRUE(WaitFor([this] { return !m_document.Running; }));
    EXPECT_EQ(m_document.ConsoleText.Text().split(QLatin1Char('\n')),
              QStringList({"early", "ready", "wine: hello", "read early",
                           QStringLiteral("Process \"%1\" terminated, exit code 0").arg(m_document.FileName)}));
    EXPECT_EQ(m_events, QStringList({"preparing /p", "started", "ended"}));

    // Terminated while it sets up, the script never starts.
    m_events.clear();
    m_document.ConsoleText.Clear();
    request.Preparation.Arguments = QStringList({QStringLiteral("-c"), QStringLiteral("sleep 30")});
    ASSERT_TRUE(m_session.Start(m_document, request));
    // Terminate takes effect at once: the document is idle straight after the call, Started never
    // fires, and the end line reports exit code 1.
    m_session.Terminate();
    EXPECT_FALSE(m_document.Running);
    EXPECT_EQ(m_events, QStringList({"preparing /p", "ended"}));
    EXPECT_TRUE(m_document.ConsoleText.Text().endsWith(QStringLiteral("terminated, exit code 1")));
}

TEST_F(RunSessionTest, TheEndLineComesFromTheLanguageFile) {
    TQVXLanguageFile german;
    ASSERT_TRUE(german.LoadFromFile(QStringLiteral(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng")));
    Messages().Load(german);
    const QStringList out = RunToEnd("exit 10\r\n");
    // The words of the end line come from the loaded messages, with the path and the code filled
    // in.
    EXPECT_EQ(out.last(), QStringLiteral("Prozess \"%1\" beendet, Exitcode 10").arg(m_document.FileName));
}

TEST_F(RunSessionTest, WhatCannotStartSaysWhyAndLeavesTheDocumentIdle) {
    SetInterpreter(QStringLiteral("quivex-no-such-interpreter /c"));
    // Interpreter() fails before anything starts when the configured program cannot be found, and
    // its error names that program.
    const auto missing = m_session.Interpreter();
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("quivex-no-such-interpreter"), std::string::npos) << missing.error();

    TQVXRunRequest request;
    // Start is given a program that does not exist. It returns an error, leaves the document and
    // the session idle, and emits no signal.
    request.Launch = {TempPath(QStringLiteral("no-such-program")), {}, {}, TempPath(QString())};
    const auto started = m_session.Start(m_document, request);
    ASSERT_FALSE(started);
    EXPECT_FALSE(started.error().empty());
    EXPECT_FALSE(m_document.Running);
    EXPECT_FALSE(m_session.IsRunning());
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(RunSessionTest, ALogThatCannotBeWrittenWarnsAndTheRunGoesOn) {
    TQVXCommonOptions values = m_options.Values();
    values.optSaveExecutionOutputToFile = true;
    // The folder does not exist and is not created, so the log cannot be opened.
    values.optExecutionOutputFileName = TempPath(QStringLiteral("no/such/folder/out.log"));
    m_options.SetValues(values);
    const QStringList out = RunToEnd("echo still here\r\n");
    // The transcript still fills, and exactly one warning names the log path.
    EXPECT_EQ(out.first(), QStringLiteral("still here"));
    ASSERT_EQ(m_warnings.size(), 1);
    EXPECT_TRUE(m_warnings[0].contains(values.optExecutionOutputFileName)) << m_warnings[0].toStdString();
}

TEST_F(RunSessionTest, RunFilesAreNewScriptsInTheRunFolderWithTheTextAsGiven) {
    // Two calls with the same text give two different files, both in the run folder and ending in
    // .bat.
    const auto first = m_session.WriteRunFile("echo a\necho b");
    const auto second = m_session.WriteRunFile("echo a\necho b");
    ASSERT_TRUE(first) << first.error();
    ASSERT_TRUE(second) << second.error();
    EXPECT_NE(*first, *second);
    EXPECT_TRUE(first->startsWith(TempPath(QStringLiteral("run/"))));
    EXPECT_TRUE(first->endsWith(QStringLiteral(".bat")));
    // The script runs as it would be saved: its own line ends, no line end added.
    EXPECT_EQ(ReadBytes(*first), QByteArray("echo a\necho b"));
}

} // namespace
