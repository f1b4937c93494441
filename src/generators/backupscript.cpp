#include "generators/backupscript.h"

namespace {

QString WithBackslash(const QString &folder) {
    return folder.endsWith(QLatin1Char('\\')) ? folder : folder + QLatin1Char('\\');
}

// The part after the last backslash: the name the copy of an entry has in the destination.
QString NamePart(const QString &path) { return path.mid(path.lastIndexOf(QLatin1Char('\\')) + 1); }

} // namespace

QString QuoteForScript(const QString &value) {
    static const QString special = QStringLiteral(" \t&|<>^(),;=");
    QString out = value;
    out.replace(QLatin1Char('%'), QStringLiteral("%%"));
    for (QChar c : value)
        if (special.contains(c)) return QLatin1Char('"') + out + QLatin1Char('"');
    return out;
}

QStringList BackupScriptLines(const TQVXBackupChoices &c) {
    const QString dest = QuoteForScript(c.Destination);
    QStringList lines;
    if (c.ClearDestination) lines << QStringLiteral("del /s /q ") + dest;
    bool anyFolder = false;
    for (const TQVXBackupEntry &e : c.Entries) {
        anyFolder = anyFolder || e.Folder;
        lines << QStringLiteral("xcopy ") + QuoteForScript(e.Caption) + QLatin1Char(' ') + dest +
                     (e.Folder ? QStringLiteral(" /e /i /y") : QStringLiteral(" /i /y"));
    }
    if (!c.Compress) return lines;
    const int level = qBound(0, c.Level, 4);
    QString archive;
    if (c.Archive == TQVXArchive::Zip) {
        static const char *const levels[] = {" -0", " -2", " -4", " -6", " -9"};
        archive = QStringLiteral("zip");
        if (anyFolder) archive += QStringLiteral(" -r");
        if (c.Protect) archive += QStringLiteral(" -P ") + QuoteForScript(c.Password);
        archive += QLatin1String(levels[level]) + QLatin1Char(' ') +
                   QuoteForScript(WithBackslash(c.Destination) + c.BackupName + QStringLiteral(".zip"));
    } else {
        archive = QStringLiteral("cabarc") + (level == 0 ? QStringLiteral(" -m NONE") : QStringLiteral(" -m MSZIP")) +
                  QStringLiteral(" N ") +
                  QuoteForScript(WithBackslash(c.Destination) + c.BackupName + QStringLiteral(".cab"));
    }
    for (const TQVXBackupEntry &e : c.Entries)
        archive += QLatin1Char(' ') + QuoteForScript(e.Caption);
    lines << archive;
    // A folder's name in the destination is a folder only if the copy made one, and del asks before emptying a folder.
    for (const TQVXBackupEntry &e : c.Entries)
        lines << (e.Folder ? QStringLiteral("del /q ") : QStringLiteral("del ")) +
                     QuoteForScript(WithBackslash(c.Destination) + NamePart(e.Caption));
    return lines;
}

QStringList RestoreScriptLines(const TQVXRestoreChoices &c) {
    const QString dest = QuoteForScript(c.Destination);
    QStringList lines;
    if (c.ClearDestination) lines << QStringLiteral("del /s /q ") + dest;
    if (!c.Compressed) {
        lines << QStringLiteral("xcopy ") + QuoteForScript(WithBackslash(c.Location) + QStringLiteral("*.*")) +
                     QLatin1Char(' ') + dest + QStringLiteral(" /e /i /y");
    } else if (c.Archive == TQVXArchive::Zip) {
        // unzip reads its options before the archive; what follows the archive names members to extract.
        QString line = QStringLiteral("unzip -o");
        if (!c.Password.isEmpty()) line += QStringLiteral(" -P ") + QuoteForScript(c.Password);
        lines << line + QLatin1Char(' ') + QuoteForScript(c.BackupFile) + QStringLiteral(" -d ") + dest;
    } else {
        // A cabinet holds no password, and expand takes every file of it only when told.
        lines << QStringLiteral("expand ") + QuoteForScript(c.BackupFile) + QStringLiteral(" -F:* ") + dest;
    }
    return lines;
}

QString ScriptText(const QStringList &lines) {
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    return text;
}
