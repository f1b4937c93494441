#pragma once
// Script files on disk: reading and writing their bytes as they are (or with
// CR LF after every line where new text asks for it), writing through a new
// file that replaces the old one, and backup copies.

#include "platform/result.h"

#include <QString>

#include <string>
#include <string_view>

// The text with CR LF after every line, the last one included; "" stays "".
std::string NormalizeLineEnds(std::string_view text);

// The line end the text uses first: CR LF, LF or a lone CR; CR LF for a text without one.
std::string_view LineEndOf(std::string_view text);
// Every line end of the text (CR LF, CR or LF) made `lineEnd`; a last line without one stays so.
std::string ConvertLineEnds(std::string_view text, std::string_view lineEnd);

// Whether a script's line ends stay exactly as they are (a document's bytes), or
// become CR LF after every line (new text such as a wizard's script).
enum class TQVXLineEnds { AsIs, CrLf };

// Reads a script as Windows-1252 bytes. A folder or a device is refused, since
// reading one might never end.
TQVXResult<std::string> ReadScriptFile(const QString &path, TQVXLineEnds ends = TQVXLineEnds::AsIs);

// Writes the text to a new file in the target's folder and then puts it in the
// target's place, so a failure never damages the old file. A read-only target
// or one that is not a file is refused.
TQVXResult<void> WriteScriptFile(const QString &path, std::string_view text, TQVXLineEnds ends = TQVXLineEnds::AsIs);

// "run.bat" with suffix "backup" gives "run.bat.backup.bat".
QString BackupFileName(const QString &path, const QString &suffix);

// Copies the script at path to its backup name, with CR LF after every line.
TQVXResult<void> MakeBackupCopy(const QString &path, const QString &suffix);
