#pragma once
// The text of the backup and restore scripts the backup wizard writes. Every
// path and the password reach cmd exactly as the user typed them: a value
// holding a blank or one of &|<>^(),;= is quoted, and % is doubled, so no name
// can run a command or expand a variable. No line stops to ask: deletions are
// quiet, copies overwrite and make their folders, archives replace their files.

#include <QString>
#include <QStringList>

#include <vector>

enum class TQVXArchive { Zip, Cab };

// One entry of the wizard's list: a file, or a folder (with a mask when one was asked for).
struct TQVXBackupEntry {
    QString Caption;
    bool Folder = false;
};

struct TQVXBackupChoices {
    std::vector<TQVXBackupEntry> Entries;
    QString Destination;
    bool ClearDestination = false;
    bool Compress = true;
    TQVXArchive Archive = TQVXArchive::Cab;
    int Level = 0; // 0 no compression ... 4 highest
    QString BackupName;
    bool Protect = true; // ZIP only
    QString Password;
};

struct TQVXRestoreChoices {
    bool Compressed = true;
    QString Location; // the folder of an uncompressed backup
    TQVXArchive Archive = TQVXArchive::Cab;
    QString BackupFile; // the archive of a compressed backup
    QString Destination;
    bool ClearDestination = false;
    QString Password; // ZIP only; empty when the backup has none
};

// A value as cmd must see it on a generated line.
QString QuoteForScript(const QString &value);

// The lines, without line ends, in the order the script runs them.
QStringList BackupScriptLines(const TQVXBackupChoices &c);
QStringList RestoreScriptLines(const TQVXRestoreChoices &c);

// The lines joined, each ended by CR LF.
QString ScriptText(const QStringList &lines);
