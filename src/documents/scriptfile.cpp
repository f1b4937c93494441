/*
 * Reads and writes script bytes, turning line ends into CR LF only when CrLf is asked for. Both
 * reading and writing refuse a path that exists but is not a regular file. Writing also refuses a
 * read-only target, then hands the bytes to ReplaceFileContents. MakeBackupCopy reads the script
 * and writes it under its backup name.
 */
#include "documents/scriptfile.h"

#include "platform/replacefile.h"

#include <QFile>
#include <QFileInfo>

std::string NormalizeLineEnds(std::string_view text) {
    std::string out;
    // The extra room covers lone CR or LF bytes that grow into two, plus the CR LF added after the
    // last line.
    out.reserve(text.size() + text.size() / 32 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            // A CR LF pair is copied once: "a\r\nb" gives "a\r\nb\r\n", not two line ends.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    // Because out is empty for empty input, "" stays "" and gets no line end.
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    return out;
}

std::string_view LineEndOf(std::string_view text) {
    const std::size_t at = text.find_first_of("\r\n");
    if (at == std::string_view::npos) return "\r\n";
    if (text[at] == '\n') return "\n";
    // A CR that is the text's last byte counts as a lone CR: "a\r" gives "\r".
    return at + 1 < text.size() && text[at + 1] == '\n' ? "\r\n" : "\r";
}

std::string ConvertLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        // "a\r\nb\rc" with LF gives "a\nb\nc"; a pair becomes one line end.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        out += lineEnd;
    }
    return out;
}

namespace {

TQVXFailure FailureOf(const QFileDevice &file) { return {file.errorString().toStdString()}; }

} // namespace

TQVXResult<std::string> ReadScriptFile(const QString &path, TQVXLineEnds ends) {
    const QFileInfo info(path);
    // The path is checked before opening, since readAll on a device might never return.
    if (info.exists() && !info.isFile()) return TQVXFailure{"This is a folder or a device, not a file."};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FailureOf(file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return FailureOf(file);
    const std::string_view text(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return ends == TQVXLineEnds::CrLf ? NormalizeLineEnds(text) : std::string(text);
}

TQVXResult<void> WriteScriptFile(const QString &path, std::string_view text, TQVXLineEnds ends) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return TQVXFailure{"This is a folder or a device, not a file."};
    // A new file would replace a read-only one through its folder; the user
    // protected it, so it is refused as the system's own write would be.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A file without any write permission is read-only even for an administrator.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite)))
        return TQVXFailure{"The file is read-only."};
    const std::string bytes = ends == TQVXLineEnds::CrLf ? NormalizeLineEnds(text) : std::string(text);
    return ReplaceFileContents(path, QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

QString BackupFileName(const QString &path, const QString &suffix) {
    return path + QLatin1Char('.') + suffix + QStringLiteral(".bat");
}

TQVXResult<void> MakeBackupCopy(const QString &path, const QString &suffix) {
    const auto text = ReadScriptFile(path);
    if (!text) return TQVXFailure{text.error()};
    // The backup always gets CR LF line ends, even when the script uses LF.
    return WriteScriptFile(BackupFileName(path, suffix), NormalizeLineEnds(*text));
}
