#include "online/crashhandler.h"

#include "common/settingsfixture.h"

#include <QFile>

#include <csignal>
#include <stdexcept>

// Out of line and outside any unnamed namespace, so the stack names them; the
// store after each call keeps it from being a jump that leaves no frame.
volatile int g_after = 0;
[[gnu::noinline]] void FailInsideQuivex(int signal) {
    std::raise(signal);
    g_after = 1;
}
[[gnu::noinline]] void Throw() { throw std::runtime_error("the operator list broke"); }
[[gnu::noinline]] void ThrowThroughNoexcept() noexcept {
    Throw();
    g_after = 1;
}

namespace {

class CrashHandler : public SettingsTest {
  protected:
    // In a folder that does not exist before the handler is installed, as on a first run.
    QString Log() const { return TempPath("data/Quenmark/Quivex/quivex.errors.log"); }
    QString LogText() const {
        QFile f(Log());
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }
};

TEST_F(CrashHandler, AFatalSignalAppendsAReportWithTheCallStackAndEndsTheProgramByThatSignal) {
    // The child is forked from this test, so it writes where the test reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    ASSERT_TRUE(WriteBytes(Log(), "earlier entry\r\n"));
    struct Row {
        int signal;
        const char *name;
    } rows[] = {{SIGSEGV, "SIGSEGV"}, {SIGFPE, "SIGFPE"}, {SIGBUS, "SIGBUS"}};
    for (const Row &row : rows) {
        EXPECT_EXIT(
            {
                InstallCrashHandler(Log());
                FailInsideQuivex(row.signal);
            },
            testing::KilledBySignal(row.signal), "")
            << row.name;
        ASSERT_TRUE(TakeCrashNotice(Log())) << row.name;
        EXPECT_FALSE(TakeCrashNotice(Log())) << row.name << ": the notice is offered once";
    }
    const QString log = LogText();
    EXPECT_TRUE(log.startsWith("earlier entry\r\n=== "));
    for (const Row &row : rows) {
        const int at = log.indexOf(QStringLiteral("Quivex ended unexpectedly: ") + row.name);
        ASSERT_GE(at, 0) << row.name;
        const QString entry = log.mid(at, log.indexOf(QString(78, '-'), at) - at);
        EXPECT_TRUE(entry.contains("Call stack:")) << row.name;
        EXPECT_TRUE(entry.contains("FailInsideQuivex")) << entry.toStdString();
    }
}

TEST_F(CrashHandler, TerminateReportsTheExceptionOnceAndAborts) {
    // The child is forked from this test, so it writes where the test reads.
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            InstallCrashHandler(Log());
            ThrowThroughNoexcept();
        },
        testing::KilledBySignal(SIGABRT), "");
    EXPECT_TRUE(TakeCrashNotice(Log()));
    const QString log = LogText();
    EXPECT_EQ(log.count("Quivex ended unexpectedly"), 1) << log.toStdString();
    EXPECT_TRUE(
        log.contains("Quivex ended unexpectedly: std::terminate\r\nException message: the operator list broke\r\n"
                     "Call stack:\r\n"))
        << log.toStdString();
    EXPECT_TRUE(log.contains("ThrowThroughNoexcept")) << log.toStdString();
}

TEST_F(CrashHandler, NoNoticeWithoutACrash) { EXPECT_FALSE(TakeCrashNotice(Log())); }

} // namespace
