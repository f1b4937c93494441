// Properties of writing back whole scripts: nothing changes twice, nothing is
// lost, and the written-back script does what the original did.
#include "testcatalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const fs::path& p, const std::string& text) {
    std::ofstream out(p, std::ios::binary);
    out << text;
}

std::vector<fs::path> Fixtures() {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(fs::path(QUIVEX_TEST_DATA) / "roundtrip"))
        if (e.path().extension() == ".bat") out.push_back(e.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::string NonBlankCharacters(const std::string& text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

TEST(RoundTrip, WritingBackIsIdempotentAndLosesNothing) {
    const auto fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    for (const auto& path : fixtures) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = ReadFile(path);
        const std::string once = RoundTrip(original);
        EXPECT_EQ(RoundTrip(once), once);
        EXPECT_EQ(NonBlankCharacters(once), NonBlankCharacters(original));
    }
}

namespace {

struct RunResult {
    std::string Out, Err;
    int Code = -1;
};

bool WineAvailable() { return std::system("command -v wine >/dev/null 2>&1") == 0; }

RunResult RunUnderWine(const fs::path& dir, const std::string& script) {
    fs::remove_all(dir);
    fs::create_directories(dir);
    WriteFile(dir / "t.bat", script);
    const std::string cmd = "cd '" + dir.string() + "' && WINEDEBUG=-all wine cmd /c t.bat >out.txt 2>err.txt </dev/null";
    RunResult r;
    const int status = std::system(cmd.c_str());
    r.Code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.Out = ReadFile(dir / "out.txt");
    r.Err = ReadFile(dir / "err.txt");
    return r;
}

} // namespace

TEST(RoundTrip, WrittenBackScriptsBehaveTheSameUnderWine) {
    if (!WineAvailable()) GTEST_SKIP() << "wine is not installed";
    const fs::path work = fs::temp_directory_path() / ("quivex-wine-" + std::to_string(::getpid()));
    RunUnderWine(work / "warmup", "@echo off\r\n"); // creates the prefix when the test runs alone
    for (const auto& path : Fixtures()) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = ReadFile(path);
        const RunResult before = RunUnderWine(work / "run", original);
        const RunResult after = RunUnderWine(work / "run", RoundTrip(original));
        EXPECT_FALSE(before.Out.empty());
        EXPECT_EQ(after.Out, before.Out);
        EXPECT_EQ(after.Err, before.Err);
        EXPECT_EQ(after.Code, before.Code);
    }
    fs::remove_all(work);
}
