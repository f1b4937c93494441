// The "compile" command line, run as the real program without any display.
#include "generators/packageformat.h"

#include "common/apptest.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class CompileCommand : public AppCommandTest {
  protected:
    // The error stream lands in m_err.
    int Run(const std::string &args) {
        const int code = RunQuivex("compile " + args + " >/dev/null 2>'" + (m_dir / "err.txt").string() + "'");
        m_err = Read(m_dir / "err.txt");
        return code;
    }
    // The manifest of a package: the second record after the stub.
    static std::string Manifest(const std::string &package) {
        const std::size_t stub = Read(QUIVEX_APP_DIR "/BatStub.sfx").size();
        const auto le32 = [&package](std::size_t at) {
            const auto *b = reinterpret_cast<const unsigned char *>(package.data() + at);
            return static_cast<std::size_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (std::size_t(b[3]) << 24));
        };
        const std::size_t launcher = le32(stub);
        return package.substr(stub + 4 + launcher + 4, le32(stub + 4 + launcher));
    }

    std::string m_err;
};

} // namespace

TEST_F(CompileCommand, BuildsThePackageTheWizardWouldWithoutWritingSettings) {
    Write("tool.bat", "@echo off\necho built\n");
    Write("cfg/a.ini", "a");
    Write("cfg/b.txt", "b");
    Write("notes.txt", "n");
    Write("pw.txt", "s3cret\n");
    ASSERT_EQ(Run("tool.bat --output out.exe --add notes.txt --add 'cfg/*.ini' --protect --invisible "
                  "--password-file pw.txt"),
              0)
        << m_err;
    const std::string manifest = Manifest(Read(m_dir / "out.exe"));
    EXPECT_NE(manifest.find("Encoded=1\r\nPassword-protected=1\r\nAppType=Inv\r\nFileAmount=3\r\nFolderAmount=1\r\n"),
              std::string::npos)
        << manifest;
    EXPECT_NE(manifest.find("File0=notes.txt\r\nFile1=cfg\\a.ini\r\nFile2=tool.bat\r\n"), std::string::npos)
        << manifest;
    // A password package stores the key's salt and cost and no checksum of the script.
    EXPECT_NE(manifest.find("\r\nIterations=" + std::to_string(package::DefaultIterations) + "\r\n"), std::string::npos)
        << manifest;
    EXPECT_EQ(manifest.find("ScriptCRC"), std::string::npos);
    EXPECT_EQ(manifest.find("SHA256]"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_dir / "config")) << "compile writes no settings";
}

TEST_F(CompileCommand, FailuresSayWhyAndLeaveTheOutputAsItWas) {
    Write("tool.bat", "echo x\n");
    Write("a/setup.ini", "1");
    Write("b/setup.ini", "2");
    Write("out.exe", "previous");
    const std::pair<const char *, std::string> cases[] = {
        {"two sources under one name", "tool.bat --output out.exe --add a/setup.ini --add b/setup.ini"},
        {"a missing file", "tool.bat --output out.exe --add gone.txt"},
        {"a missing script", "gone.bat --output out.exe"},
        {"no output", "tool.bat"},
        {"an unknown option", "tool.bat --output out.exe --fast"},
    };
    for (const auto &[intent, args] : cases) {
        EXPECT_NE(Run(args), 0) << intent;
        EXPECT_NE(m_err.find("quivex compile: "), std::string::npos) << intent << ": " << m_err;
        EXPECT_EQ(Read(m_dir / "out.exe"), "previous") << intent;
    }
}
