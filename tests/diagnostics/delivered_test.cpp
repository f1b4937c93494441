// The scripts Quivex delivers and the round-trip fixtures are clean: a problem
// reported in them is either a false alarm or a fault of the script.
#include "common/scripttest.h"
#include "diagnostics/diagnostics.h"

#include <gtest/gtest.h>

using namespace scripttest;

namespace {

// Formats each problem as "line:column code", one per line, with the zero-based Line and Column
// shifted to count from 1. An empty string therefore means no problems, and a failing EXPECT_EQ
// prints every problem in the script at once.
std::string Describe(const std::vector<TQVXDiagnostic> &problems) {
    std::string out;
    for (const TQVXDiagnostic &d : problems)
        out +=
            std::to_string(d.Line + 1) + ":" + std::to_string(d.Column + 1) + " " + DiagnosticCodeName(d.Code) + "\n";
    return out;
}

// Collects every script that ScriptsIn finds under Examples, plus each .bat, .cmd or .tpl file at
// any depth under Templates. Templates may be absent, and then only the examples are checked.
std::vector<fs::path> DeliveredScripts() {
    std::vector<fs::path> scripts = ScriptsIn(fs::path(QUIVEX_SOURCE_DATA) / "Examples");
    const fs::path templates = fs::path(QUIVEX_SOURCE_DATA) / "Templates";
    if (fs::is_directory(templates))
        for (const auto &e : fs::recursive_directory_iterator(templates))
            if (e.path().extension() == ".bat" || e.path().extension() == ".cmd" || e.path().extension() == ".tpl")
                scripts.push_back(e.path());
    return scripts;
}

} // namespace

TEST(DeliveredScripts, HaveNoProblems) {
    const auto scripts = DeliveredScripts();
    // Without this guard, a wrong data path would leave the list empty and the loop would pass
    // without checking anything.
    ASSERT_FALSE(scripts.empty());
    for (const fs::path &script : scripts)
        EXPECT_EQ(Describe(AnalyzeScript(ReadFile(script))), "") << script;
}

TEST(DeliveredScripts, RoundTripFixturesHaveNoProblems) {
    const auto scripts = ScriptsIn(fs::path(QUIVEX_TEST_DATA) / "roundtrip");
    ASSERT_FALSE(scripts.empty());
    for (const fs::path &script : scripts)
        EXPECT_EQ(Describe(AnalyzeScript(ReadFile(script))), "") << script;
}
