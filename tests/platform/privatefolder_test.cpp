// The private folder of one instance: made where nobody could have prepared it,
// removed without following links, and never removing what took its place.
#include "platform/privatefolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Each test gets a fresh root holding "shared", where private folders are made, and "victim",
// whose files must survive every removal unchanged.
class PrivateFolderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char pattern[] = "/tmp/quivex-private-test-XXXXXX";
        // mkdtemp fills in the XXXXXX inside pattern itself, so pattern then holds the real path.
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        fs::create_directories(m_root / "shared");
        fs::create_directories(m_root / "victim" / "inner");
        Write(m_root / "victim" / "important.txt", "keep me");
        Write(m_root / "victim" / "inner" / "deep.txt", "keep me too");
    }
    void TearDown() override {
        std::error_code ec;
        // The error_code overload keeps teardown from throwing when a test has already removed
        // parts of the root.
        fs::remove_all(m_root, ec);
    }
    static void Write(const fs::path &path, const std::string &text) { std::ofstream(path) << text; }
    // Every name below the victim folder, with each file's contents.
    std::string Victim() const {
        std::string all;
        // Each entry contributes its path relative to the root, plus "=" and the contents for
        // regular files, so equal strings before and after mean no name or contents changed.
        for (const auto &entry : fs::recursive_directory_iterator(m_root / "victim")) {
            all += entry.path().lexically_relative(m_root).string();
            if (entry.is_regular_file()) {
                std::ifstream in(entry.path());
                all += "=" + std::string(std::istreambuf_iterator<char>(in), {});
            }
            all += ";";
        }
        return all;
    }

    fs::path m_root;
};

TEST_F(PrivateFolderTest, IsMadeUnderARandomNameForItsUserAlone) {
    // A link planted at the name an older version used is neither followed nor taken.
    fs::create_directory_symlink(m_root / "victim", m_root / "shared" / "Quivex");
    // Two instances with the same prefix must still get distinct folders, and neither may reuse
    // the planted link.
    TQVXPrivateFolder first((m_root / "shared").string(), "Quivex-");
    TQVXPrivateFolder second((m_root / "shared").string(), "Quivex-");
    ASSERT_FALSE(first.Path().empty()) << first.Error();
    ASSERT_FALSE(second.Path().empty()) << second.Error();
    EXPECT_NE(first.Path(), second.Path());
    for (const TQVXPrivateFolder *folder : {&first, &second}) {
        const fs::path path(folder->Path());
        EXPECT_EQ(path.parent_path(), m_root / "shared");
        EXPECT_EQ(path.filename().string().rfind("Quivex-", 0), 0u) << path;
        // At least six characters must follow the prefix, so the name cannot be predicted from the
        // prefix alone.
        EXPECT_GE(path.filename().string().size(), std::string("Quivex-").size() + 6) << path;
        struct stat st {};
        // lstat rather than stat, so a link standing at the path would show up as a link instead
        // of as its target folder.
        ASSERT_EQ(::lstat(path.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        // Only the owner may read, write or enter the folder; the mask 07777 also catches set-id
        // and sticky bits.
        EXPECT_EQ(st.st_mode & 07777, 0700u) << path;
        EXPECT_TRUE(folder->IsIntact());
    }

    // A parent that does not exist gives an empty path, and the error text names the missing
    // folder.
    const TQVXPrivateFolder nowhere((m_root / "missing").string(), "Quivex-");
    EXPECT_TRUE(nowhere.Path().empty());
    EXPECT_NE(nowhere.Error().find("missing"), std::string::npos) << nowhere.Error();
}

TEST_F(PrivateFolderTest, RemovalTakesItsOwnContentsAndNeverFollowsALink) {
    const std::string before = Victim();
    const std::string pristine = "victim/important.txt=keep me;";
    ASSERT_NE(before.find(pristine), std::string::npos) << before;
    std::string path;
    {
        TQVXPrivateFolder folder((m_root / "shared").string(), "Quivex-");
        path = folder.Path();
        const fs::path p(path);
        fs::create_directories(p / "sub" / "subsub");
        Write(p / "run.bat", "echo");
        Write(p / "sub" / "subsub" / "x.txt", "x");
        // Links to a folder, a nested folder link, a file link, a dangling link and a pipe:
        // removal must delete each entry itself and never what it points to.
        fs::create_directory_symlink(m_root / "victim", p / "folder-link");
        fs::create_directory_symlink(m_root / "victim", p / "sub" / "nested-link");
        fs::create_symlink(m_root / "victim" / "important.txt", p / "file-link");
        fs::create_symlink(m_root / "nowhere", p / "dangling");
        ASSERT_EQ(::mkfifo((p / "pipe").c_str(), 0600), 0);
    }
    // symlink_status, so even a dangling link left at the path would still count as existing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(path))) << "the folder and all it held are gone";
    EXPECT_EQ(Victim(), before) << "nothing a link led to was touched";
}

TEST_F(PrivateFolderTest, AFolderReplacedByALinkOrAnotherFolderIsLeftAlone) {
    struct Case {
        const char *intent;
        bool link; // a link to the victim takes the name, else a folder of someone else's
    };
    for (const Case c : {Case{"a link", true}, Case{"another folder", false}}) {
        const std::string before = Victim();
        TQVXPrivateFolder folder((m_root / "shared").string(), "Quivex-");
        const fs::path path(folder.Path());
        Write(path / "ours.txt", "ours");
        const fs::path moved = m_root / "moved";
        // The folder moves away and something else takes its old name, as another user could
        // arrange.
        fs::rename(path, moved);
        if (c.link) {
            fs::create_directory_symlink(m_root / "victim", path);
        } else {
            fs::create_directory(path);
            Write(path / "theirs.txt", "theirs");
        }
        EXPECT_FALSE(folder.IsIntact()) << c.intent;
        // Remove must not delete by name: what now holds the name stays, yet the moved folder's
        // contents are removed.
        folder.Remove();
        EXPECT_EQ(Victim(), before) << c.intent;
        EXPECT_TRUE(fs::exists(fs::symlink_status(path))) << c.intent << ": what took the name stays";
        if (!c.link) {
            EXPECT_TRUE(fs::exists(path / "theirs.txt")) << c.intent;
        }
        // The moved folder itself remains, only emptied, which is why it is removed by hand below.
        EXPECT_TRUE(fs::is_empty(moved)) << c.intent << ": what this instance made is removed wherever it went";
        // Cleaning both paths lets the next case rename to "moved" and make a new folder again.
        fs::remove_all(path);
        fs::remove_all(moved);
    }
}

} // namespace
