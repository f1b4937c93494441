#include "documents/scriptfile.h"

#include "catalogue/ansitext.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

std::string NormalizeLineEnds(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 32 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
            out += "\r\n";
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    if (!out.empty() && out.back() != '\n') out += "\r\n";
    return out;
}

namespace {

TQVXFailure FailureOf(const QFileDevice &file) { return {file.errorString().toStdString()}; }

} // namespace

TQVXResult<std::string> ReadScriptFile(const QString &path) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) return TQVXFailure{"This is a folder or a device, not a file."};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return FailureOf(file);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) return FailureOf(file);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TQVXResult<void> WriteScriptFile(const QString &path, std::string_view text) {
    const QFileInfo info(path);
    // QSaveFile would replace a read-only file through its folder; the user
    // protected it, so it is refused as the system's own write would be.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A file without any write permission is read-only even for an administrator.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite)))
        return TQVXFailure{"The file is read-only."};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return FailureOf(file);
    const qint64 size = static_cast<qint64>(text.size());
    if (file.write(text.data(), size) != size) {
        TQVXFailure failure = FailureOf(file);
        file.cancelWriting();
        return failure;
    }
    if (!file.commit()) return FailureOf(file);
    return {};
}

QString BackupFileName(const QString &path, const QString &suffix) {
    return path + QLatin1Char('.') + suffix + QStringLiteral(".bat");
}

TQVXResult<void> MakeBackupCopy(const QString &path, const QString &suffix) {
    const auto text = ReadScriptFile(path);
    if (!text) return TQVXFailure{text.error()};
    return WriteScriptFile(BackupFileName(path, suffix), NormalizeLineEnds(*text));
}

QString ScriptToUnicode(std::string_view ansi) {
    const std::string utf8 = AnsiToUtf8(ansi);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string UnicodeToScript(const QString &text) {
    const QByteArray utf8 = text.toUtf8();
    return Utf8ToAnsi(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

std::string ScriptToUtf8(std::string_view ansi) { return AnsiToUtf8(ansi); }

std::string Utf8ToScript(std::string_view utf8) { return Utf8ToAnsi(utf8); }
