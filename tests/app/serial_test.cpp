// The "serial" command line, run as the real program without any display.
#include "common/apptest.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class Serial : public AppCommandTest {
  protected:
    int Run(const std::string &args) { return RunQuivex(args + " >/dev/null 2>&1"); }
};

} // namespace

TEST_F(Serial, WritesTheRegeneratedTextBesideTheScript) {
    // Whatever the delivered command set holds, these lines come back as they
    // were, with CR LF after every line.
    const std::string script = Write("a.bat", "@echo off\necho a   b\rdir >nul 2>&1\r\n\r\n  :: note\r\necho last");
    EXPECT_EQ(Run("serial '" + script + "'"), 0);
    EXPECT_EQ(Read(script + "~"), "@echo off\r\necho a   b\r\ndir >nul 2>&1\r\n\r\n  :: note\r\necho last\r\n");
    EXPECT_EQ(Read(script), "@echo off\necho a   b\rdir >nul 2>&1\r\n\r\n  :: note\r\necho last")
        << "the script itself is untouched";
    EXPECT_FALSE(fs::exists(m_dir / "config")) << "serial writes no settings";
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
