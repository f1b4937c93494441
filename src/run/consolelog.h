#pragma once
// The output log of runs: a header block per run, then every output line as
// the script wrote it. The file stays open for the run, so a script with much
// output does not open and close it for every line.

#include <QByteArray>
#include <QFile>
#include <QString>

class TQVXConsoleLog {
  public:
    // Opens the log for appending (creating it) and writes the header block
    // naming the document's file. False with the reason when it fails.
    bool Begin(const QString &logFile, const QString &documentFile, QString *error);
    // False with the reason when the line could not be written; the log is then closed.
    bool Append(const QByteArray &line, QString *error);
    // Writes what is buffered, so the log holds what ran even when the program ends abruptly.
    bool Flush(QString *error);
    void End();
    bool IsOpen() const { return m_file.isOpen(); }

    static QByteArray Header(const QString &documentFile);

  private:
    QFile m_file;
};
