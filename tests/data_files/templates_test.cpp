// The delivered templates: each has its description naming it and an icon, and
// its script is recognised line by line and written back unchanged.
#include "common/scripttest.h"
#include "deliveredsets.h"
#include "model/parser.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

namespace fs = std::filesystem;
using namespace scripttest;

namespace {

fs::path TemplatesFolder() { return fs::path(QUIVEX_SOURCE_DATA) / "Templates"; }

// The key must begin the text or follow a line feed, and "=" must come right after it, so "Name"
// does not match "Names=". The value runs up to CR or LF. The first match wins, and a missing key
// gives an empty string.
std::string MainValue(const std::string &ini, const std::string &key) {
    std::smatch m;
    const std::regex line("(^|\\n)" + key + "=([^\\r\\n]*)");
    return std::regex_search(ini, m, line) ? m[2].str() : std::string();
}

TEST(DeliveredTemplates, EachHasItsDescriptionAnIconAndAScriptThatWritesBackUnchanged) {
    const auto scripts = ScriptsIn(TemplatesFolder());
    // Fewer scripts than this suggests the wrong folder was read.
    ASSERT_GE(scripts.size(), 8u);
    for (const fs::path &script : scripts) {
        const std::string name = script.stem().string();
        SCOPED_TRACE(name);
        const std::string description = ReadFile(script.parent_path() / (name + ".tpl"));
        ASSERT_FALSE(description.empty());
        // rfind with position 0 returns 0 only when the text starts with the prefix, which makes
        // it a starts-with test.
        EXPECT_EQ(description.rfind("[Main]\r\n", 0), 0u);
        EXPECT_EQ(MainValue(description, "Name"), name);
        EXPECT_FALSE(MainValue(description, "Description").empty());
        const std::string icon = MainValue(description, "Icon");
        ASSERT_FALSE(icon.empty());
        const std::string iconBytes = ReadFile(script.parent_path() / icon);
        ASSERT_GE(iconBytes.size(), 6u);
        // The first four bytes must equal the header given here. The size check above guarantees
        // they exist.
        EXPECT_EQ(iconBytes.substr(0, 4), std::string("\0\0\1\0", 4)) << "a Windows icon file";

        const std::string text = ReadFile(script);
        // Only the first line end is checked. "a\r\nb" gives 2 on both sides. A file with no LF
        // gives npos on the left and 0 on the right (npos + 1 wraps), so it fails.
        EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1) << "CR LF line ends";
        TBATParser parser(&DeliveredCatalogue());
        parser.ParseText(text);
        // The default text form must reproduce the file byte for byte, CR LF ends included.
        EXPECT_EQ(parser.GetScriptText(), text);
        for (int i = 0; i < parser.Operators.Count(); ++i) {
            TQVXOperator *op = parser.Operators.Get(i);
            if (!op->IsEmptyLine) EXPECT_NE(op->Command, nullptr) << "line " << i + 1 << ": " << op->GetLine();
        }
    }
}

TEST(DeliveredTemplates, TheBasicScriptComesFirstByName) {
    std::vector<std::string> names;
    for (const fs::path &script : ScriptsIn(TemplatesFolder()))
        names.push_back(script.stem().string());
    // The comparison ignores case, so "basic Script" and "Basic Script" sort alike.
    std::sort(names.begin(), names.end(), [](const std::string &a, const std::string &b) {
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [](char x, char y) { return std::tolower(x) < std::tolower(y); });
    });
    ASSERT_FALSE(names.empty());
    EXPECT_EQ(names.front(), "Basic Script");
    EXPECT_EQ(ReadFile(TemplatesFolder() / "Basic Script.bat").rfind("@echo off\r\nsetlocal\r\n", 0), 0u);
}

} // namespace
