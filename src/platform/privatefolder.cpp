#include "platform/privatefolder.h"

#ifdef _WIN32
#include "platform/random.h"

#include <filesystem>
#else
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
#endif

#ifdef _WIN32

TQVXPrivateFolder::TQVXPrivateFolder(const std::string &parent, const std::string &prefix) {
    namespace fs = std::filesystem;
    TQVXRandomDigits random;
    for (int attempt = 0; attempt < 100 && m_path.empty(); ++attempt) {
        const fs::path candidate = fs::path(parent) / (prefix + random.Next(12));
        std::error_code ec;
        if (fs::create_directory(candidate, ec)) m_path = candidate.string();
    }
    if (m_path.empty()) m_error = "no new folder could be made in " + parent;
}

TQVXPrivateFolder::~TQVXPrivateFolder() { Remove(); }

bool TQVXPrivateFolder::IsIntact() const {
    std::error_code ec;
    return !m_path.empty() && std::filesystem::is_directory(std::filesystem::symlink_status(m_path, ec));
}

void TQVXPrivateFolder::Remove() {
    if (m_path.empty()) return;
    std::error_code ec;
    // remove_all removes links and junctions themselves, not what they point to.
    if (IsIntact()) std::filesystem::remove_all(m_path, ec);
    m_path.clear();
}

#else

namespace {

// Removes what lies in the open folder; links are removed as names, folders on
// another device (a mount inside) are kept, and a failure leaves the rest in place.
void RemoveContents(int folder, dev_t device, int depth) {
    const int listing = ::dup(folder);
    if (listing < 0) return;
    DIR *dir = ::fdopendir(listing);
    if (!dir) {
        ::close(listing);
        return;
    }
    std::vector<std::string> names;
    while (const dirent *entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != "..") names.push_back(name);
    }
    ::closedir(dir);
    for (const std::string &name : names) {
        struct stat st {};
        if (::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        if (S_ISDIR(st.st_mode)) {
            // A folder that is no longer the one just looked at (swapped for a link) fails to open here.
            if (st.st_dev != device || depth > 256) continue;
            const int child = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) continue;
            RemoveContents(child, device, depth + 1);
            ::close(child);
            ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
        } else {
            ::unlinkat(folder, name.c_str(), 0);
        }
    }
}

std::string Parent(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Base(const std::string &path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace

TQVXPrivateFolder::TQVXPrivateFolder(const std::string &parent, const std::string &prefix) {
    std::string pattern = parent;
    while (pattern.size() > 1 && pattern.back() == '/')
        pattern.pop_back();
    pattern += '/' + prefix + "XXXXXX";
    // mkdtemp picks a name no one else holds and makes the folder with mode 0700 in one step.
    if (!::mkdtemp(pattern.data())) {
        m_error = std::string(std::strerror(errno)) + ": " + parent;
        return;
    }
    m_fd = ::open(pattern.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    struct stat st {};
    if (m_fd < 0 || ::fstat(m_fd, &st) != 0) {
        m_error = std::string(std::strerror(errno)) + ": " + pattern;
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
        ::rmdir(pattern.c_str());
        return;
    }
    m_device = static_cast<std::uint64_t>(st.st_dev);
    m_inode = static_cast<std::uint64_t>(st.st_ino);
    m_path = pattern;
}

TQVXPrivateFolder::~TQVXPrivateFolder() { Remove(); }

bool TQVXPrivateFolder::IsIntact() const {
    struct stat st {};
    return m_fd >= 0 && ::lstat(m_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) &&
           static_cast<std::uint64_t>(st.st_dev) == m_device && static_cast<std::uint64_t>(st.st_ino) == m_inode;
}

void TQVXPrivateFolder::Remove() {
    if (m_fd < 0) return;
    RemoveContents(m_fd, static_cast<dev_t>(m_device), 0);
    // Only the name that still leads to the folder made here is removed; rmdir never follows a link.
    const int parent = ::open(Parent(m_path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent >= 0) {
        struct stat st {};
        const std::string base = Base(m_path);
        if (::fstatat(parent, base.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode) &&
            static_cast<std::uint64_t>(st.st_dev) == m_device && static_cast<std::uint64_t>(st.st_ino) == m_inode)
            ::unlinkat(parent, base.c_str(), AT_REMOVEDIR);
        ::close(parent);
    }
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

#endif
