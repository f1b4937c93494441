// The "compile" command line, run as the real program without any display.
#include "generators/packageformat.h"

#include "common/apptest.h"

#include <filesystem>

#include <sys/stat.h>

namespace fs = std::filesystem;

namespace {

// Run starts the compile subcommand and drops its output. It sends its error stream to an
// absolute, single-quoted path in m_dir, so the file is found whatever folder the command runs
// from.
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
        // The stub's length is taken from BatStub.sfx beside the program, so a package must start
        // with that same file for the offsets to hold.
        const std::size_t stub = Read(QUIVEX_APP_DIR "/BatStub.sfx").size();
        const auto le32 = [&package](std::size_t at) {
            const auto *b = reinterpret_cast<const unsigned char *>(package.data() + at);
            // b[3] is widened before the shift by 24, so a byte of 0x80 or more does not shift
            // into the sign bit of int.
            return static_cast<std::size_t>(b[0] | (b[1] << 8) | (b[2] << 16) | (std::size_t(b[3]) << 24));
        };
        const std::size_t launcher = le32(stub);
        // Each record is a four-byte little-endian length followed by its bytes. With a stub of
        // 1000 bytes and a launcher of 200, the manifest's length sits at 1204 and the manifest at
        // 1208.
        return package.substr(stub + 4 + launcher + 4, le32(stub + 4 + launcher));
    }

    // Error stream of the latest Run, replaced on each run.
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
    // Neither a ScriptCRC entry nor a section whose name ends in SHA256 may appear.
    EXPECT_EQ(manifest.find("ScriptCRC"), std::string::npos);
    EXPECT_EQ(manifest.find("SHA256]"), std::string::npos);
    EXPECT_FALSE(fs::exists(m_dir / "config")) << "compile writes no settings";
}

// Each failure exits nonzero, prefixes its message with "quivex compile: " and leaves an existing
// out.exe with its old content. a/setup.ini and b/setup.ini would both be packed as setup.ini.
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

namespace {

// Runs a copy of the program whose folder holds the given stub, from the test folder.
int RunCopy(const fs::path &dir, const std::string &stub, const std::string &args, std::string &err) {
    const fs::path app = dir / "app";
    fs::create_directories(app);
    // The program reads BatStub.sfx from its own folder, so a copy in dir/app lets a test choose
    // the stub without touching the delivered one.
    fs::copy_file(QUIVEX_APP_DIR "/quivex", app / "quivex", fs::copy_options::overwrite_existing);
    scripttest::WriteFile(app / "BatStub.sfx", stub);
    // DISPLAY is unset so that compile runs without a display, and err.txt lands in dir because of
    // the cd.
    const std::string cmd = "cd '" + dir.string() + "' && env -u DISPLAY '" + (app / "quivex").string() + "' compile " +
                            args + " >/dev/null 2>err.txt";
    const int status = std::system(cmd.c_str());
    err = scripttest::ReadFile(dir / "err.txt");
    // A run ended by a signal gives -1 instead of an exit code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace

// Refusal goes by the file itself, not by its name: hard.exe is a second name of tool.bat, and
// notes-link.exe leads to notes.txt. Each case must exit 1 with "which goes into it" and leave
// every input unchanged. The link must also stay a link rather than become a file written over it.
TEST_F(CompileCommand, AnOutputThatIsAnInputIsRefusedAndTheInputKept) {
    Write("tool.bat", "echo tool\n");
    Write("notes.txt", "my notes");
    Write("pw.txt", "secret\n");
    Write("cfg/a.ini", "a");
    ASSERT_EQ(::link((m_dir / "tool.bat").c_str(), (m_dir / "hard.exe").c_str()), 0);
    fs::create_symlink(m_dir / "notes.txt", m_dir / "notes-link.exe");
    const std::pair<const char *, std::string> cases[] = {
        {"the script itself", "tool.bat --output tool.bat"},
        {"the script through a hard link", "tool.bat --output hard.exe"},
        {"an added file", "tool.bat --add notes.txt --output notes.txt"},
        {"an added file through a link", "tool.bat --add notes.txt --output notes-link.exe"},
        {"a file of an added folder", "tool.bat --add cfg --output cfg/a.ini"},
        {"the password file", "tool.bat --password-file pw.txt --output pw.txt"},
    };
    for (const auto &[intent, args] : cases) {
        EXPECT_EQ(Run(args), 1) << intent;
        EXPECT_NE(m_err.find("which goes into it"), std::string::npos) << intent << ": " << m_err;
        EXPECT_EQ(Read(m_dir / "tool.bat"), "echo tool\n") << intent;
        EXPECT_EQ(Read(m_dir / "notes.txt"), "my notes") << intent;
        EXPECT_EQ(Read(m_dir / "pw.txt"), "secret\n") << intent;
        EXPECT_EQ(Read(m_dir / "cfg/a.ini"), "a") << intent;
    }
    EXPECT_TRUE(fs::is_symlink(m_dir / "notes-link.exe"));

    // The stub beside the program is an input too, and a stub that carries data after its program is none.
    const std::string stub = Read(QUIVEX_APP_DIR "/BatStub.sfx");
    std::string err;
    EXPECT_EQ(RunCopy(m_dir, stub, "tool.bat --output app/BatStub.sfx", err), 1);
    EXPECT_NE(err.find("which goes into it"), std::string::npos) << err;
    EXPECT_EQ(Read(m_dir / "app/BatStub.sfx"), stub);
    // The stub gets four extra bytes after a four-byte little-endian length of 4, shaped like a
    // record as Manifest reads them. Such a stub is refused and no package appears.
    EXPECT_EQ(RunCopy(m_dir, stub + "\4\0\0\0more", "tool.bat --output new.exe", err), 1);
    EXPECT_NE(err.find("has data after its program"), std::string::npos) << err;
    EXPECT_FALSE(fs::exists(m_dir / "new.exe"));
}

// A pipe, or a link to a device, given as script, password file or added file is refused with exit
// 1 before anything is written. The test finishing at all shows that no read waited on the pipe,
// which has no writer.
TEST_F(CompileCommand, OnlyOrdinaryFilesAreReadAndNothingWaitsForAPipe) {
    Write("tool.bat", "echo tool\n");
    Write("pw.txt", "secret\n");
    ASSERT_EQ(::mkfifo((m_dir / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", m_dir / "zero.bat");
    fs::create_directories(m_dir / "folder.bat");
    const std::pair<const char *, std::string> cases[] = {
        {"a script that is a pipe", "pipe --output out.exe"},
        {"a script that links to a device", "zero.bat --output out.exe"},
        {"a password file that is a pipe", "tool.bat --password-file pipe --output out.exe"},
        {"a password file that links to a device", "tool.bat --password-file zero.bat --output out.exe"},
        {"an added pipe", "tool.bat --add pipe --output out.exe"},
        {"an added device", "tool.bat --add zero.bat --output out.exe"},
    };
    for (const auto &[intent, args] : cases) {
        EXPECT_EQ(Run(args), 1) << intent;
        EXPECT_NE(m_err.find("is not an ordinary file"), std::string::npos) << intent << ": " << m_err;
        EXPECT_FALSE(fs::exists(m_dir / "out.exe")) << intent;
    }
    // A folder in place of the script fails with a message of its own.
    EXPECT_EQ(Run("folder.bat --output out.exe"), 1);
    EXPECT_NE(m_err.find("cannot be read"), std::string::npos) << m_err;
    // 64 << 20 is 67108864 bytes; one byte more is refused.
    Write("big.bat", std::string((64 << 20) + 1, 'x'));
    EXPECT_EQ(Run("big.bat --output out.exe"), 1);
    EXPECT_NE(m_err.find("larger than 64 MB"), std::string::npos) << m_err;
}

// A link is followed only when its target lies inside the added folder, so inlink.txt is packed
// under its own name. Links out of pack, a link to pack's parent, a dangling link and a pipe are
// skipped, each with its reason on the error stream, and the build still succeeds. The outside
// file's text must not appear anywhere in the package.
TEST_F(CompileCommand, AFolderWalkStaysInsideItsFolderAndSaysWhatItLeftOut) {
    Write("tool.bat", "echo tool\n");
    Write("outside/secret.txt", "SECRET-OUTSIDE");
    Write("pack/real/inner.txt", "inner");
    Write("pack/plain.txt", "plain");
    fs::create_symlink("../outside/secret.txt", m_dir / "pack/flink.txt");
    fs::create_symlink("real/inner.txt", m_dir / "pack/inlink.txt");
    fs::create_directory_symlink("../outside", m_dir / "pack/dlink");
    fs::create_directory_symlink("..", m_dir / "pack/loop");
    fs::create_symlink("gone.txt", m_dir / "pack/dangling.txt");
    ASSERT_EQ(::mkfifo((m_dir / "pack/pipe.txt").c_str(), 0600), 0);
    ASSERT_EQ(Run("tool.bat --add pack --output out.exe"), 0) << m_err;
    const std::string package = Read(m_dir / "out.exe");
    EXPECT_EQ(package.find("SECRET-OUTSIDE"), std::string::npos) << "a link out of the folder is not followed";
    const std::string manifest = Manifest(package);
    // Files of the folder come in this order within it, with the script last.
    EXPECT_NE(manifest.find("File0=pack\\inlink.txt\r\nFile1=pack\\plain.txt\r\nFile2=pack\\real\\inner.txt\r\n"
                            "File3=tool.bat\r\n"),
              std::string::npos)
        << manifest;
    const std::pair<const char *, const char *> skipped[] = {
        {"flink.txt", "a link that leads out of the added folder"},
        {"dlink", "a link that leads out of the added folder"},
        {"loop", "a link that leads out of the added folder"},
        {"dangling.txt", "a link that leads nowhere"},
        {"pipe.txt", "not an ordinary file"},
    };
    for (const auto &[name, why] : skipped)
        EXPECT_NE(m_err.find(std::string("skipped pack/") + name + ": " + why), std::string::npos)
            << name << ": " << m_err;
    // Links to folders inside, the folder itself among them, are not entered either: they could loop.
    fs::create_directory_symlink("real", m_dir / "pack/rlink");
    // up leads back to pack itself; a link that stays inside is skipped all the same when it leads
    // to a folder.
    fs::create_directory_symlink("..", m_dir / "pack/real/up");
    ASSERT_EQ(Run("tool.bat --add pack --output out.exe"), 0) << m_err;
    for (const char *name : {"pack/rlink", "pack/real/up"})
        EXPECT_NE(m_err.find(std::string("skipped ") + name + ": a link to a folder"), std::string::npos)
            << name << ": " << m_err;
}

// A mask or folder may use / or \, and the packed path starts at the last folder named, so
// src/docs packs c.txt as docs\c.txt. The arguments are single-quoted so the backslash reaches the
// program unchanged.
TEST_F(CompileCommand, MasksAndFoldersTakeEitherSeparator) {
    Write("tool.bat", "echo tool\n");
    Write("docs/a.txt", "a");
    Write("docs/b.md", "b");
    Write("src/docs/c.txt", "c");
    Write("src/other/d.txt", "d");
    // Each packs one file of one folder, nothing else.
    const std::pair<std::string, std::string> cases[] = {
        {"'docs\\*.txt'", "File0=docs\\a.txt\r\nFile1=tool.bat\r\n"},
        {"'docs/*.txt'", "File0=docs\\a.txt\r\nFile1=tool.bat\r\n"},
        {"'src/docs\\*.txt'", "File0=docs\\c.txt\r\nFile1=tool.bat\r\n"},
        {"'src\\docs'", "File0=docs\\c.txt\r\nFile1=tool.bat\r\n"},
    };
    for (const auto &[add, files] : cases) {
        ASSERT_EQ(Run("tool.bat --output out.exe --add " + add), 0) << add << ": " << m_err;
        const std::string manifest = Manifest(Read(m_dir / "out.exe"));
        EXPECT_NE(manifest.find(files), std::string::npos) << add << ": " << manifest;
        // FolderAmount is 1 in every case: only the folder holding the file is counted, never src
        // above it.
        EXPECT_NE(manifest.find("FileAmount=2\r\nFolderAmount=1\r\n"), std::string::npos) << add << ": " << manifest;
    }
    for (const std::string add : {".", "'./*.txt'", "docs/.."}) {
        EXPECT_EQ(Run("tool.bat --output none.exe --add " + add), 1) << add;
        EXPECT_NE(m_err.find("has no name of its own"), std::string::npos) << add << ": " << m_err;
        EXPECT_NE(m_err.find(m_dir.filename().string()), std::string::npos) << add << ": names the folder: " << m_err;
    }
}
