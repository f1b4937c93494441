#pragma once
// Tests that run the real program's command lines without any display, each in
// a temporary folder of its own that also holds the program's settings folder.

#include "common/scripttest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

class AppCommandTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string folder = (std::filesystem::temp_directory_path() / "quivex-app-XXXXXX").string();
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        m_dir = folder;
    }
    void TearDown() override {
        // A test may have taken the write permission away from a folder inside.
        std::error_code ec;
        for (const auto &e : std::filesystem::recursive_directory_iterator(m_dir, ec))
            if (e.is_directory(ec))
                std::filesystem::permissions(e.path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(m_dir, ec);
    }

    // Runs quivex with the arguments and redirections from the test folder,
    // with no display and the settings folder inside the test folder; its exit code.
    int RunQuivex(const std::string &argsAndRedirections) const {
        const std::string cmd = "cd '" + m_dir.string() +
                                "' && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM XDG_CONFIG_HOME='" +
                                (m_dir / "config").string() + "' '" QUIVEX_APP_DIR "/quivex' " + argsAndRedirections;
        const int status = std::system(cmd.c_str());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    // Writes the file in the test folder, making its folders; its path.
    std::string Write(const std::string &name, const std::string &text) const {
        const std::filesystem::path p = m_dir / name;
        std::filesystem::create_directories(p.parent_path());
        scripttest::WriteFile(p, text);
        return p.string();
    }
    static std::string Read(const std::filesystem::path &p) { return scripttest::ReadFile(p); }

    std::filesystem::path m_dir;
};
