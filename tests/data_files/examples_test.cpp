// The example scripts read with the delivered command sets: every line is
// recognised, the generator's form of them changes nothing twice and loses
// nothing, and it behaves the same under the interpreter.
#include "common/scripttest.h"
#include "deliveredsets.h"
#include "model/parser.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace scripttest;

namespace {

std::vector<fs::path> Examples() { return ScriptsIn(fs::path(QUIVEX_SOURCE_DATA) / "Examples"); }

// A line is recognised when every part of it, down to the nested commands, is a catalogue command.
bool Recognised(const TQVXOperator *op) {
    if (!op) return true;
    if (!op->Command) return false;
    return std::all_of(op->SubOperators.begin(), op->SubOperators.end(),
                       [](const auto &sub) { return Recognised(sub.get()); });
}

struct Recognition {
    int Lines = 0;
    int Known = 0;
    std::vector<std::string> Unknown; // the lines written back, for the failure message
};

Recognition Recognise(const std::string &text) {
    TBATParser parser(&DeliveredCatalogue());
    parser.ParseText(text);
    Recognition r;
    for (int i = 0; i < parser.Operators.Count(); ++i) {
        TQVXOperator *op = parser.Operators.Get(i);
        if (op->IsEmptyLine) continue;
        ++r.Lines;
        if (Recognised(op))
            ++r.Known;
        else
            r.Unknown.push_back(std::to_string(i + 1) + ": " + op->GetLine());
    }
    return r;
}

std::string WrittenBack(const std::string &text) {
    TBATParser parser(&DeliveredCatalogue());
    parser.ParseText(text);
    return parser.GetScriptText(TQVXTextForm::Generated);
}

std::string Join(const std::vector<std::string> &lines) {
    std::string out;
    for (const auto &l : lines)
        out += l + "\n";
    return out;
}

} // namespace

TEST(Examples, AreWindowsTextFiles) {
    const auto examples = Examples();
    ASSERT_FALSE(examples.empty());
    for (const auto &path : examples) {
        SCOPED_TRACE(path.filename().string());
        const std::string text = ReadFile(path);
        ASSERT_FALSE(text.empty());
        EXPECT_EQ(text.back(), '\n');
        for (std::size_t i = 0; i < text.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(text[i]);
            if (c == '\n')
                ASSERT_TRUE(i > 0 && text[i - 1] == '\r') << "bare line feed at offset " << i;
            else if (c == '\r')
                ASSERT_TRUE(i + 1 < text.size() && text[i + 1] == '\n') << "bare carriage return at offset " << i;
            else
                ASSERT_TRUE(c == '\t' || (c >= 32 && c < 127)) << "byte " << int(c) << " at offset " << i;
        }
    }
}

TEST(Examples, EveryLineIsRecognised) {
    const auto examples = Examples();
    ASSERT_FALSE(examples.empty());
    for (const auto &path : examples) {
        SCOPED_TRACE(path.filename().string());
        const Recognition r = Recognise(ReadFile(path));
        EXPECT_GT(r.Lines, 0);
        EXPECT_TRUE(r.Unknown.empty()) << "lines kept as unknown text:\n" << Join(r.Unknown);
    }
}

TEST(Examples, WritingBackIsIdempotentAndLosesNothing) {
    for (const auto &path : Examples()) {
        SCOPED_TRACE(path.filename().string());
        const std::string original = ReadFile(path);
        const std::string once = WrittenBack(original);
        EXPECT_EQ(WrittenBack(once), once);
        EXPECT_EQ(NonBlankCharacters(once), NonBlankCharacters(original));
    }
}

namespace {

// Digits are masked since two runs a moment apart may differ in dates, times and sizes.
std::string MaskDigits(const std::string &text) {
    std::string masked;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] >= '0' && text[i] <= '9') {
            masked += '#';
            while (i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9')
                ++i;
        } else if (text[i] != '\r') {
            masked += text[i];
        }
    }
    return masked;
}

// Output, errors and exit code of a run under wine, ready for comparison.
std::string RunMasked(const fs::path &folder, const std::string &name, const fs::path &scratch) {
    const RunResult r = RunUnderWine(folder, name, scratch);
    return MaskDigits(r.Out) + "\n--- errors\n" + MaskDigits(r.Err) + "--- exit " + std::to_string(r.Code);
}

} // namespace

TEST(Examples, WrittenBackScriptsBehaveTheSameUnderTheInterpreter) {
    if (!WineAvailable()) GTEST_SKIP() << "wine is not installed";
    const fs::path work = fs::temp_directory_path() / ("quivex-examples-" + std::to_string(::getpid()));
    const fs::path run = work / "run";
    for (const auto &path : Examples()) {
        SCOPED_TRACE(path.filename().string());
        const std::string name = path.filename().string();
        const std::string original = ReadFile(path);
        // Both versions run from the same folder under the same name, so paths in the output agree.
        fs::remove_all(run);
        fs::create_directories(run);
        WriteFile(run / name, original);
        const std::string before = RunMasked(run, name, work);
        EXPECT_NE(before.substr(0, before.find("\n--- errors")).find_first_not_of("\n"), std::string::npos)
            << "the example printed nothing";
        WriteFile(run / name, WrittenBack(original));
        const std::string after = RunMasked(run, name, work);
        EXPECT_EQ(after, before);
    }
    fs::remove_all(work);
}

// Prints how much of the parser's round-trip fixtures the delivered sets
// recognise. The share is reported rather than asserted: the fixtures also hold
// lines (stray blanks, doubled @, blocks closed on the same line) that no
// command set can make known.
TEST(RoundTripFixtures, RecognitionShareIsReported) {
    const auto fixtures = ScriptsIn(fs::path(QUIVEX_TEST_DATA) / "roundtrip");
    if (fixtures.empty()) GTEST_SKIP() << "no round-trip fixtures";
    int lines = 0, known = 0;
    std::vector<std::string> unknown;
    for (const auto &path : fixtures) {
        const Recognition r = Recognise(ReadFile(path));
        lines += r.Lines;
        known += r.Known;
        for (const auto &u : r.Unknown)
            unknown.push_back(path.filename().string() + ":" + u);
    }
    std::cout << "[ recognition ] " << known << " of " << lines << " non-empty fixture lines ("
              << (lines ? 100.0 * known / lines : 0.0) << " %)\n"
              << Join(unknown);
    RecordProperty("FixtureLines", lines);
    RecordProperty("FixtureLinesRecognised", known);
    EXPECT_GT(lines, 0);
}
