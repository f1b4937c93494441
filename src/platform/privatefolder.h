#pragma once
// A folder of one running instance's own inside a shared folder such as the
// temporary one: made under a random name nobody could have prepared, open to
// its user alone, and removed at the end without following any link, so what
// others planted in the shared folder or linked from inside is never touched.

#include <cstdint>
#include <string>

class TQVXPrivateFolder {
  public:
    // Creates "<parent>/<prefix>XXXXXX" (random letters); Path() is empty and
    // Error() says why when that is impossible.
    TQVXPrivateFolder(const std::string &parent, const std::string &prefix);
    // Remove().
    ~TQVXPrivateFolder();
    TQVXPrivateFolder(const TQVXPrivateFolder &) = delete;
    TQVXPrivateFolder &operator=(const TQVXPrivateFolder &) = delete;

    const std::string &Path() const { return m_path; }
    const std::string &Error() const { return m_error; }
    // Whether the folder at Path() is still the one made here (not moved, not replaced by a link).
    bool IsIntact() const;

    // Removes everything inside the folder made here (a link is removed, never
    // followed; a file system mounted inside is left alone) and then the
    // folder, unless something else has taken its place. Nothing the second time.
    void Remove();

  private:
    std::string m_path;
    std::string m_error;
    int m_fd = -1; // the folder made here, whatever name it has by now
    std::uint64_t m_device = 0;
    std::uint64_t m_inode = 0;
};
