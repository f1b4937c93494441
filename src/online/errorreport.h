#pragma once
// The technical report of an unhandled error: its text for the user, the report's
// sections about the machine and the program's state, and the error log they are
// appended to. The system lines come from Qt and /proc, the modules from the
// loaded shared objects.

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <exception>

// A line of 78 "-" between the report's sections.
QString ReportSeparator();

struct TQVXErrorInfo {
    QString ClassName;
    QString Message;
    // The thread it was raised in; empty for the main thread.
    QString Thread;
    // The call stack where one was recorded, one frame a line.
    QStringList Stack;
};

// What an exception says about itself; for an object that is not a standard
// exception, its type name alone.
TQVXErrorInfo DescribeError(std::exception_ptr error);

// The message ended by a full stop when it has none, line breaks as CR LF; the
// class name stands in for an empty message.
QString ErrorMessage(const TQVXErrorInfo &error);
// The three warning lines, a blank line and the error's message.
QString ErrorText(const TQVXErrorInfo &error);

// Section 1 and 2: when, which program, and the error's class, message and place.
QString ReportHeader(const TQVXErrorInfo &error, const QString &appTitle, const QString &appFile,
                     const QDateTime &when);
// Section 3, empty without a recorded stack.
QString StackSection(const TQVXErrorInfo &error, const QDateTime &when);
// Section 4: system, processor, memory, display.
QString SystemSection();
// Section 5: every loaded module by load address with its version.
QString ModulesSection();
// Section 6 from the focused control outwards (class name, object name); empty without focus.
QString ControlsSection(const QList<QPair<QString, QString>> &controls);
// Section 7: the editor's text and the script written from the operator list.
QString ScriptSection(const QString &activeFile, const QString &parserData);

// The frames of the calling thread as readable lines, the innermost first.
QStringList CurrentStack(int skip = 0);

// The error log in the user's application-data folder: the program's own folder may be read-only.
QString ErrorLogPath();
// The 78-character time-stamp line that opens each entry.
QString LogEntryHeader(const QDateTime &when);
// Appends one entry; false when the log cannot be written.
bool AppendErrorLog(const QString &text, const QDateTime &when = QDateTime::currentDateTime());
