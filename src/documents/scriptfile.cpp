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

std::optional<std::string> ReadScriptFile(const QString &path, QString *error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error) *error = file.errorString();
        return std::nullopt;
    }
    return NormalizeLineEnds(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
}

bool WriteScriptFile(const QString &path, std::string_view text, QString *error) {
    const QFileInfo info(path);
    // QSaveFile would replace a read-only file through its folder; the user
    // protected it, so it is refused as the system's own write would be.
    constexpr auto anyWrite = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    // A file without any write permission is read-only even for an administrator.
    if (info.exists() && (!info.isWritable() || !(info.permissions() & anyWrite))) {
        if (error) *error = QStringLiteral("The file is read-only.");
        return false;
    }
    const std::string bytes = NormalizeLineEnds(text);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error) *error = file.errorString();
        return false;
    }
    const qint64 size = static_cast<qint64>(bytes.size());
    if (file.write(bytes.data(), size) != size) {
        if (error) *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        if (error) *error = file.errorString();
        return false;
    }
    return true;
}

QString BackupFileName(const QString &path, const QString &suffix) {
    return path + QLatin1Char('.') + suffix + QStringLiteral(".bat");
}

bool MakeBackupCopy(const QString &path, const QString &suffix, QString *error) {
    const auto text = ReadScriptFile(path, error);
    if (!text) return false;
    return WriteScriptFile(BackupFileName(path, suffix), *text, error);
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
