// The delivered command-set files: every command is complete enough for the
// chooser, the parameter editor and Simple Mode, and the names the parser and
// the dialogs look up are where they expect them.
#include "deliveredsets.h"
#include "model/matcher.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

std::string Lower(std::string s) { return LowerAscii(s); }

bool IsPrintableAscii(const std::string &s) {
    for (unsigned char c : s)
        if (c < 32 || c > 126) return false;
    return true;
}

// A German set's texts may hold the umlauts and sharp s of the ANSI code page, nothing else beyond ASCII.
bool IsPrintableGerman(const std::string &s) {
    static const std::string letters = "\xC4\xD6\xDC\xE4\xF6\xFC\xDF";
    for (unsigned char c : s)
        if ((c < 32 || c > 126) && letters.find(static_cast<char>(c)) == std::string::npos) return false;
    return true;
}

bool IsGermanSet(const std::string &fileName) { return fileName.find(".german.") != std::string::npos; }

// How many sub-operators each compound command has, by its catalogue name.
const std::map<std::string, int> &SubOperatorSlots() {
    static const std::map<std::string, int> slots = {{"if", 3}, {"for", 1}, {">", 2},  {">>", 2},  {"<", 2},
                                                     {"|", 2},  {"||", 2},  {"&&", 2}, {"&&&&", 2}};
    return slots;
}

struct Placeholder {
    bool IsSub = false;
    int Index = -1; // -1 when the name is not a number
};

// Splits a template into its placeholders; false when a dollar sign is left open.
bool Placeholders(const std::string &tpl, std::vector<Placeholder> &out) {
    for (std::size_t i = tpl.find('$'); i != std::string::npos; i = tpl.find('$', i + 1)) {
        const std::size_t close = tpl.find('$', i + 1);
        if (close == std::string::npos) return false;
        std::string name = tpl.substr(i + 1, close - i - 1);
        Placeholder p;
        if (name.rfind("sub", 0) == 0) {
            p.IsSub = true;
            name = name.substr(3);
        }
        if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) p.Index = std::stoi(name);
        out.push_back(p);
        i = close;
    }
    return true;
}

class DeliveredSet : public ::testing::TestWithParam<const char *> {
  protected:
    void SetUp() override { m_header = LoadDeliveredSet(m_list, GetParam()); }

    template <typename Check> void ForEachCommand(Check check) const {
        for (int i = 0; i < m_list.Count(); ++i) {
            const TQVXCommand *c = m_list.Get(i);
            SCOPED_TRACE("command " + c->Name);
            check(*c);
        }
    }

    TQVXCommandList m_list;
    TQVXCommandListFile m_header;
};

} // namespace

TEST_P(DeliveredSet, HeaderIsCompleteAndCountsEveryCommand) {
    EXPECT_TRUE(IsValidCommandFile(DeliveredSetPath(GetParam())));
    EXPECT_EQ(m_header.FormatVersion, SupportedFormatVersion);
    EXPECT_FALSE(m_header.Name.empty());
    EXPECT_FALSE(m_header.Description.empty());
    EXPECT_FALSE(m_header.Creator.empty());
    // A command dropped by a load failure, or a stray node, would make these differ.
    EXPECT_GT(m_list.Count(), 0);
    EXPECT_EQ(m_header.CommandCount, m_list.Count());
}

TEST_P(DeliveredSet, EveryCommandIsDescribedForTheChooserAndTheEditor) {
    std::set<std::string> names;
    ForEachCommand([&](const TQVXCommand &c) {
        EXPECT_FALSE(c.Name.empty());
        EXPECT_TRUE(names.insert(Lower(c.Name)).second) << "defined twice";
        EXPECT_FALSE(c.Title.empty());
        EXPECT_FALSE(c.Description.empty());
        EXPECT_FALSE(c.Short.empty());
        EXPECT_EQ(c.ParamCount(), c.MaxParamCount);
        int needful = 0;
        for (int i = 0; i < c.ParamCount(); ++i) {
            const TQVXParam *p = c.GetParam(i);
            SCOPED_TRACE("parameter " + std::to_string(i) + " " + p->Name);
            EXPECT_FALSE(p->Caption.empty());
            EXPECT_FALSE(p->Name.empty());
            EXPECT_FALSE(p->Description.empty());
            // The editor goes from a row back to its parameter by caption, and
            // the parser finds special parameters by name: both must be unique.
            EXPECT_EQ(c.IndexOfParamByCaption(p->Caption), i);
            EXPECT_EQ(c.FindParam(p->Name), p);
            needful += p->Needful ? 1 : 0;
        }
        EXPECT_EQ(c.MinParamCount, needful);
    });
}

TEST_P(DeliveredSet, ColoursAreNamesTheRendererKnows) {
    static const std::set<std::string> known = {"red",     "green",  "blue",   "black",  "yellow", "cyan",
                                                "magenta", "navy",   "orange", "purple", "maroon", "aqua",
                                                "lime",    "silver", "olive",  "gray"};
    ForEachCommand([&](const TQVXCommand &c) { EXPECT_EQ(known.count(Lower(c.Color)), 1u) << c.Color; });
}

TEST_P(DeliveredSet, ParameterKindsSuitTheirEditors) {
    ForEachCommand([&](const TQVXCommand &c) {
        for (int i = 0; i < c.ParamCount(); ++i) {
            const TQVXParam &p = *c.GetParam(i);
            SCOPED_TRACE("parameter " + p.Name);
            switch (p.ParamType) {
            case TQVXParamType::Boolean:
                // A checked box writes the whole allowed-values text, so it must be
                // one switch that the same parameter reads back.
                EXPECT_FALSE(p.AllowedValues.empty());
                EXPECT_EQ(p.AllowedValues.find('|'), std::string::npos);
                EXPECT_TRUE(IsAllowedValue(p.AllowedValues, p.AllowedValues));
                EXPECT_TRUE(MatchesPattern(p.AllowedValues, p.ParsingPattern));
                break;
            case TQVXParamType::List:
                for (const auto &entry : p.AllowedValuesToList())
                    EXPECT_FALSE(entry.empty()) << p.AllowedValues;
                EXPECT_FALSE(p.AllowedValues.empty());
                break;
            case TQVXParamType::Integer:
                // An untouched optional number field writes 0, an argument nobody asked for.
                EXPECT_TRUE(p.Needful);
                EXPECT_FALSE(p.ParsingPattern.empty());
                break;
            default:
                EXPECT_FALSE(p.ParsingPattern.empty());
                break;
            }
        }
    });
}

TEST_P(DeliveredSet, CommandsMatchedInAnyOrderCannotSwapTheirOperands) {
    ForEachCommand([&](const TQVXCommand &c) {
        // if and for are taken apart by the parser itself, not by their patterns.
        if (c.Ordered || SameTextAscii(c.Name, "if") || SameTextAscii(c.Name, "for")) return;
        // Such commands are written back in catalogue order. With switches from fixed
        // lists and at most one free text, only switches move, never a source past a
        // target; a patterned text would also catch any %variable% wherever it stands.
        int freeTexts = 0;
        for (const auto &p : c.Params) {
            SCOPED_TRACE("parameter " + p->Name);
            const bool fixedWords = p->ParamType == TQVXParamType::Boolean || p->ParamType == TQVXParamType::List;
            if (fixedWords) continue;
            EXPECT_EQ(p->ParamType, TQVXParamType::String);
            EXPECT_EQ(p->ParsingPattern, "$string$");
            ++freeTexts;
        }
        EXPECT_LE(freeTexts, 1);
    });
}

TEST_P(DeliveredSet, TemplatesReferOnlyToExistingParts) {
    ForEachCommand([&](const TQVXCommand &c) {
        std::vector<Placeholder> places;
        ASSERT_TRUE(Placeholders(c.Short, places)) << "unclosed placeholder in " << c.Short;
        const auto slots = SubOperatorSlots().find(c.Name);
        for (const auto &p : places) {
            ASSERT_GE(p.Index, 0) << c.Short;
            if (p.IsSub) {
                ASSERT_NE(slots, SubOperatorSlots().end()) << "only compound commands have sub-operators: " << c.Short;
                EXPECT_LT(p.Index, slots->second) << c.Short;
            } else {
                EXPECT_LT(p.Index, c.ParamCount()) << c.Short;
            }
        }
    });
}

TEST_P(DeliveredSet, TextsArePlainAscii) {
    // Names, patterns and values are what scripts hold; the texts a user reads may be German.
    const auto readable = IsGermanSet(GetParam()) ? IsPrintableGerman : IsPrintableAscii;
    ForEachCommand([&](const TQVXCommand &c) {
        for (const std::string *s : {&c.Name, &c.Color})
            EXPECT_TRUE(IsPrintableAscii(*s)) << *s;
        for (const std::string *s : {&c.Title, &c.Description, &c.Short})
            EXPECT_TRUE(readable(*s)) << *s;
        for (const auto &p : c.Params) {
            for (const std::string *s : {&p->Name, &p->AllowedValues, &p->ParsingPattern})
                EXPECT_TRUE(IsPrintableAscii(*s)) << *s;
            for (const std::string *s : {&p->Caption, &p->Description})
                EXPECT_TRUE(readable(*s)) << *s;
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Files, DeliveredSet, ::testing::Values("Commands.xml", "Network.xml"), [](const auto &info) {
    return std::string(info.param).substr(0, std::string(info.param).find('.'));
});
INSTANTIATE_TEST_SUITE_P(German, DeliveredSet, ::testing::Values("Commands.german.xml", "Network.german.xml"),
                         [](const auto &info) {
                             return std::string(info.param).substr(0, std::string(info.param).find('.'));
                         });

namespace {

const TQVXCommandList &StandardList() {
    static const TQVXCommandList *list = [] {
        auto *l = new TQVXCommandList;
        LoadDeliveredSet(*l, "Commands.xml");
        return l;
    }();
    return *list;
}

// Looked up as script text spells it (so "&" finds the command named "&&").
const TQVXCommand *Standard(const char *name) { return StandardList().FindCommand(name); }

// Looked up by the exact catalogue name, without the ampersand mapping.
const TQVXCommand *ByCatalogueName(const std::string &name) {
    for (int i = 0; i < StandardList().Count(); ++i)
        if (StandardList().Get(i)->Name == name) return StandardList().Get(i);
    return nullptr;
}

} // namespace

TEST(StandardSet, HasTheInterpretersCommandsAndTheCommonPrograms) {
    const char *names[] = {// built into the interpreter
                           "assoc", "break", "call", "cd", "chdir", "cls", "color", "copy", "date", "del", "erase",
                           "dir", "echo", "endlocal", "exit", "for", "ftype", "goto", "if", "md", "mkdir", "mklink",
                           "move", "path", "pause", "popd", "prompt", "pushd", "rd", "rmdir", "rem", "ren", "rename",
                           "set", "setlocal", "shift", "start", "time", "title", "type", "ver", "verify", "vol",
                           // programs scripts call most, and the backup wizard's archivers
                           "attrib", "chcp", "choice", "clip", "cmd", "comp", "expand", "fc", "find", "findstr",
                           "forfiles", "hostname", "icacls", "ipconfig", "mode", "more", "net", "netstat", "nslookup",
                           "ping", "powershell", "reg", "robocopy", "sc", "schtasks", "setx", "shutdown", "sort",
                           "subst", "systeminfo", "takeown", "taskkill", "tasklist", "timeout", "tree", "where",
                           "whoami", "xcopy", "zip", "unzip", "cabarc"};
    for (const char *name : names) {
        const TQVXCommand *c = Standard(name);
        ASSERT_NE(c, nullptr) << name;
        EXPECT_TRUE(c->DisplayInNew) << name;
    }
}

TEST(StandardSet, NamesWithAMeaningElsewhereHaveTheirShape) {
    struct Row {
        const char *Name;
        int Params;
    };
    const Row rows[] = {
        {"exist", 1}, {"errorlevel", 1}, {"defined", 1}, {"cmdextversion", 1}, // IF conditions
        {"==", 2},    {"equ", 2},        {"neq", 2},     {"lss", 2},           {"leq", 2}, {"gtr", 2},
        {"geq", 2},   {"%", 2},          {"%%", 2},                   // comparisons
        {":", 1},     {"rem", 1},                                     // whole-line values
        {">", 1},     {">>", 1},         {"<", 1},                    // target in param 0
        {"|", 0},     {"||", 0},         {"&&", 0},      {"&&&&", 0}, // sub-operators only
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.Name);
        const TQVXCommand *c = ByCatalogueName(row.Name);
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->ParamCount(), row.Params);
    }
    // The redirection editor shows and writes the target file as parameter 0.
    for (const char *name : {">", ">>", "<"})
        EXPECT_TRUE(MatchesPattern("\"%TEMP%\\out.txt\"", Standard(name)->GetParam(0)->ParsingPattern)) << name;
    // Script text spells the chains with single ampersands.
    EXPECT_EQ(Standard("&")->Name, "&&");
    EXPECT_EQ(Standard("&&")->Name, "&&&&");
}

TEST(StandardSet, IfKeepsItsSwitchesWhereTheEditorLooks) {
    const TQVXCommand *c = Standard("if");
    ASSERT_NE(c, nullptr);
    ASSERT_GE(c->ParamCount(), 3);
    EXPECT_EQ(c->GetParam(0)->Name, "/i");
    EXPECT_EQ(c->GetParam(1)->Name, "[not]");
    ASSERT_NE(c->FindParam("else"), nullptr);
    // The IF editor writes "not" into parameter 1, and scripts write all three in any case.
    const struct {
        const TQVXParam *Param;
        const char *Text;
    } written[] = {
        {c->GetParam(1), "not"}, {c->GetParam(1), "NOT"}, {c->GetParam(0), "/I"}, {c->FindParam("else"), "ELSE"}};
    for (const auto &w : written)
        EXPECT_TRUE(IsAllowedValue(w.Text, w.Param->AllowedValues)) << w.Text;
}

TEST(StandardSet, ForHasTheTenPartsInScriptOrder) {
    const TQVXCommand *c = Standard("for");
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->ParamCount(), 10);
    // The parser finds the switches by name and the rest by position.
    const char *switches[] = {"/d", "/r", "/l", "/f"};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(c->GetParam(i)->Name, switches[i]);
    const struct {
        int Index;
        const char *Text;
    } accepted[] = {{0, "/D"},  {3, "/f"}, {4, "\"tokens=1,2 delims=,\""}, {5, "\"C:\\Data\""},
                    {6, "%%f"}, {7, "IN"}, {8, "(*.txt *.log)"},           {9, "do"}};
    for (const auto &a : accepted) {
        const TQVXParam *p = c->GetParam(a.Index);
        EXPECT_TRUE(MatchesPattern(a.Text, p->ParsingPattern) && IsAllowedValue(a.Text, p->AllowedValues))
            << a.Index << " " << a.Text;
    }
    for (int required : {6, 7, 8, 9})
        EXPECT_TRUE(c->GetParam(required)->Needful) << required;
}

TEST(StandardSet, CommandsThatCanDestroyDataWarn) {
    const struct {
        const char *Name;
        bool Dangerous;
    } rows[] = {{"del", true},      {"erase", true}, {"rd", true},       {"rmdir", true}, {"format", true},
                {"shutdown", true}, {"reg", true},   {"taskkill", true}, {"dir", false},  {"type", false},
                {"echo", false},    {"copy", false}, {"ping", false}};
    for (const auto &row : rows) {
        ASSERT_NE(Standard(row.Name), nullptr) << row.Name;
        EXPECT_EQ(Standard(row.Name)->IsDangerous(), row.Dangerous) << row.Name;
    }
}

TEST(CombinedSets, SecondSetAddsOnlyNewNames) {
    TQVXCommandList standard;
    LoadDeliveredSet(standard, "Commands.xml");
    TQVXCommandList both;
    LoadDeliveredSet(both, "Commands.xml");
    const TQVXCommandListFile network = LoadDeliveredSet(both, "Network.xml");
    ASSERT_GT(network.CommandCount, 0);
    EXPECT_EQ(both.Count(), standard.Count() + network.CommandCount);
    for (int i = standard.Count(); i < both.Count(); ++i) {
        const TQVXCommand *added = both.Get(i);
        EXPECT_EQ(standard.FindCommand(added->Name), nullptr) << added->Name << " repeats a standard command";
        EXPECT_EQ(both.FindCommand(added->Name), added) << added->Name;
    }
}

TEST(CombinedSets, OnAClashTheEarlierFileWins) {
    TQVXCommandList list;
    LoadDeliveredSet(list, "Commands.xml");
    const int first = list.Count();
    LoadDeliveredSet(list, "Commands.xml");
    ASSERT_EQ(list.Count(), 2 * first);
    for (int i = 0; i < first; ++i) {
        const TQVXCommand *c = list.Get(i);
        // Script text names the single-ampersand chain "&"; "&&" would find the double one.
        EXPECT_EQ(list.FindCommand(c->Name == "&&" ? "&" : c->Name), c) << c->Name;
        EXPECT_EQ(list.Get(first + i)->Name, c->Name);
    }
}
