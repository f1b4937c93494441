#pragma once
// The text of the backup and restore scripts the backup wizard writes. Every
// path and the password reach cmd and the archivers exactly as the user typed
// them, or the script is refused with a message: a value is quoted so that no
// character of it can end its quoting, % is doubled, and the script holds no
// ? or * but a folder's own mask. Every step checks its result, and the script
// stops at the first failure with a message and exit code 1. Clearing a folder
// touches only that folder's contents, compressed backups copy into a fresh
// folder of their own and remove only that, and no line stops to ask.

#include "platform/result.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

enum class TQVXArchive { Zip, Cab };

// One entry of the wizard's list: a file, or a folder (with a mask when one was asked for).
struct TQVXBackupEntry {
    QString Caption;
    bool Folder = false;
};

// The archivers as the script calls them: a name the interpreter finds on its
// path, or a full path as the interpreter sees it.
struct TQVXArchivers {
    QString Zip = QStringLiteral("zip");
    QString Unzip = QStringLiteral("unzip");
    QString Cabarc = QStringLiteral("cabarc");
};

// Every path is written as the interpreter that runs the script sees it.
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
    TQVXArchivers Tools;
    int CodePage = 850; // the one cmd reads the script in
};

struct TQVXRestoreChoices {
    bool Compressed = true;
    QString Location; // the folder of an uncompressed backup
    TQVXArchive Archive = TQVXArchive::Cab;
    QString BackupFile; // the archive of a compressed backup
    QString Destination;
    bool ClearDestination = false;
    QString Password; // ZIP only; empty when the backup has none
    TQVXArchivers Tools;
    int CodePage = 850;
};

// The lines, without line ends, in the order the script runs them, or the
// message that says why the choices cannot be written safely.
TQVXResult<QStringList> BackupScriptLines(const TQVXBackupChoices &c);
TQVXResult<QStringList> RestoreScriptLines(const TQVXRestoreChoices &c);

// The archivers a script calls, in the order it calls them.
QStringList BackupArchivers(const TQVXBackupChoices &c);
QStringList RestoreArchivers(const TQVXRestoreChoices &c);

// A value as a program started from a generated line receives it whole, whatever it holds.
QString ScriptArgument(const QString &value);

// The lines joined, each ended by CR LF.
QString ScriptText(const QStringList &lines);
// The script's bytes in the code page cmd reads it in; the lines were checked to fit.
std::string ScriptBytes(const QStringList &lines, int codePage);
