// A run without any window: the request built from the options and the
// document, real child processes through a stand-in interpreter, the transcript,
// the running state, the end line from the message table and the signals.

#include "common/settingsfixture.h"

#include "documents/openedfile.h"
#include "documents/runsession.h"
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
        WriteFile(m_standIn, "#!/bin/sh\n"
                             "eval \"set -- $QUIVEX_RUN_LINE\"\n"
                             "script=\"$1\"; shift\n"
                             "exec sh -c \"$(tr -d '\\r' < \"$script\")\" \"$script\" \"$@\"\n");
        QFile::setPermissions(m_standIn, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        SetInterpreter(m_standIn);
        QObject::connect(&m_session, &TQVXRunSession::Started, [this](TQVXOpenedFile *) { m_events << "started"; });
        QObject::connect(&m_session, &TQVXRunSession::Warning, [this](const QString &text) { m_warnings << text; });
        QObject::connect(&m_session, &TQVXRunSession::Ended,
                         [this](TQVXOpenedFile *d) { m_events << (d == &m_document ? "ended" : "ended elsewhere"); });
    }
    void TearDown() override { Messages().Reset(); }

    void SetInterpreter(const QString &setting) {
        TQVXCommonOptions values = m_options.Values();
        values.optInterpreter = setting;
        m_options.SetValues(values);
    }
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
        const auto started =
            m_session.Start(m_document, m_session.Request(m_document, *interpreter, m_document.FileName));
        EXPECT_TRUE(started) << started.error();
        EXPECT_TRUE(m_document.Running);
        EXPECT_EQ(m_session.RunningDocument(), &m_document);
        EXPECT_TRUE(WaitFor([this] { return !m_session.IsRunning() && !m_document.Running; }));
        return m_document.ConsoleText.Text().split(QLatin1Char('\n'));
    }

    TQVXOptions m_options;
    TQVXRunSession m_session{m_options, TempPath(QStringLiteral("run"))};
    TQVXOpenedFile m_document{nullptr};
    QString m_standIn;
    QStringList m_events;
    QStringList m_warnings;
};

TEST_F(RunSessionTest, TheRequestFollowsTheOptionsAndTheDocument) {
    TQVXCommonOptions values = m_options.Values();
    values.optAnsiCodePage = 1250;
    values.optOemCodePage = 852;
    values.optExecutionOutputFileName = QStringLiteral("out.log");
    const QString runFolder = TempPath(QStringLiteral("run"));
    const QString saved = TempPath(QStringLiteral("work/a b.bat"));
    const struct {
        const char *intent;
        const char *interpreter;
        QString fileName; // of the document
        bool log;
        QString expectedLine;
        int expectedCodePage;
        QString expectedFolder;
    } rows[] = {
        {"saved, no log", "/bin/sh -c", saved, false, QStringLiteral("\"%1\" x \"y z\"").arg(saved), 852,
         TempPath(QStringLiteral("work"))},
        {"never saved, log on", "/bin/sh -c", QString(), true,
         QStringLiteral("\"%1\" x \"y z\"").arg(runFolder + QStringLiteral("/t.bat")), 852, runFolder},
        {"wine sees drive Z: and writes ANSI into a pipe", "WINEDEBUG=-all wine cmd /c", saved, false,
         QStringLiteral("\"Z:%1\" x \"y z\"").arg(QString(saved).replace(QLatin1Char('/'), QLatin1Char('\\'))), 1250,
         TempPath(QStringLiteral("work"))},
    };
    for (const auto &row : rows) {
        values.optSaveExecutionOutputToFile = row.log;
        m_options.SetValues(values);
        m_document.FileName = row.fileName;
        m_document.RunParameters = QStringLiteral("x \"y z\"");
        const QString file = row.fileName.isEmpty() ? runFolder + QStringLiteral("/t.bat") : row.fileName;
        const TQVXRunRequest request =
            m_session.Request(m_document, TQVXInterpreter(QString::fromLatin1(row.interpreter)), file);
        EXPECT_EQ(request.CommandLine, row.expectedLine) << row.intent;
        EXPECT_EQ(request.CodePage, row.expectedCodePage) << row.intent;
        EXPECT_EQ(request.LogFile, row.log ? QStringLiteral("out.log") : QString()) << row.intent;
        EXPECT_EQ(request.DocumentFile, row.fileName) << row.intent;
        EXPECT_EQ(request.Launch.WorkingFolder, row.expectedFolder) << row.intent;
        EXPECT_TRUE(request.Launch.Environment.contains(QStringLiteral("QUIVEX_RUN_LINE=") + row.expectedLine))
            << row.intent;
    }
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
    EXPECT_EQ(
        out, QStringList(
                 {QStringLiteral("Name? hello Bob, world"),
                  QStringLiteral("Process \"\"%1\" world\" terminated, ExitCode: 00000003").arg(m_document.FileName)}));
    EXPECT_EQ(m_events, QStringList({"started", "ended"}));
    EXPECT_EQ(m_session.RunningDocument(), nullptr);
    EXPECT_TRUE(m_warnings.isEmpty());
}

TEST_F(RunSessionTest, TheEndLineComesFromTheLanguageFile) {
    TQVXLanguageFile german;
    ASSERT_TRUE(german.LoadFromFile(QStringLiteral(QUIVEX_SOURCE_DATA "/Language/Quivex.german.lng")));
    Messages().Load(german);
    const QStringList out = RunToEnd("exit 10\r\n");
    EXPECT_EQ(out.last(), QStringLiteral("Prozess \"\"%1\" \" beendet, ExitCode: 0000000A").arg(m_document.FileName));
}

TEST_F(RunSessionTest, WhatCannotStartSaysWhyAndLeavesTheDocumentIdle) {
    SetInterpreter(QStringLiteral("quivex-no-such-interpreter /c"));
    const auto missing = m_session.Interpreter();
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("quivex-no-such-interpreter"), std::string::npos) << missing.error();

    TQVXRunRequest request;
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
    values.optExecutionOutputFileName = TempPath(QStringLiteral("no/such/folder/out.log"));
    m_options.SetValues(values);
    const QStringList out = RunToEnd("echo still here\r\n");
    EXPECT_EQ(out.first(), QStringLiteral("still here"));
    ASSERT_EQ(m_warnings.size(), 1);
    EXPECT_TRUE(m_warnings[0].contains(values.optExecutionOutputFileName)) << m_warnings[0].toStdString();
}

TEST_F(RunSessionTest, RunFilesAreNewScriptsInTheRunFolderWithTheTextAsGiven) {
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
