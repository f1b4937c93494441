/*
 * Writes each run's console output to a log file kept open between Begin and End. Every line ends
 * in CRLF. A write or flush error closes the file, so IsOpen is false until the next Begin.
 */
#include "run/consolelog.h"

QByteArray TQVXConsoleLog::Header(const QString &documentFile) {
    const QByteArray rule("-----------------------------");
    // For example a document "a.bat" gives two blank lines, a rule, "Executing file a.bat", a rule
    // and three blank lines. The name is encoded in the local 8-bit encoding.
    return "\r\n\r\n" + rule + "\r\nExecuting file " + documentFile.toLocal8Bit() + "\r\n" + rule + "\r\n\r\n\r\n";
}

TQVXFailure TQVXConsoleLog::Failure() {
    // The error text is read before close, which may clear it.
    TQVXFailure failure{m_file.errorString().toStdString()};
    m_file.close();
    return failure;
}

TQVXResult<void> TQVXConsoleLog::Begin(const QString &logFile, const QString &documentFile) {
    // Any log still open from an earlier run is closed first.
    End();
    m_file.setFileName(logFile);
    // A failed open leaves the log closed.
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) return TQVXFailure{m_file.errorString().toStdString()};
    const QByteArray header = Header(documentFile);
    if (m_file.write(header) != header.size() || !m_file.flush()) return Failure();
    return {};
}

TQVXResult<void> TQVXConsoleLog::Append(const QByteArray &line) {
    if (!m_file.isOpen()) return TQVXFailure{"The log is not open."};
    // Success only when the line and its two CRLF bytes were all written.
    if (m_file.write(line + "\r\n") == line.size() + 2) return {};
    return Failure();
}

TQVXResult<void> TQVXConsoleLog::Flush() {
    if (!m_file.isOpen()) return TQVXFailure{"The log is not open."};
    if (m_file.flush()) return {};
    return Failure();
}

void TQVXConsoleLog::End() {
    if (m_file.isOpen()) m_file.close();
}
