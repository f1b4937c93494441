#pragma once
// The command line "serial": reads a script through the parser and writes it
// back through the generator without any window.

#include "catalogue/commandlist.h"
#include "model/parser.h"

#include <string>

// Parses the script at path and writes it back to path + "~": as read, which
// gives an unedited script byte for byte, or in the generator's own form.
// Returns 0 on success; on any failure nothing is written and the result is not 0.
int RunSerial(const std::string &path, const TQVXCommandList &catalogue, TQVXTextForm form = TQVXTextForm::AsRead);
