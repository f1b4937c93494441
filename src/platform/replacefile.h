#pragma once
// Replacing a file whole: the new contents grow in a temporary file beside the
// target, which takes the target's place in one step once it is complete, so a
// failed or cancelled write leaves the old file as it was.

#include "platform/result.h"

#include <QByteArrayView>
#include <QString>
#include <QTemporaryFile>

class TQVXReplacingFile {
  public:
    // ForcedToDisk makes the contents survive a crash right after Commit; a file
    // that can be made again quickly (a package of 200 MB) skips that cost.
    enum class Durability { ForcedToDisk, Buffered };

    explicit TQVXReplacingFile(QString target, Durability durability = Durability::ForcedToDisk);
    // A file neither committed nor cancelled is cancelled.
    ~TQVXReplacingFile();
    TQVXReplacingFile(const TQVXReplacingFile &) = delete;
    TQVXReplacingFile &operator=(const TQVXReplacingFile &) = delete;

    // Creates the temporary file. A target that exists and is not a file (a
    // folder, a device) is refused.
    TQVXResult<void> Open();
    TQVXResult<void> Write(QByteArrayView bytes);
    // The open temporary file, for writers that stream into it themselves.
    QFile &File() { return m_file; }
    // Puts the new file in the target's place with the target's permissions (a
    // new target gets those of a new file); a link is followed, so the file it
    // names is replaced and the link stays.
    TQVXResult<void> Commit();
    // Removes the temporary file; the target stays as it was.
    void Cancel();

  private:
    TQVXFailure Failure() const;

    QString m_target;
    Durability m_durability;
    QTemporaryFile m_file;
    bool m_done = false;
};

// The target's contents replaced whole by bytes.
TQVXResult<void>
ReplaceFileContents(const QString &target, QByteArrayView bytes,
                    TQVXReplacingFile::Durability durability = TQVXReplacingFile::Durability::ForcedToDisk);
