#pragma once
// The command line "serial": regenerates a script through the parser and the
// generator without any window.

#include "catalogue/commandlist.h"

#include <string>

// Parses the script at path and writes the generated text to path + "~".
// Returns 0 on success; on any failure nothing is written and the result is not 0.
int RunSerial(const std::string &path, const TQVXCommandList &catalogue);
