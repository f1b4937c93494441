#pragma once
// Where the program's own files are: the folder of the running executable.

#include <string>

// The folder of the running executable without a trailing separator; argv0 is
// the fallback where the system cannot tell.
std::string ExecutableDirectory(const char *argv0 = nullptr);
