#pragma once
// Script files on disk: reading with any line end, writing with CR LF after
// every line through a new file that replaces the old one, and backup copies.

#include "platform/result.h"

#include <QString>

#include <string>
#include <string_view>

// The text with CR LF after every line, the last one included; "" stays "".
std::string NormalizeLineEnds(std::string_view text);

// Reads a script as Windows-1252 bytes with normalised line ends. A folder or a
// device is refused, since reading one might never end.
TQVXResult<std::string> ReadScriptFile(const QString &path);

// Writes the text (line ends normalised) to a new file in the target's folder and
// then puts it in the target's place, so a failure never damages the old file.
// A read-only target is refused.
TQVXResult<void> WriteScriptFile(const QString &path, std::string_view text);

// "run.bat" with suffix "backup" gives "run.bat.backup.bat".
QString BackupFileName(const QString &path, const QString &suffix);

// Copies the script at path to its backup name, read and written as a script.
TQVXResult<void> MakeBackupCopy(const QString &path, const QString &suffix);
