#include "online/crashhandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <string>
#include <typeinfo>

namespace {

// Paths are kept as plain bytes: a signal handler may not allocate.
char g_logPath[4096];
char g_noticePath[4096];
std::terminate_handler g_previousTerminate = nullptr;
volatile std::sig_atomic_t g_reporting = 0;

constexpr int FatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

void Write(int fd, const char *text) {
    std::size_t left = std::strlen(text);
    while (left > 0) {
        const ssize_t n = ::write(fd, text, left);
        if (n <= 0) return;
        text += n;
        left -= static_cast<std::size_t>(n);
    }
}

// Digits of a number without the C library's formatting, which is not safe in a signal handler.
void WriteNumber(int fd, long value, int width) {
    char digits[24];
    int i = sizeof digits - 1;
    digits[i] = '\0';
    do {
        digits[--i] = static_cast<char>('0' + value % 10);
        value /= 10;
    } while ((value > 0 || sizeof digits - 1 - i < static_cast<std::size_t>(width)) && i > 0);
    Write(fd, digits + i);
}

// "=== 2026-12-13 17:21:38 UTC " padded with "=" to 78 characters, from the clock alone.
void WriteHeader(int fd) {
    const long long now = static_cast<long long>(std::time(nullptr));
    long long days = now / 86400;
    const long seconds = static_cast<long>(now % 86400);
    // Days since 1970 to a civil date (the proleptic Gregorian calendar).
    days += 719468;
    const long long era = days / 146097;
    const long long doe = days - era * 146097;
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const long day = static_cast<long>(doy - (153 * mp + 2) / 5 + 1);
    const long month = static_cast<long>(mp < 10 ? mp + 3 : mp - 9);
    const long year = static_cast<long>(yoe + era * 400 + (month <= 2));
    Write(fd, "=== ");
    WriteNumber(fd, year, 4);
    Write(fd, "-");
    WriteNumber(fd, month, 2);
    Write(fd, "-");
    WriteNumber(fd, day, 2);
    Write(fd, " ");
    WriteNumber(fd, seconds / 3600, 2);
    Write(fd, ":");
    WriteNumber(fd, seconds / 60 % 60, 2);
    Write(fd, ":");
    WriteNumber(fd, seconds % 60, 2);
    Write(fd, " UTC ");
    Write(fd, "=========================================================\r\n");
}

const char *SignalName(int signal) {
    switch (signal) {
    case SIGSEGV:
        return "SIGSEGV (invalid memory access)";
    case SIGBUS:
        return "SIGBUS (bus error)";
    case SIGFPE:
        return "SIGFPE (arithmetic error)";
    case SIGILL:
        return "SIGILL (illegal instruction)";
    case SIGABRT:
        return "SIGABRT (abort)";
    default:
        return "fatal signal";
    }
}

// Appends the report and leaves the notice; what explains the end comes in `what` and `detail`.
void WriteCrashReport(const char *what, const char *detail) {
    const int fd = ::open(g_logPath, O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd >= 0) {
        WriteHeader(fd);
        Write(fd, "Quivex ended unexpectedly: ");
        Write(fd, what);
        if (detail && *detail) {
            Write(fd, "\r\nException message: ");
            Write(fd, detail);
        }
        Write(fd, "\r\nCall stack:\r\n");
        void *frames[128];
        const int count = backtrace(frames, 128);
        backtrace_symbols_fd(frames, count, fd);
        Write(fd, "------------------------------------------------------------------------------\r\n");
        ::close(fd);
    }
    const int notice = ::open(g_noticePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (notice >= 0) ::close(notice);
}

void OnFatalSignal(int signal) {
    if (!g_reporting) {
        g_reporting = 1;
        WriteCrashReport(SignalName(signal), nullptr);
    }
    // The program ends by the same signal, as it would have without this handler.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void OnTerminate() {
    if (!g_reporting) {
        g_reporting = 1;
        std::string detail;
        if (const std::exception_ptr error = std::current_exception()) {
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                detail = e.what();
            } catch (...) {
                const std::type_info *type = abi::__cxa_current_exception_type();
                detail = type ? type->name() : "unknown";
            }
        }
        WriteCrashReport("std::terminate", detail.c_str());
    }
    // The abort that follows is this crash, not a second one.
    std::signal(SIGABRT, SIG_DFL);
    if (g_previousTerminate) g_previousTerminate();
    std::abort();
}

void CopyPath(char (&target)[4096], const QString &path) {
    const QByteArray bytes = QFile::encodeName(path);
    const std::size_t n = std::min<std::size_t>(static_cast<std::size_t>(bytes.size()), sizeof target - 1);
    std::memcpy(target, bytes.constData(), n);
    target[n] = '\0';
}

} // namespace

QString CrashNoticePath(const QString &logPath) { return logPath + QStringLiteral(".crashed"); }

void InstallCrashHandler(const QString &logPath) {
    // The folder is made now: a crashing program cannot make it.
    QDir().mkpath(QFileInfo(logPath).absolutePath());
    CopyPath(g_logPath, logPath);
    CopyPath(g_noticePath, CrashNoticePath(logPath));
    // The first backtrace loads the unwinder, which allocates; that must not happen in the handler.
    void *frames[4];
    backtrace(frames, 4);
    // A stack overflow leaves no stack to report it on; the handler gets one of its own.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof alternateStack;
    sigaltstack(&stack, nullptr);
    for (int signal : FatalSignals) {
        struct sigaction action {};
        action.sa_handler = OnFatalSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND | SA_ONSTACK;
        sigaction(signal, &action, nullptr);
    }
    g_previousTerminate = std::set_terminate(OnTerminate);
}

bool TakeCrashNotice(const QString &logPath) { return QFile::remove(CrashNoticePath(logPath)); }
