/*
 * Replaces a target file whole through a temporary file. The temporary file is made beside the
 * target, filled, optionally forced to disk and then renamed over the target. The constructor
 * fixes the real target and the temporary name, Open creates the file, Write or File() fill it,
 * and then Commit or Cancel ends it; the destructor cancels whatever was left open.
 */
#include "platform/replacefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <cstdio>
#include <unistd.h>
#endif

namespace {

// The file a link names, so that replacing it keeps the link.
QString ResolvedTarget(const QString &target) {
    // The target is followed only when it is a link; when the link's target cannot be read, the
    // link's own path is used.
    const QFileInfo info(target);
    if (!info.isSymLink()) return target;
    const QString resolved = info.symLinkTarget();
    return resolved.isEmpty() ? target : resolved;
}

QString TemporaryTemplate(const QString &target) {
    const QFileInfo info(target);
    // For example "/home/u/a.txt" gives "/home/u/.a.txt.XXXXXX", whose X's QTemporaryFile fills
    // in. Staying in the target's folder keeps the later rename on one file system, where it can
    // happen in one step.
    return info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX");
}

// QFile::flush only hands Qt's buffer to the system; this asks the system to write its own cache
// to the device.
bool ForceToDisk(QFile &file) {
#ifdef Q_OS_WIN
    return ::FlushFileBuffers(reinterpret_cast<HANDLE>(::_get_osfhandle(file.handle()))) != 0;
#else
    return ::fsync(file.handle()) == 0;
#endif
}

// Renames in one step, replacing an existing file; the system's reason on failure.
QString MoveOver(const QString &from, const QString &to) {
#ifdef Q_OS_WIN
    if (::MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(from).utf16()),
                      reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(to).utf16()), MOVEFILE_REPLACE_EXISTING))
        return {};
    return qt_error_string(static_cast<int>(::GetLastError()));
#else
    // On POSIX, rename replaces an existing target in one step, so readers see either the old file
    // or the new one.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) == 0) return {};
    return qt_error_string(errno);
#endif
}

} // namespace

// m_file is built from m_target, so m_target must stay declared before m_file.
TQVXReplacingFile::TQVXReplacingFile(QString target, Durability durability)
    : m_target(ResolvedTarget(target)), m_durability(durability), m_file(TemporaryTemplate(m_target)) {}

TQVXReplacingFile::~TQVXReplacingFile() {
    if (!m_done) Cancel();
}

// Uses the temporary file's last error text as the message.
TQVXFailure TQVXReplacingFile::Failure() const { return {m_file.errorString().toStdString()}; }

TQVXResult<void> TQVXReplacingFile::Open() {
    const QFileInfo info(m_target);
    // A missing target is accepted; the commit will create it.
    if (info.exists() && !info.isFile()) return TQVXFailure{"This is a folder or a device, not a file."};
    if (!m_file.open()) return Failure();
    return {};
}

TQVXResult<void> TQVXReplacingFile::Write(QByteArrayView bytes) {
    // A short write counts as a failure as well.
    if (m_file.write(bytes.data(), bytes.size()) != bytes.size()) return Failure();
    return {};
}

TQVXResult<void> TQVXReplacingFile::Commit() {
    // Qt's buffer must reach the file before it can be forced to disk or renamed.
    if (!m_file.flush()) return Failure();
    if (m_durability == Durability::ForcedToDisk && !ForceToDisk(m_file)) {
        // The system's reason is taken before Cancel, whose close and remove could replace it.
        TQVXFailure failure{qt_error_string().toStdString()};
        Cancel();
        return failure;
    }
    // The generated name is kept for the rename, which runs after the file is closed.
    const QString from = m_file.fileName();
    m_file.close();
    // A temporary file is private to its owner; the new file gets the target's
    // permissions, or those of a new file.
    const QFileInfo target(m_target);
    m_file.setPermissions(target.exists()
                              ? target.permissions()
                              : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                                    QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // On failure the temporary file is removed and the target stays as it was.
    if (const QString reason = MoveOver(from, m_target); !reason.isEmpty()) {
        Cancel();
        return TQVXFailure{reason.toStdString()};
    }
    // The file now lives under the target's name, so the temporary-file object must not remove
    // anything when it is destroyed.
    m_file.setAutoRemove(false);
    m_done = true;
    return {};
}

void TQVXReplacingFile::Cancel() {
    m_file.close();
    // A temporary file that could not be made has no name, and nothing to remove.
    if (!m_file.fileName().isEmpty()) m_file.remove();
    // Marks the file as ended, so the destructor does not cancel a second time.
    m_done = true;
}

TQVXResult<void> ReplaceFileContents(const QString &target, QByteArrayView bytes,
                                     TQVXReplacingFile::Durability durability) {
    TQVXReplacingFile file(target, durability);
    // After a failed Open the destructor still cancels, which removes nothing when no file was
    // made.
    if (auto opened = file.Open(); !opened) return opened;
    if (auto written = file.Write(bytes); !written) {
        file.Cancel();
        return written;
    }
    // Commit cleans up its own failures; after a failed flush the destructor removes the temporary
    // file.
    return file.Commit();
}
