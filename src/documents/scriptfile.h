#pragma once
// Script files on disk: reading and writing their bytes as they are (writing
// through a new file that replaces the old one), and backup copies.

#include "platform/result.h"

#include <QString>

#include <string>
#include <string_view>

// The text with CR LF after every line, the last one included; "" stays "".
std::string NormalizeLineEnds(std::string_view text);

// Reads a script's Windows-1252 bytes as they are, line ends included. A folder
// or a device is refused, since reading one might never end.
TQVXResult<std::string> ReadScriptFile(const QString &path);

// Writes the text byte for byte to a new file in the target's folder and then
// puts it in the target's place, so a failure never damages the old file.
// A read-only target is refused.
TQVXResult<void> WriteScriptFile(const QString &path, std::string_view text);

// "run.bat" with suffix "backup" gives "run.bat.backup.bat".
QString BackupFileName(const QString &path, const QString &suffix);

// Copies the script at path to its backup name, with CR LF after every line.
TQVXResult<void> MakeBackupCopy(const QString &path, const QString &suffix);

// Script bytes to text for the widgets and back; characters without a
// Windows-1252 byte become '?'.
QString ScriptToUnicode(std::string_view ansi);
std::string UnicodeToScript(const QString &text);
// The same for widgets that hold UTF-8 bytes themselves.
std::string ScriptToUtf8(std::string_view ansi);
std::string Utf8ToScript(std::string_view utf8);
