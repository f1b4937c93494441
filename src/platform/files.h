#pragma once
// The temporary folder, unique file names and deleting folders.

#include <string>

// A file name of 32 random digits plus the extension that does not exist in the
// folder; with the folder in front when withFolder is set.
std::string MakeUniqueFileName(const std::string &folder, const std::string &extension, bool withFolder);
// The folder for temporary files, with a trailing separator.
std::string GetTempDirectory();
// Deletes the folder with everything in it; failures are ignored.
void DeleteDirectoryTree(const std::string &folder);
