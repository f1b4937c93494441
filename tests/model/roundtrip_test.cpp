// Properties of writing back whole scripts: nothing changes twice, nothing is
// lost, and the written-back script does what the original did.
#include "common/scripttest.h"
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
using namespace scripttest;

namespace {

std::vector<fs::path> Fixtures() { return ScriptsIn(fs::path(QUIVEX_TEST_DATA) / "roundtrip"); }

} // namespace

TEST(RoundTrip, WritingBackIsIdempotentAndLosesNothing) {
    const auto fixtures = Fixtures();
    ASSERT_FALSE(fixtures.empty());
    for (const auto &path : fixtures) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = ReadFile(path);
        const std::string once = RoundTrip(original);
        EXPECT_EQ(RoundTrip(once), once);
        EXPECT_EQ(NonBlankCharacters(once), NonBlankCharacters(original));
    }
}

TEST(RoundTrip, WrittenBackScriptsBehaveTheSameUnderWine) {
    if (!WineAvailable()) GTEST_SKIP() << "wine is not installed";
    const fs::path work = fs::temp_directory_path() / ("quivex-wine-" + std::to_string(::getpid()));
    const fs::path run = work / "run";
    // Both versions run from the same folder under the same name, so paths in the output agree.
    const auto runScript = [&](const std::string &text) {
        fs::remove_all(run);
        fs::create_directories(run);
        WriteFile(run / "t.bat", text);
        return RunUnderWine(run, "t.bat", work);
    };
    for (const auto &path : Fixtures()) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = ReadFile(path);
        const RunResult before = runScript(original);
        const RunResult after = runScript(RoundTrip(original));
        EXPECT_FALSE(before.Out.empty());
        EXPECT_EQ(after.Out, before.Out);
        EXPECT_EQ(after.Err, before.Err);
        EXPECT_EQ(after.Code, before.Code);
    }
    fs::remove_all(work);
}
