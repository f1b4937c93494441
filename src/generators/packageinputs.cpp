/*
 * Reads and measures what a package build takes in besides the walked files. On Unix,
 * ReadSmallFile and OpenOrdinaryFile open with O_NONBLOCK first and then judge the file's kind on
 * the opened descriptor through fstat, so the file checked is the file read. IsSameFile compares
 * device and inode on Unix and canonical paths elsewhere, and CheckOutputIsNoInput applies it to
 * each input. ProgramImageLength walks PE headers through Le.
 */
#include "generators/packageinputs.h"

#include "settings/messages.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// Each argument fills the lowest remaining placeholder through QString::arg; once no '%' is left
// the rest are dropped, so a message may get more arguments than it uses.
TQVXFailure Failure(TQVXMsg message, const QString &a1 = {}, const QString &a2 = {}) {
    QString text = Msg(message);
    for (const QString &arg : {a1, a2})
        if (text.contains(QLatin1Char('%'))) text = text.arg(arg);
    return TQVXFailure{text.toStdString()};
}

// The little-endian value of size bytes at at, unchecked: bytes 0x34 0x12 with size 2 give 0x1234.
// Each caller here checks the range first.
quint32 Le(const QByteArray &b, qint64 at, int size) {
    quint32 v = 0;
    for (int i = size - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(b[at + i]);
    return v;
}

} // namespace

TQVXResult<QByteArray> ReadSmallFile(const QString &path, qint64 mostBytes) {
    const QString shown = QDir::toNativeSeparators(path);
#ifdef Q_OS_UNIX
    // Opened without waiting, so a pipe with no writer cannot hold the build; its kind is judged on what was opened.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        return TQVXFailure{Msg(TQVXMsg::Msg_CannotReadSource).arg(shown).toStdString() + " (" + why.toStdString() +
                           ")"};
    }
    struct stat st {};
    // st starts zeroed, so a failed fstat reports "not a regular file"; a folder gets the plain
    // cannot-read message instead.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return S_ISDIR(st.st_mode) ? Failure(TQVXMsg::Msg_CannotReadSource, shown)
                                   : Failure(TQVXMsg::Msg_NotARegularFile, shown);
    }
    if (st.st_size > mostBytes) {
        ::close(fd);
        // The limit is shown in MiB: 67108864 >> 20 gives 64.
        return Failure(TQVXMsg::Msg_TooLargeToRead, shown, QString::number(mostBytes >> 20));
    }
    QByteArray bytes(static_cast<qsizetype>(st.st_size), Qt::Uninitialized);
    qint64 done = 0;
    // A file that grows while it is read gets only the size it had, a shrinking one ends early.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, static_cast<size_t>(bytes.size() - done));
        // An interrupted read is retried; end of file or any other error stops with what was read
        // so far.
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(done);
    return bytes;
#else
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) return Failure(TQVXMsg::Msg_NotARegularFile, shown);
    if (info.size() > mostBytes) return Failure(TQVXMsg::Msg_TooLargeToRead, shown, QString::number(mostBytes >> 20));
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) return Failure(TQVXMsg::Msg_CannotReadSource, shown);
    return file.read(mostBytes);
#endif
}

bool OpenOrdinaryFile(QFile &file, const QString &path) {
#ifdef Q_OS_UNIX
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    // Once QFile holds fd with AutoCloseHandle it closes it; on every failure it is closed here.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !file.open(fd, QIODevice::ReadOnly, QFile::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
#else
    file.setFileName(path);
    return QFileInfo(path).isFile() && file.open(QIODevice::ReadOnly);
#endif
}

bool IsSameFile(const QString &a, const QString &b) {
    if (a.isEmpty() || b.isEmpty()) return false;
#ifdef Q_OS_UNIX
    struct stat sa {
    }, sb{};
    // stat follows links, so a link and its target compare equal; a name that does not exist gives
    // false.
    return ::stat(QFile::encodeName(a).constData(), &sa) == 0 && ::stat(QFile::encodeName(b).constData(), &sb) == 0 &&
           sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
#else
    // canonicalFilePath is empty for a missing file, which then matches nothing; the comparison
    // ignores case.
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0;
#endif
}

TQVXResult<void> CheckOutputIsNoInput(const QString &output, const QStringList &inputs) {
    for (const QString &input : inputs)
        if (IsSameFile(output, input))
            return Failure(TQVXMsg::Msg_OutputIsInput, QDir::toNativeSeparators(output),
                           QDir::toNativeSeparators(input));
    return {};
}

// The PE offset sits at 0x3c; the COFF header gives section count, symbol table offset, symbol
// count and optional header size; 40-byte section entries follow. end starts at the table's end: a
// table at 0x178 with 3 sections gives 0x1F0, and 0x200 raw bytes at 0x400 raise it to 0x600.
qint64 ProgramImageLength(const QByteArray &b) {
    if (b.size() < 0x40 || !b.startsWith("MZ")) return -1;
    const qint64 pe = Le(b, 0x3c, 4);
    if (pe + 24 > b.size() || b.mid(pe, 4) != QByteArray("PE\0\0", 4)) return -1;
    const qint64 sections = Le(b, pe + 6, 2), symbols = Le(b, pe + 12, 4), symbolCount = Le(b, pe + 16, 4);
    const qint64 optionalSize = Le(b, pe + 20, 2);
    const qint64 table = pe + 24 + optionalSize;
    if (table + sections * 40 > b.size()) return -1;
    qint64 end = table + sections * 40;
    for (qint64 i = 0; i < sections; ++i) {
        const qint64 rawSize = Le(b, table + i * 40 + 16, 4), rawAt = Le(b, table + i * 40 + 20, 4);
        if (rawSize > 0) end = std::max(end, rawAt + rawSize);
    }
    // An unstripped program keeps its symbols and their string table after the sections.
    if (symbols > 0) {
        // Symbols are 18 bytes each and the string table's first 4 bytes hold its length,
        // themselves included: 10 symbols at 0x1000 put it at 0x10B4, and a length of 0x20 ends
        // the image at 0x10D4.
        const qint64 strings = symbols + symbolCount * 18;
        if (strings + 4 > b.size()) return -1;
        end = std::max(end, strings + static_cast<qint64>(Le(b, strings, 4)));
    }
    return end;
}
