#pragma once
// The output log of runs: a header block per run, then every output line as
// the script wrote it. The file stays open for the run, so a script with much
// output does not open and close it for every line.

#include "platform/result.h"

#include <QByteArray>
#include <QFile>
#include <QString>

class TQVXConsoleLog {
  public:
    // Opens the log for appending (creating it) and writes the header block
    // naming the document's file. Fails with the reason.
    TQVXResult<void> Begin(const QString &logFile, const QString &documentFile);
    // Fails with the reason when the line could not be written; the log is then closed.
    TQVXResult<void> Append(const QByteArray &line);
    // Writes what is buffered, so the log holds what ran even when the program ends abruptly.
    TQVXResult<void> Flush();
    void End();
    bool IsOpen() const { return m_file.isOpen(); }

    static QByteArray Header(const QString &documentFile);

  private:
    // The reason of the last failure; the log is closed.
    TQVXFailure Failure();

    QFile m_file;
};
