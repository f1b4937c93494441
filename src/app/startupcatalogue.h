#pragma once
// Fills the catalogue from the command-set files chosen for start-up.

#include "catalogue/commandlist.h"

#include <string>

// Loads the command sets the program starts with from the application folder;
// false when no command could be loaded.
bool LoadStartupCatalogue(TQVXCommandList &catalogue, const std::string &appDir);
