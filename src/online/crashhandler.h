#pragma once
// The last word of a crashing Quivex: a fatal signal or std::terminate appends
// a report with the call stack to the error log and leaves a notice, so the
// next start can offer the log to the user.

#include <QString>

// Installs the handlers for the signals that end a program by a fault
// (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) and for std::terminate, writing to
// logPath. Afterwards the program ends as it would have without them.
void InstallCrashHandler(const QString &logPath);

// The file whose presence says that the last run ended by a crash.
QString CrashNoticePath(const QString &logPath);
// True when the last run crashed; the notice is removed, so it is offered once.
bool TakeCrashNotice(const QString &logPath);
