// The "serial" command line, run as the real program without any display.
#include "common/apptest.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

class Serial : public AppCommandTest {
  protected:
    int Run(const std::string &args) { return RunQuivex(args + " >/dev/null 2>&1"); }
};

} // namespace

TEST_F(Serial, NormaliseWritesTheRegeneratedTextBesideTheScript) {
    // Whatever the delivered command set holds, these lines come back as they
    // were, with CR LF after every line; a lone CR is part of its line, as cmd reads it.
    const std::string script = Write("a.bat", "@echo off\necho a   b\rdir >nul 2>&1\r\n\r\n  :: note\r\necho last");
    EXPECT_EQ(Run("serial --normalise '" + script + "'"), 0);
    EXPECT_EQ(Read(script + "~"), "@echo off\r\necho a   b\rdir >nul 2>&1\r\n\r\n  :: note\r\necho last\r\n");
    EXPECT_EQ(Read(script), "@echo off\necho a   b\rdir >nul 2>&1\r\n\r\n  :: note\r\necho last")
        << "the script itself is untouched";
    EXPECT_FALSE(fs::exists(m_dir / "config")) << "serial writes no settings";
}

TEST_F(Serial, GivesEveryUneditedScriptBackByteForByte) {
    std::vector<fs::path> scripts;
    for (const char *folder :
         {QUIVEX_SOURCE_DATA "/Examples", QUIVEX_SOURCE_DATA "/Templates", QUIVEX_TEST_DATA "/roundtrip"})
        for (const auto &entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".bat" || entry.path().extension() == ".cmd")
                scripts.push_back(entry.path());
    ASSERT_GT(scripts.size(), 10u);
    // Line ends of every kind, none at the end, blanks and tabs the generator
    // would change, carets, quotes and bytes beyond ASCII.
    scripts.push_back(Write("hostile.bat", "@echo off\nif \"%~1\"==\"\" goto :eof\r\ndel /q /s \"a b\\\"\r\n"
                                           "dir /o:n /b\necho\t\"a  echo b\" ^& x ^| y \xE4\xF6\r\n"
                                           "set v=%v: =_%\r\nfind \"l\"^\r\n  x.txt\r\necho a\rb\r\r\n"
                                           "if\tnot  exist x   echo  !y!%%\r\n   \t\r\ncall echo   x\\"));
    for (const auto &source : scripts) {
        SCOPED_TRACE(source.string());
        // A copy in the test's folder, so that nothing is written beside the delivered files.
        const std::string path = source.parent_path() == m_dir ? source.string() : Write("copy.bat", Read(source));
        ASSERT_EQ(Run("serial '" + path + "'"), 0);
        EXPECT_EQ(Read(path + "~"), Read(source));
        fs::remove(path + "~");
    }
}

TEST_F(Serial, FailuresWriteNothing) {
    EXPECT_NE(Run("serial '" + (m_dir / "missing.bat").string() + "'"), 0);
    EXPECT_FALSE(fs::exists(m_dir / "missing.bat~"));
    EXPECT_NE(Run("serial '" + m_dir.string() + "'"), 0) << "a folder is no script";
    EXPECT_NE(Run("serial"), 0);

    const std::string script = Write("b.bat", "echo x\r\n");
    fs::create_directories(m_dir / "ro");
    const std::string locked = Write("ro/c.bat", "echo y\r\n");
    fs::permissions(m_dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    if (::geteuid() != 0) { // root may write anywhere
        EXPECT_NE(Run("serial '" + locked + "'"), 0);
        EXPECT_FALSE(fs::exists(locked + "~"));
    }
    EXPECT_EQ(Run("serial '" + script + "'"), 0);
}
