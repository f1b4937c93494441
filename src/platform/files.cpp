/*
 * Builds names and paths in the temporary folder; WithSeparator lets callers pass a folder with or
 * without a trailing separator.
 */
#include "platform/files.h"

#include "platform/random.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

std::string WithSeparator(std::string folder) {
    if (!folder.empty() && folder.back() != '/' && folder.back() != '\\')
        folder += static_cast<char>(fs::path::preferred_separator);
    return folder;
}

} // namespace

std::string MakeUniqueFileName(const std::string &folder, const std::string &extension, bool withFolder) {
    TQVXRandomDigits random;
    const std::string dir = WithSeparator(folder);
    std::string digits = random.Next(32);
    std::error_code ec;
    // A name already taken grows by another 32 digits instead of being drawn anew; an error while
    // checking counts as the name being free.
    while (fs::exists(fs::path(dir + digits + extension), ec))
        digits += random.Next(32);
    return withFolder ? dir + digits + extension : digits + extension;
}

std::string GetTempDirectory() {
    std::error_code ec;
    const fs::path p = fs::temp_directory_path(ec);
    // Without a temporary folder the current one is used, which gives "." plus the separator.
    return WithSeparator(ec ? std::string(".") : p.string());
}

void DeleteDirectoryTree(const std::string &folder) {
    std::error_code ec;
    fs::remove_all(fs::path(folder), ec);
}
