#pragma once
// Where the program's own files are: the folder of the running executable, or
// the shared data folder of an installed copy.

#include <string>

// The folder of the running executable without a trailing separator; argv0 is
// the fallback where the system cannot tell.
std::string ExecutableDirectory(const char *argv0 = nullptr);

// The folder with Language/, Templates/, Examples/ and BatStub.sfx for an
// executable in executableDir: beside it (the portable folder) when it holds
// Language/, else ../share/quivex (the installed layout) when that does, else
// executableDir itself so that what is missing is named there.
std::string DataDirectoryFor(const std::string &executableDir);

// DataDirectoryFor(ExecutableDirectory(argv0)): every use of the application folder starts here.
std::string ApplicationDirectory(const char *argv0 = nullptr);
