#pragma once
// The command line "serial": regenerates a script through the parser and the
// generator without any window.

#include "catalogue/commandlist.h"

#include <optional>
#include <string>

// Reads a script file as bytes; none when it cannot be read.
std::optional<std::string> ReadScriptFile(const std::string& path);
// Parses the script at path and writes the generated text to path + "~".
// Returns 0 on success; on any failure nothing is written and the result is not 0.
int RunSerial(const std::string& path, const TQVXCommandList& catalogue);
