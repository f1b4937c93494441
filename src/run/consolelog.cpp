#include "run/consolelog.h"

QByteArray TQVXConsoleLog::Header(const QString &documentFile) {
    const QByteArray rule("-----------------------------");
    return "\r\n\r\n" + rule + "\r\nExecuting file " + documentFile.toLocal8Bit() + "\r\n" + rule + "\r\n\r\n\r\n";
}

bool TQVXConsoleLog::Begin(const QString &logFile, const QString &documentFile, QString *error) {
    End();
    m_file.setFileName(logFile);
    if (!m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (error) *error = m_file.errorString();
        return false;
    }
    const QByteArray header = Header(documentFile);
    if (m_file.write(header) != header.size() || !m_file.flush()) {
        if (error) *error = m_file.errorString();
        m_file.close();
        return false;
    }
    return true;
}

bool TQVXConsoleLog::Append(const QByteArray &line, QString *error) {
    if (!m_file.isOpen()) return false;
    if (m_file.write(line + "\r\n") == line.size() + 2) return true;
    if (error) *error = m_file.errorString();
    m_file.close();
    return false;
}

bool TQVXConsoleLog::Flush(QString *error) {
    if (!m_file.isOpen()) return false;
    if (m_file.flush()) return true;
    if (error) *error = m_file.errorString();
    m_file.close();
    return false;
}

void TQVXConsoleLog::End() {
    if (m_file.isOpen()) m_file.close();
}
