// The German command sets against the English ones they are translated from:
// the same commands, parameters and patterns, so every script reads the same,
// and no text a user reads left in English.
#include "common/scripttest.h"
#include "deliveredsets.h"
#include "model/parser.h"
#include "platform/ansitext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// One English set, the German set written from it, and the file under CommandSetTranslations that
// holds its texts.
struct Translation {
    const char *English;
    const char *German;
    const char *Table; // the texts scripts/translate-commands.py writes the German set from
};

// Catalogue loads these sets in this order, the standard set before the network set, as
// DeliveredCatalogue does.
const Translation kSets[] = {{"Commands.xml", "Commands.german.xml", "Commands.german.tsv"},
                             {"Network.xml", "Network.german.xml", "Network.german.tsv"}};

// GoogleTest uses this overload to print the parameter in failure messages, so a failure names the
// German file.
void PrintTo(const Translation &t, std::ostream *os) { *os << t.German; }

std::string Lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// The matches are sorted, so only the multiset matters. "$2$ ... $1$" and "$1$ ... $2$" both give
// {"$1$", "$2$"}, while a duplicated or missing placeholder differs.
std::vector<std::string> PlaceholdersOf(const std::string &text) {
    static const std::regex placeholder(R"(\$(sub)?\d+\$)");
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), placeholder); it != std::sregex_iterator(); ++it)
        found.push_back(it->str());
    std::sort(found.begin(), found.end());
    return found;
}

// Words German writes as English does; a text of only these needs no translation.
const std::set<std::string> &SharedWords() {
    static const std::set<std::string> words = {"adapter", "cabinet", "computer",  "definition", "filter", "gateway",
                                                "gzip",    "host",    "installer", "option",     "ping",   "port",
                                                "route",   "server",  "system",    "terminal",   "text",   "threading",
                                                "threads", "unicode", "variable",  "version"};
    return words;
}

// The command words of a command: its name, its parameters' names and their values.
std::set<std::string> CommandWords(const TQVXCommand &c) {
    // Every word is lower-cased, so lookups match regardless of case. For a list parameter, each
    // allowed value counts as a word.
    std::set<std::string> words = {Lower(c.Name)};
    for (const auto &p : c.Params) {
        words.insert(Lower(p->Name));
        for (const auto &v : p->AllowedValuesToList())
            words.insert(Lower(v));
    }
    return words;
}

// True when a text left as in English is only placeholders, signs, command words and shared words.
bool NeedsNoTranslation(const std::string &text, const std::set<std::string> &commandWords) {
    static const std::regex word(R"([A-Za-z]+)");
    // Placeholders become spaces first, so the "sub" inside "$sub1$" is not taken as a word. Only
    // letter runs are tested, which means digits and signs never need translating. Text with no
    // letters passes.
    const std::string bare = std::regex_replace(text, std::regex(R"(\$(sub)?\d+\$)"), " ");
    for (auto it = std::sregex_iterator(bare.begin(), bare.end(), word); it != std::sregex_iterator(); ++it) {
        const std::string w = Lower(it->str());
        if (!commandWords.count(w) && !SharedWords().count(w)) return false;
    }
    return true;
}

// English words no German sentence uses, found outside quotes and outside switches and names (/all, @file, a.txt).
std::vector<std::string> EnglishWordsIn(const std::string &text) {
    static const std::set<std::string> english = {
        "the",   "and",    "of",      "to",    "is",      "are",      "when",  "with", "from",
        "that",  "this",   "which",   "its",   "it",      "or",       "for",   "only", "file",
        "files", "folder", "folders", "shows", "written", "followed", "empty", "into", "than",
        "after", "before", "each",    "what",  "prints",  "runs",     "does"};
    // Quoted parts are removed first. Tokens lose trailing punctuation and leading parentheses, so
    // "(the" and "the." both count as "the". A token still holding any of the listed signs, such
    // as "a.txt" or "/all", is skipped. Matching ignores case, but each word is reported as
    // written.
    const std::string unquoted = std::regex_replace(text, std::regex(R"("[^"]*")"), " ");
    std::istringstream tokens(unquoted);
    std::vector<std::string> found;
    for (std::string token; tokens >> token;) {
        while (!token.empty() && std::string(",;:()!?.").find(token.back()) != std::string::npos)
            token.pop_back();
        while (!token.empty() && std::string("(").find(token.front()) != std::string::npos)
            token.erase(0, 1);
        if (token.find_first_of("/\\-@$%=:.+*!") != std::string::npos) continue;
        if (english.count(Lower(token))) found.push_back(token);
    }
    return found;
}

// The table as the script reads it: (command name or empty, English text) to German text, in ANSI.
std::map<std::pair<std::string, std::string>, std::string> ReadTable(const std::string &fileName) {
    // Every column is converted from UTF-8 to ANSI to match the loaded sets. Trailing CR, blank
    // lines and lines starting with # are skipped. A two-column row gets an empty command, making
    // it a text shared by all commands. Rows with any other column count are dropped, and a
    // repeated key keeps the last row.
    std::map<std::pair<std::string, std::string>, std::string> table;
    std::istringstream lines(scripttest::ReadFile(fs::path(QUIVEX_SOURCE_DATA) / "CommandSetTranslations" / fileName));
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::vector<std::string> columns;
        std::istringstream parts(line);
        for (std::string part; std::getline(parts, part, '\t');)
            columns.push_back(Utf8ToAnsi(part));
        if (columns.size() == 2) columns.insert(columns.begin(), std::string());
        if (columns.size() == 3) table[{columns[0], columns[1]}] = columns[2];
    }
    return table;
}

// Each test gets fresh lists filled in SetUp. The headers are kept because LoadDeliveredSet
// returns them with the format version and header fields filled in.
class TranslatedSet : public ::testing::TestWithParam<Translation> {
  protected:
    void SetUp() override {
        m_englishHeader = LoadDeliveredSet(m_english, GetParam().English);
        m_germanHeader = LoadDeliveredSet(m_german, GetParam().German);
        // A fatal failure in SetUp skips the test body, so an empty English set never reaches the
        // comparisons.
        ASSERT_GT(m_english.Count(), 0);
    }

    TQVXCommandList m_english;
    TQVXCommandList m_german;
    TQVXCommandListFile m_englishHeader;
    TQVXCommandListFile m_germanHeader;
};

} // namespace

TEST_P(TranslatedSet, HasTheSameCommandsParametersAndPatterns) {
    EXPECT_EQ(m_germanHeader.FormatVersion, m_englishHeader.FormatVersion);
    EXPECT_EQ(m_germanHeader.Creator, m_englishHeader.Creator);
    EXPECT_EQ(m_germanHeader.Icon, m_englishHeader.Icon);
    EXPECT_EQ(m_germanHeader.CommandCount, m_englishHeader.CommandCount);
    // Commands are paired by position, not by name, so both sets must hold them in the same order.
    // This assert keeps Get(i) within both lists.
    ASSERT_EQ(m_german.Count(), m_english.Count());
    for (int i = 0; i < m_english.Count(); ++i) {
        const TQVXCommand &e = *m_english.Get(i);
        const TQVXCommand &g = *m_german.Get(i);
        SCOPED_TRACE("command " + e.Name);
        EXPECT_EQ(g.Name, e.Name);
        EXPECT_EQ(g.Color, e.Color);
        EXPECT_EQ(g.Ordered, e.Ordered);
        EXPECT_EQ(g.DisplayInNew, e.DisplayInNew);
        EXPECT_EQ(g.MinParamCount, e.MinParamCount);
        EXPECT_EQ(g.MaxParamCount, e.MaxParamCount);
        // A row may put the parts in another order, but shows every part the English row shows.
        EXPECT_EQ(PlaceholdersOf(g.Short), PlaceholdersOf(e.Short)) << g.Short;
        // Parameters are also paired by position; the assert keeps GetParam(k) within the German
        // command.
        ASSERT_EQ(g.ParamCount(), e.ParamCount());
        for (int k = 0; k < e.ParamCount(); ++k) {
            const TQVXParam &ep = *e.GetParam(k);
            const TQVXParam &gp = *g.GetParam(k);
            SCOPED_TRACE("parameter " + ep.Name);
            EXPECT_EQ(gp.Name, ep.Name);
            EXPECT_EQ(gp.Id, ep.Id);
            EXPECT_EQ(gp.ParamType, ep.ParamType);
            EXPECT_EQ(gp.Needful, ep.Needful);
            EXPECT_EQ(gp.ParsingPattern, ep.ParsingPattern);
            EXPECT_EQ(gp.AllowedValues, ep.AllowedValues);
        }
    }
}

TEST_P(TranslatedSet, LeavesNoTextAUserReadsInEnglish) {
    // An identical text passes only if it needs no translation. Every German text, translated or
    // not, must also be free of the listed English words. Header texts get an empty word set, so
    // only shared words excuse them.
    auto check = [](const std::string &german, const std::string &english, const std::set<std::string> &words) {
        SCOPED_TRACE(english);
        if (german == english) {
            EXPECT_TRUE(NeedsNoTranslation(german, words)) << "not translated";
        }
        EXPECT_EQ(EnglishWordsIn(german), std::vector<std::string>()) << german;
    };
    check(m_germanHeader.Name, m_englishHeader.Name, {});
    check(m_germanHeader.Description, m_englishHeader.Description, {});
    ASSERT_EQ(m_german.Count(), m_english.Count());
    for (int i = 0; i < m_english.Count(); ++i) {
        const TQVXCommand &e = *m_english.Get(i);
        const TQVXCommand &g = *m_german.Get(i);
        const std::set<std::string> words = CommandWords(e);
        check(g.Title, e.Title, words);
        check(g.Description, e.Description, words);
        check(g.Short, e.Short, words);
        // The minimum keeps indexing within both commands, since this test does not itself require
        // equal parameter counts.
        for (int k = 0; k < std::min(e.ParamCount(), g.ParamCount()); ++k) {
            check(g.GetParam(k)->Caption, e.GetParam(k)->Caption, words);
            check(g.GetParam(k)->Description, e.GetParam(k)->Description, words);
        }
    }
}

TEST_P(TranslatedSet, IsWrittenFromItsTableOfTexts) {
    // A set edited by hand, or an English text changed without its table, would be out of step.
    const auto table = ReadTable(GetParam().Table);
    ASSERT_FALSE(table.empty());
    // Empty English texts are skipped. A row for this command is tried first, then the shared row
    // with an empty command. A missing row records a fatal failure but returns only from the
    // lambda, so the remaining texts are still checked.
    auto check = [&](const std::string &command, const std::string &english, const std::string &german) {
        if (english.empty()) return;
        auto found = table.find({command, english});
        if (found == table.end()) found = table.find({std::string(), english});
        ASSERT_TRUE(found != table.end()) << "no German text for: " << english;
        EXPECT_EQ(german, found->second) << english;
    };
    // Header texts belong to no command, so only shared rows can match them.
    check("", m_englishHeader.Name, m_germanHeader.Name);
    check("", m_englishHeader.Description, m_germanHeader.Description);
    ASSERT_EQ(m_german.Count(), m_english.Count());
    for (int i = 0; i < m_english.Count(); ++i) {
        const TQVXCommand &e = *m_english.Get(i);
        const TQVXCommand &g = *m_german.Get(i);
        check(e.Name, e.Title, g.Title);
        check(e.Name, e.Description, g.Description);
        check(e.Name, e.Short, g.Short);
        for (int k = 0; k < std::min(e.ParamCount(), g.ParamCount()); ++k) {
            check(e.Name, e.GetParam(k)->Caption, g.GetParam(k)->Caption);
            check(e.Name, e.GetParam(k)->Description, g.GetParam(k)->Description);
        }
    }
}

// The suite name is the English file name up to the first dot, so "Commands.xml" gives "Commands".
INSTANTIATE_TEST_SUITE_P(German, TranslatedSet, ::testing::ValuesIn(kSets), [](const auto &info) {
    const std::string name = info.param.English;
    return name.substr(0, name.find('.'));
});

namespace {

// Both catalogues as start-up builds them from the sets of one language.
const TQVXCommandList &Catalogue(bool german) {
    // Both statics are initialised on the first call, whichever language it asks for. Each list is
    // built once and lives for the whole process.
    static const auto load = [](bool g) {
        auto *list = new TQVXCommandList;
        for (const auto &set : kSets)
            LoadDeliveredSet(*list, g ? set.German : set.English);
        return list;
    };
    static const TQVXCommandList *english = load(false);
    static const TQVXCommandList *translated = load(true);
    return german ? *translated : *english;
}

// Finds the parameter by pointer identity within this command. It returns -1 without a command or
// for a parameter the command does not own.
int IndexOf(const TQVXCommand *command, const TQVXParam *param) {
    if (!command) return -1;
    for (int i = 0; i < command->ParamCount(); ++i)
        if (command->GetParam(i) == param) return i;
    return -1;
}

// Everything parsing decided about a line: the command, which parameter took which text, the parts.
void Describe(const TQVXOperator *op, std::string &out) {
    if (!op) {
        out += "-";
        return;
    }
    // An unrecognised line is written as "?" followed by its text, so two unknown lines compare by
    // text. Values are written as index=text rather than by pointer, because the two catalogues
    // hold different parameter objects. A line might read as "name{0=a;1=b;}".
    out += op->Command ? op->Command->Name : "?" + std::string(op->Text);
    out += "{";
    for (const auto &v : op->Values)
        out += std::to_string(IndexOf(op->Command, v.Param)) + "=" + std::string(v.Text) + ";";
    for (const auto &sub : op->SubOperators)
        Describe(sub.get(), out);
    out += "}";
}

struct Reading {
    // AsRead and Generated hold the whole script in the two text forms, so both forms are compared
    // between the languages.
    std::vector<std::string> Lines; // what parsing made of each line
    std::string AsRead;
    std::string Generated;
};

Reading Read(const std::string &text, bool german) {
    TBATParser parser(&Catalogue(german));
    parser.ParseText(text);
    Reading r;
    for (int i = 0; i < parser.Operators.Count(); ++i)
        Describe(parser.Operators.Get(i), r.Lines.emplace_back());
    r.AsRead = parser.GetScriptText(TQVXTextForm::AsRead);
    r.Generated = parser.GetScriptText(TQVXTextForm::Generated);
    return r;
}

// One line for every command, its switches set and its texts filled as its patterns ask.
std::string EveryCommandOnce() {
    std::string script;
    const TQVXCommandList &list = Catalogue(false);
    for (int i = 0; i < list.Count(); ++i) {
        const TQVXCommand &c = *list.Get(i);
        std::string line = c.Name;
        for (const auto &p : c.Params) {
            // A Boolean parameter uses its whole AllowedValues text, and a List uses its first
            // allowed value. Anything else uses its parsing pattern with the typed placeholders
            // filled, so "$integer$" becomes "2". Each placeholder is replaced everywhere, because
            // the search restarts after every replacement.
            std::string value = p->ParamType == TQVXParamType::Boolean ? p->AllowedValues
                                : p->ParamType == TQVXParamType::List && !p->AllowedValuesToList().empty()
                                    ? p->AllowedValuesToList().front()
                                    : p->ParsingPattern;
            for (const auto &[from, to] : {std::pair<std::string, std::string>{"$string$", "x"},
                                           {"$integer$", "2"},
                                           {"$date$", "1.2.2024"},
                                           {"$time$", "10:30"}})
                for (auto at = value.find(from); at != std::string::npos; at = value.find(from))
                    value.replace(at, from.size(), to);
            // An empty value adds nothing, so a line never gets a doubled blank.
            if (!value.empty()) line += " " + value;
        }
        script += line + "\r\n";
    }
    return script;
}

} // namespace

TEST(TranslatedCatalogue, ReadsEveryScriptAsTheEnglishOneDoes) {
    // The generated script uses the English catalogue, so every English command is read once by
    // both catalogues.
    std::vector<std::pair<std::string, std::string>> scripts = {{"every command", EveryCommandOnce()}};
    for (const fs::path &folder : {fs::path(QUIVEX_SOURCE_DATA) / "Examples", fs::path(QUIVEX_TEST_DATA) / "roundtrip"})
        for (const fs::path &script : scripttest::ScriptsIn(folder))
            scripts.emplace_back(script.filename().string(), scripttest::ReadFile(script));
    ASSERT_GT(scripts.size(), 3u);
    for (const auto &[name, text] : scripts) {
        SCOPED_TRACE(name);
        const Reading english = Read(text, false);
        const Reading german = Read(text, true);
        // Matching line counts keep the per-line comparison within both vectors.
        ASSERT_EQ(german.Lines.size(), english.Lines.size());
        for (std::size_t i = 0; i < english.Lines.size(); ++i)
            EXPECT_EQ(german.Lines[i], english.Lines[i]) << "line " << i + 1;
        EXPECT_EQ(german.AsRead, english.AsRead);
        EXPECT_EQ(german.Generated, english.Generated);
    }
}
