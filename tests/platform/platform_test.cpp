// The platform layer: temporary folder, unique names, deleting folders, code pages.
#include "platform/appdir.h"
#include "platform/codepage.h"
#include "platform/files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include <unistd.h>

TEST(Files, UniqueNamesTheTempFolderAndDeletingATree) {
    namespace fs = std::filesystem;
    // The process id in the name keeps concurrent test runs out of each other's folders.
    const fs::path dir = fs::temp_directory_path() / ("quivex-files-" + std::to_string(::getpid()));
    fs::create_directories(dir / "old.files" / "deeper");
    std::ofstream(dir / "old.files" / "deeper" / "x.txt") << "x";
    std::ofstream(dir / "a.bat") << "x";
    // With false only the bare name comes back: 32 digits followed by the extension.
    const std::string name = MakeUniqueFileName(dir.string(), ".bat", false);
    EXPECT_TRUE(std::regex_match(name, std::regex("[0-9]{32}\\.bat")));
    // With true the name is prefixed by the folder; the file does not exist afterwards, so the
    // call only picks a free name.
    const std::string full = MakeUniqueFileName(dir.string(), ".bat", true);
    EXPECT_EQ(full.rfind(dir.string(), 0), 0u);
    EXPECT_FALSE(fs::exists(full));
    // The temporary folder ends in a separator, so a file name can be appended directly.
    EXPECT_TRUE(GetTempDirectory().back() == '/' || GetTempDirectory().back() == '\\');
    DeleteDirectoryTree(dir.string());
    EXPECT_FALSE(fs::exists(dir));
    DeleteDirectoryTree(dir.string()); // a missing folder is no failure
}

// The portable folder, the installed layout, both at once and neither: which folder the data comes from.
TEST(DataDirectory, BesideTheExecutableFirstThenTheSharedFolder) {
    namespace fs = std::filesystem;
    const fs::path root = fs::temp_directory_path() / ("quivex-datadir-" + std::to_string(::getpid()));
    struct Case {
        std::vector<std::string> languageFolders; // relative to root
        std::string expected;                     // relative to root
    };
    // A Language folder beside the executable wins; otherwise share/quivex counts only if it holds
    // Language; with neither, the executable's folder is the fallback.
    const Case cases[] = {
        {{"prefix/bin/Language"}, "prefix/bin"},
        {{"prefix/share/quivex/Language"}, "prefix/share/quivex"},
        {{"prefix/bin/Language", "prefix/share/quivex/Language"}, "prefix/bin"},
        {{}, "prefix/bin"},
        {{"prefix/share/quivex"}, "prefix/bin"}, // an empty shared folder holds no data
    };
    for (const Case &c : cases) {
        // Each case starts from an empty root so folders made by an earlier case cannot decide a
        // later one.
        fs::remove_all(root);
        fs::create_directories(root / "prefix" / "bin");
        for (const std::string &folder : c.languageFolders)
            fs::create_directories(root / folder);
        EXPECT_EQ(fs::path(DataDirectoryFor((root / "prefix" / "bin").string())), root / c.expected)
            << "with " << c.languageFolders.size() << " folders, expected " << c.expected;
    }
    fs::remove_all(root);
}

TEST(CodePages, DosAndWindows) {
    EXPECT_EQ(AnsiToOem("\xE4 plain"), "\x84 plain");
    EXPECT_EQ(OemToAnsi("\x84"), "\xE4");
    // The conversion keeps the length, byte for byte, even where no mapping exists.
    EXPECT_EQ(AnsiToOem("\x80").size(), 1u) << "a character without an equivalent still takes one place";
}
