/*
 * Finds the program's folder from the system first, then from argv0, then from the current folder.
 * It then picks the data folder by looking for Language/ beside the executable or in the installed
 * layout.
 */
#include "platform/appdir.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#endif

namespace fs = std::filesystem;

std::string ExecutableDirectory(const char *argv0) {
    std::error_code ec;
#ifdef _WIN32
    wchar_t buffer[MAX_PATH * 4];
    const DWORD n = GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(std::size(buffer)));
    // n equal to the buffer size means the path was cut off, so the code falls through to argv0.
    if (n > 0 && n < std::size(buffer)) return fs::path(std::wstring(buffer, n)).parent_path().string();
#else
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) return self.parent_path().string();
#endif
    if (argv0) return fs::absolute(fs::path(argv0), ec).parent_path().string();
    return fs::current_path(ec).string();
}

std::string DataDirectoryFor(const std::string &executableDir) {
    std::error_code ec;
    const fs::path beside(executableDir);
    if (fs::is_directory(beside / "Language", ec)) return executableDir;
    // lexically_normal folds away the "..", so /usr/bin gives /usr/share/quivex.
    const fs::path installed = (beside / ".." / "share" / "quivex").lexically_normal();
    if (fs::is_directory(installed / "Language", ec)) return installed.string();
    return executableDir;
}

std::string ApplicationDirectory(const char *argv0) { return DataDirectoryFor(ExecutableDirectory(argv0)); }
