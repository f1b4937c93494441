/*
 * Answers language-server requests for batch scripts from an index built once for each text. The
 * TQVXLspAnalysis constructor splits the text into lines and runs LineScanner over each one. It
 * collects labels, goto and call targets, called scripts, variables that are set, and bracket
 * blocks into Index. The request methods then look things up in that index and convert columns
 * through Answers. TQVXLspLanguages loads each language's command catalogue and messages once.
 * TQVXLspFeatureCache keeps one analysis per URI and rebuilds it when its IsOf check or the
 * language view no longer matches.
 */
#include "lsp/lspfeatures.h"

#include "model/cmdwords.h"
#include "model/parameterhint.h"
#include "model/parser.h"
#include "model/textutils.h"
#include "platform/ansitext.h"
#include "settings/commandsets.h"
#include "settings/languagefile.h"
#include "settings/localsettings.h"
#include "settings/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace {

// A command word ends here: "goto:eof", "echo." and "cd\" start with a word of their own.
bool EndsCommandWord(char c) {
    return IsCmdDelimiter(c) || c == '&' || c == '|' || c == '<' || c == '>' || c == '(' || c == ')' || c == '"' ||
           c == '^' || c == '/' || c == ':' || c == '.' || c == '\\';
}
bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char LowerChar(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns s.size() when only delimiters follow i.
std::size_t SkipDelimiters(std::string_view s, std::size_t i) {
    while (i < s.size() && IsCmdDelimiter(s[i]))
        ++i;
    return i;
}

// These are the words that can follow if (after its /i and not) instead of a comparison.
// IsTypedCommand keeps them out of command completion as well.
bool IsConditionWord(std::string_view word) {
    for (const char *w : {"exist", "defined", "errorlevel", "cmdextversion"})
        if (SameTextAscii(word, w)) return true;
    return false;
}

// Begin and End are offsets into the line's one-byte view, with End exclusive. Colon lets Covers
// accept a caret on the colon that precedes the name.
struct Hit {
    int Begin = 0; // the name, without its colon
    int End = 0;
    bool Colon = false;
    bool Call = false; // a jump of call, which comes back
};

// What one physical line holds: its command words, jumps, script calls,
// variables set, and the brackets that open and close blocks.
struct LineFacts {
    std::vector<Hit> Words;
    std::vector<Hit> Jumps;
    std::vector<Hit> Files; // call script.bat
    std::vector<Hit> Sets;
    std::string Brackets; // '(' and ')' of blocks in the order of the line
    // Whether the end of the scanned text is where a command word starts or goes on.
    bool EndsAtCommand = false;
};

// The label a line defines, as goto finds it: a colon after the leading
// delimiters, not a second colon, then the name up to the first delimiter.
bool LabelOfLine(std::string_view line, Hit &label) {
    // Example: in "  :loop x" the colon is at 2 and the name begins at 3 and stops at the first
    // label-ending character. A line starting with "::" is refused. A lone ":" fills `label` but
    // returns false, because the name is empty.
    const std::size_t colon = SkipDelimiters(line, 0);
    if (colon >= line.size() || line[colon] != ':') return false;
    if (colon + 1 < line.size() && line[colon + 1] == ':') return false;
    const std::size_t begin = SkipDelimiters(line, colon + 1);
    std::size_t end = begin;
    while (end < line.size() && !EndsCmdLabel(line[end]))
        ++end;
    label = {static_cast<int>(begin), static_cast<int>(end), true};
    return end > begin;
}

// This is true for any line whose first non-delimiter is ':', including "::" comments. The scanner
// skips such lines entirely, so they never change the block depth.
bool StartsLabelLine(std::string_view line) {
    const std::size_t first = SkipDelimiters(line, 0);
    return first < line.size() && line[first] == ':';
}

// Reads one line the way cmd finds its commands: after the line start, a
// bracket, an operator, else, do and an IF's condition. `depth` is the depth of
// blocks before the line and becomes the depth after it.
class LineScanner {
  public:
    LineScanner(std::string_view line, int &depth, LineFacts &facts) : m_s(line), m_depth(depth), m_f(facts) {}

    // Command and Argument take turns, each returning the next index to read. On a label line, or
    // when rem stops the scan with npos, EndsAtCommand keeps the false it had on entry.
    void Run() {
        if (StartsLabelLine(m_s)) return;
        bool atCommand = true;
        std::size_t i = 0;
        while (i < m_s.size()) {
            i = atCommand ? Command(i, atCommand) : Argument(i, atCommand);
            if (i == std::string_view::npos) return;
        }
        m_f.EndsAtCommand = atCommand;
    }

  private:
    // At a command position, '(' opens a block. ')' closes one, '&' and '|' leave the scanner at a
    // command position, and anything else is read as a command word.
    std::size_t Command(std::size_t i, bool &atCommand) {
        while (i < m_s.size() && (IsCmdDelimiter(m_s[i]) || m_s[i] == '@'))
            ++i;
        if (i >= m_s.size()) return i;
        const char c = m_s[i];
        if (c == '(') {
            ++m_depth;
            m_f.Brackets += '(';
            return i + 1;
        }
        if (c == ')') {
            Close();
            return i + 1;
        }
        if (c == '&' || c == '|') return i + 1;
        const std::size_t begin = i;
        while (i < m_s.size() && !EndsCommandWord(m_s[i]))
            ++i;
        atCommand = false;
        // The very first character already ends a word, as a quote, a slash or a redirection does.
        // Argument then consumes that character.
        if (i == begin) return i;
        m_f.Words.push_back({static_cast<int>(begin), static_cast<int>(i)});
        // The word goes on at the end of the text: it is still the command being typed.
        if (i == m_s.size()) atCommand = true;
        const std::string_view word = m_s.substr(begin, i - begin);
        // The rest of a rem line is a comment: npos ends Run without looking further.
        if (SameTextAscii(word, "rem")) return std::string_view::npos;
        if (SameTextAscii(word, "goto")) return Jump(i, false);
        if (SameTextAscii(word, "call")) return Jump(i, true);
        // After if and for, the scanner returns to a command position once their condition or loop
        // head has been skipped, because a command follows it.
        if (SameTextAscii(word, "if")) {
            atCommand = true;
            return Condition(i);
        }
        if (SameTextAscii(word, "for")) {
            atCommand = true;
            return AfterDo(i);
        }
        if (SameTextAscii(word, "else") || SameTextAscii(word, "do")) {
            atCommand = true;
            return i;
        }
        // set reads its variable name. The rest of the line is then treated as arguments, since
        // atCommand is false.
        if (SameTextAscii(word, "set")) Set(i);
        return i;
    }

    // A quoted text is skipped whole, so '&', '|' and ')' inside it mean nothing. '^' skips the
    // character after it. A ')' closes a block only inside one; at depth 0 it is an ordinary
    // character.
    std::size_t Argument(std::size_t i, bool &atCommand) {
        const char c = m_s[i];
        if (c == '"') return EndOfQuote(i);
        if (c == '^') return i + 2;
        if (c == '&' || c == '|') {
            atCommand = true;
            return i + 1;
        }
        if (c == ')' && m_depth > 0) {
            Close();
            atCommand = true;
        }
        return i + 1;
    }

    // An unmatched ')' at depth 0 is neither counted nor recorded in Brackets.
    void Close() {
        if (m_depth == 0) return;
        --m_depth;
        m_f.Brackets += ')';
    }

    // An unclosed quote runs to the end of the line.
    std::size_t EndOfQuote(std::size_t i) const {
        const std::size_t close = m_s.find('"', i + 1);
        return close == std::string_view::npos ? m_s.size() : close + 1;
    }

    std::size_t NameEnd(std::size_t j) const {
        // Inside a block the bracket that closes it ends the command, and so the name.
        while (j < m_s.size() && !EndsCmdLabel(m_s[j]) && !(m_s[j] == ')' && m_depth > 0))
            ++j;
        return j;
    }

    // Example: "goto :end" records "end" with Colon set, and "goto end" records it without. "call
    // sub.bat" has no colon and goes to File instead. "goto :eof" and "call :eof" are not
    // recorded, but "goto eof" is recorded as a jump to a label named eof.
    std::size_t Jump(std::size_t i, bool call) {
        std::size_t j = SkipDelimiters(m_s, i);
        const bool colon = j < m_s.size() && m_s[j] == ':';
        if (call && !colon) return File(j);
        if (colon) ++j;
        const std::size_t end = NameEnd(j);
        const std::string_view name = m_s.substr(j, end - j);
        // A target held in a variable is not known before the script runs; ":eof" leaves the script.
        const bool variable = name.find('%') != std::string_view::npos || name.find('!') != std::string_view::npos;
        if (!name.empty() && !variable && !((colon || call) && SameTextAscii(name, "eof"))) {
            m_f.Jumps.push_back({static_cast<int>(j), static_cast<int>(end), colon, call});
        }
        return end;
    }

    // Records the span that FileWordEnd finds, when it is not empty.
    std::size_t File(std::size_t j) {
        const std::size_t end = FileWordEnd(m_s, j);
        if (end > j) m_f.Files.push_back({static_cast<int>(j), static_cast<int>(end)});
        return end;
    }

    // One operand of a condition: a quoted text, or up to a delimiter or "==".
    std::size_t Operand(std::size_t j) const {
        while (j < m_s.size() && !IsCmdBlank(m_s[j]) && m_s[j] != ',' && m_s[j] != ';' && m_s[j] != '=') {
            if (m_s[j] == '"')
                j = EndOfQuote(j);
            else if (m_s[j] == '(' || m_s[j] == ')' || m_s[j] == '&' || m_s[j] == '|')
                break;
            else
                ++j;
        }
        return j;
    }

    // /i and then not are each skipped once if present, in that order. If the next operand is a
    // condition word, it is recorded as a command word so hover can explain it, and the operand
    // after it is consumed. Otherwise, for "a"=="b", the first operand is skipped, "==" and any
    // further '=' are skipped, and the scan continues after the second operand. A comparison word
    // takes one more operand in the same way. The returned index is where the command of the if
    // begins.
    std::size_t Condition(std::size_t i) {
        std::size_t j = SkipDelimiters(m_s, i);
        for (const char *option : {"/i", "not"}) {
            const std::size_t end = Operand(j);
            if (SameTextAscii(m_s.substr(j, end - j), option)) j = SkipDelimiters(m_s, end);
        }
        std::size_t end = Operand(j);
        const std::string_view first = m_s.substr(j, end - j);
        if (IsConditionWord(first)) {
            m_f.Words.push_back({static_cast<int>(j), static_cast<int>(end)});
            return Operand(SkipDelimiters(m_s, end));
        }
        j = end;
        while (j < m_s.size() && (IsCmdBlank(m_s[j]) || m_s[j] == ',' || m_s[j] == ';'))
            ++j;
        if (m_s.substr(j, 2) == "==") {
            j += 2;
            while (j < m_s.size() && m_s[j] == '=')
                ++j;
            return Operand(SkipDelimiters(m_s, j));
        }
        end = Operand(j);
        if (end > j && IsComparison(m_s.substr(j, end - j))) return Operand(SkipDelimiters(m_s, end));
        return j;
    }

    // The loop's command follows the word do; the set before it is the loop's own text.
    std::size_t AfterDo(std::size_t i) {
        int brackets = 0;
        while (i < m_s.size()) {
            const char c = m_s[i];
            if (c == '"') {
                i = EndOfQuote(i);
                continue;
            }
            if (c == '(') ++brackets;
            if (c == ')' && brackets > 0) --brackets;
            if (brackets == 0 && (c == 'd' || c == 'D') && i > 0 && IsCmdDelimiter(m_s[i - 1]) && i + 2 <= m_s.size() &&
                LowerChar(m_s[i + 1]) == 'o' &&
                (i + 2 == m_s.size() || IsCmdDelimiter(m_s[i + 2]) || m_s[i + 2] == '('))
                return i + 2;
            ++i;
        }
        return i;
    }

    // Example: in "set /a count+=1", /a makes '+' a stop, so the name is "count". In the quoted
    // form of "name=value", the opening quote is skipped. "set /p answer=Why" reads "answer" the
    // same way as a plain set. Without a stop character (and, for a plain set, an '=') nothing is
    // recorded. Blanks before the stop are trimmed from the name.
    void Set(std::size_t i) {
        std::size_t j = i;
        while (j < m_s.size() && IsCmdBlank(m_s[j]))
            ++j;
        bool arithmetic = false;
        if (j + 1 < m_s.size() && m_s[j] == '/' && (LowerChar(m_s[j + 1]) == 'a' || LowerChar(m_s[j + 1]) == 'p') &&
            (j + 2 == m_s.size() || IsCmdBlank(m_s[j + 2]))) {
            arithmetic = LowerChar(m_s[j + 1]) == 'a';
            j += 2;
            while (j < m_s.size() && IsCmdBlank(m_s[j]))
                ++j;
        }
        if (j < m_s.size() && m_s[j] == '"') ++j;
        std::size_t end = j;
        const std::string_view stops = arithmetic ? "=+-*/%&|^<>!~(), \t\"" : "=\"";
        while (end < m_s.size() && stops.find(m_s[end]) == std::string_view::npos)
            ++end;
        if (end >= m_s.size() || (!arithmetic && m_s[end] != '=')) return;
        std::size_t nameEnd = end;
        while (nameEnd > j && IsCmdBlank(m_s[nameEnd - 1]))
            --nameEnd;
        const std::string_view name = m_s.substr(j, nameEnd - j);
        if (!name.empty() && name.find_first_of("%!") == std::string_view::npos)
            m_f.Sets.push_back({static_cast<int>(j), static_cast<int>(nameEnd)});
    }

    std::string_view m_s;
    int &m_depth;
    LineFacts &m_f;
};

// `depth` is read as the block depth before the line and left as the depth after it.
LineFacts ScanLine(std::string_view line, int &depth) {
    LineFacts facts;
    LineScanner(line, depth, facts).Run();
    return facts;
}

// The same into facts that are emptied first, so indexing many lines reuses their buffers.
void ScanLine(std::string_view line, int &depth, LineFacts &facts) {
    facts.Words.clear();
    facts.Jumps.clear();
    facts.Files.clear();
    facts.Sets.clear();
    facts.Brackets.clear();
    facts.EndsAtCommand = false;
    LineScanner(line, depth, facts).Run();
}

// A name as cmd compares it: ASCII letters in any case. Names with other characters are read from the
// text itself, since the one-byte view shows every character beyond Latin-1 as the same '?'.
std::string KeyOf(std::string_view name) { return LowerAscii(name); }
// Bytes has one byte per UTF-16 unit, so the offset and the length carry over directly to the
// QString. This lets a name beyond Latin-1 get a key that differs from another name of the same
// length.
std::string KeyOf(std::string_view name, const QString &text, int offset) {
    if (std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return LowerAscii(name);
    return LowerAscii(QStringView(text).mid(offset, static_cast<qsizetype>(name.size())).toUtf8().toStdString());
}

// Builds a protocol position from line and character as given; callers have already converted the
// column.
QJsonObject Position(int line, int character) { return {{"line", line}, {"character", character}}; }

// Markdown shows these characters as formatting unless a backslash precedes them.
QString EscapeMarkdown(const QString &text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (QStringLiteral("\\`*_{}[]<>#|~").contains(c)) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// Example: the text a`b gets the fence `` with no padding. The text `x gets the same fence plus
// one blank on each side, so the inner backtick is not taken as part of the fence.
QString Code(const QString &text) {
    // A code span needs a fence longer than any run of backticks inside it.
    QString fence = QStringLiteral("`");
    while (text.contains(fence))
        fence += QLatin1Char('`');
    const QString pad =
        text.startsWith(QLatin1Char('`')) || text.endsWith(QLatin1Char('`')) ? QStringLiteral(" ") : QString();
    return fence + pad + text + pad + fence;
}

// The catalogue and the model hold Windows-1252 text, as scripts are written.
QString FromAnsi(std::string_view bytes) { return QString::fromStdString(AnsiToUtf8(bytes)); }
std::string ToAnsi(const QString &text) { return Utf8ToAnsi(text.toUtf8().toStdString()); }

// The words of a Simple Mode row: its tags left out, its entities read, its blanks single.
QString PlainWords(const std::string &markup) {
    // Example: "<b>echo</b>&lt;x" becomes " echo <x" and then "echo <x". Each tag leaves a blank,
    // so words around it stay apart. An unclosed '<' drops the rest of the row.
    std::string text;
    text.reserve(markup.size());
    for (std::size_t i = 0; i < markup.size(); ++i) {
        if (markup[i] == '<') {
            const std::size_t close = markup.find('>', i);
            if (close == std::string::npos) break;
            text += ' ';
            i = close;
        } else if (markup.compare(i, 4, "&lt;") == 0) {
            text += '<';
            i += 3;
        } else if (markup.compare(i, 4, "&gt;") == 0) {
            text += '>';
            i += 3;
        } else {
            text += markup[i];
        }
    }
    return FromAnsi(text).simplified();
}

// Puts a backslash before each character listed in `special`, so the snippet syntax reads it
// literally.
QString SnippetText(const std::string &text, const QString &special) {
    QString out;
    for (const QChar c : FromAnsi(text)) {
        if (special.contains(c)) out += QLatin1Char('\\');
        out += c;
    }
    return out;
}

// The command word with a tab stop for every required parameter, a list offering its values.
QString CommandSnippet(const TQVXCommand &command) {
    QString snippet = SnippetText(command.Name, QStringLiteral("\\$}"));
    int stop = 0;
    for (const auto &param : command.Params) {
        if (!param->Needful) continue;
        snippet += QLatin1Char(' ');
        const std::vector<std::string> values = param->AllowedValuesToList();
        if (param->ParamType == TQVXParamType::Boolean) {
            snippet += SnippetText(param->Name, QStringLiteral("\\$}"));
        } else if (param->ParamType == TQVXParamType::List && !values.empty()) {
            QStringList choices;
            for (const std::string &value : values)
                choices << SnippetText(value, QStringLiteral("\\$}|,"));
            snippet += QStringLiteral("${%1|%2|}").arg(++stop).arg(choices.join(QLatin1Char(',')));
        } else {
            snippet += QStringLiteral("${%1:%2}").arg(++stop).arg(SnippetText(param->Name, QStringLiteral("\\$}")));
        }
    }
    return snippet;
}

// A command name a user types at the start of a command: a word, not an operator or a condition of IF.
bool IsTypedCommand(const TQVXCommand &command) {
    const std::string &name = command.Name;
    if (name.empty() || !IsAsciiLetter(name[0]) || IsConditionWord(name) || IsComparison(name)) return false;
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return IsAsciiLetter(c) || (c >= '0' && c <= '9') || c == '_'; });
}

// These are the letters that may sit between "~" and the name in a percent expression.
bool IsModifierLetter(char c) { return std::string_view("fdpnxsatz").find(LowerChar(c)) != std::string_view::npos; }

// One %-expression of a line that names an argument or a loop variable, with its modifiers.
struct PercentToken {
    int Begin = 0;
    int End = 0;
    bool Loop = false;   // %%i
    bool Tilde = false;  // %~...
    std::string Letters; // modifier letters in their order
    std::string PathVariable;
    char Name = 0; // the digit, '*' or the loop variable
};

// Reads the expression at line[i] == '%'; false when it names no argument or loop variable.
bool ReadPercent(std::string_view line, std::size_t i, PercentToken &token, std::size_t &next) {
    std::size_t j = i + 1;
    token = {};
    token.Begin = static_cast<int>(i);
    if (j < line.size() && line[j] == '%') {
        token.Loop = true;
        ++j;
    }
    if (j >= line.size()) return false;
    if (line[j] == '~') {
        token.Tilde = true;
        ++j;
        std::size_t k = j;
        while (k < line.size() && IsModifierLetter(line[k]))
            ++k;
        std::size_t name = k;
        if (k < line.size() && line[k] == '$') {
            const std::size_t colon = line.find(':', k + 1);
            if (colon != std::string_view::npos) {
                token.PathVariable = std::string(line.substr(k + 1, colon - k - 1));
                name = colon + 1;
            }
        }
        const auto fits = [&](std::size_t at) {
            return at < line.size() && (token.Loop ? IsAsciiLetter(line[at]) : (line[at] >= '0' && line[at] <= '9'));
        };
        if (!fits(name)) {
            // "%%~nxa": the loop variable may itself be a modifier letter, the last one read.
            if (!token.Loop || !token.PathVariable.empty() || k == j) return false;
            // Example: in "%%~nxa " the letter scan runs through 'a' and stops at the blank. The
            // name falls back to that 'a', which leaves Letters as "nx".
            name = k - 1;
        }
        token.Letters = std::string(line.substr(j, std::min(k, name) - j));
        j = name;
    } else if (!(token.Loop ? IsAsciiLetter(line[j]) : ((line[j] >= '0' && line[j] <= '9') || line[j] == '*'))) {
        return false;
    }
    token.Name = line[j];
    token.End = static_cast<int>(j + 1);
    next = j + 1;
    return true;
}

} // namespace

// ---------------------------------------------------------------------------
// Languages

struct TQVXLspLanguages::Loaded {
    QString Language;
    TQVXCommandList Commands;
    TQVXMessageTable Messages;
    TQVXLspLanguage View;
};

TQVXLspLanguages::TQVXLspLanguages(QString appDir) : m_appDir(std::move(appDir)) {}
TQVXLspLanguages::~TQVXLspLanguages() = default;

// Example: "de-DE", "de_AT" and "German_Germany" all map to german. Any other language maps to
// english.
QString TQVXLspLanguages::LanguageOfLocale(const QString &locale) {
    const QString language = locale.section(QRegularExpression(QStringLiteral("[-_]")), 0, 0).toLower();
    return language == QLatin1String("de") || language == QLatin1String("german") ? QStringLiteral("german")
                                                                                  : QStringLiteral("english");
}

// Each language is loaded once. Later calls return the same View, found by language name. The
// returned reference stays valid after m_loaded grows, because each Loaded lives in its own heap
// object. If the language file does not load, Messages stays as constructed and Text falls back to
// Msg whenever Messages is null.
const TQVXLspLanguage &TQVXLspLanguages::ForLocale(const QString &locale) {
    const QString language = LanguageOfLocale(locale);
    for (const auto &loaded : m_loaded)
        if (loaded->Language == language) return loaded->View;
    auto loaded = std::make_unique<Loaded>();
    loaded->Language = language;
    loaded->Commands.LoadFromPath(
        CatalogueFilePath(CommandSetForLanguage(StandardCommandFile(m_appDir), m_appDir, language)));
    TQVXLanguageFile file;
    if (file.LoadFromFile(QDir(m_appDir).filePath(QStringLiteral("Language/Quivex.%1.lng").arg(language))))
        loaded->Messages.Load(file);
    // The view points into this Loaded's own members, which is why it is filled in only after they
    // are loaded.
    loaded->View = {&loaded->Commands, &loaded->Messages};
    m_loaded.push_back(std::move(loaded));
    return m_loaded.back()->View;
}

// ---------------------------------------------------------------------------
// The index of one version

namespace {

struct LabelEntry {
    std::string Key;
    int Line = 0;
    Hit Name;
};

struct JumpEntry {
    std::string Key;
    int Line = 0;
    Hit Name;
};

struct FileEntry {
    int Line = 0;
    Hit Name;
};

struct VariableEntry {
    QString Name;
    int Line = 0;
};

struct FoldEntry {
    int Start = 0;
    int End = 0;
};

// A label's definition or use at a position.
struct LabelAt {
    std::string Key;
    int Line = 0;
    Hit Name;
};

} // namespace

// The analysis of one text, built once by the constructor. LineStarts and LineEnds are offsets
// into Bytes, and so into the UTF-16 text as well. LineEnds stops before the line end. DepthBefore
// is the block depth at the start of each line. Called holds the keys of labels reached by call,
// and Blocks holds the bracket folds sorted by starting line.
struct TQVXLspAnalysis::Index {
    // The text with every UTF-16 unit as one byte (those beyond Latin-1 as '?'), so
    // byte offsets are the client's columns and only ASCII carries meaning.
    std::string Bytes;
    std::vector<int> LineStarts;
    std::vector<int> LineEnds;
    std::vector<int> DepthBefore;
    std::vector<LabelEntry> Labels; // in the order of the text
    // Maps a label key to the index in Labels of the first label with that key. emplace never
    // overwrites, so a later duplicate is not stored here.
    std::unordered_map<std::string, int> FirstLabel;
    std::vector<JumpEntry> Jumps; // in the order of the text
    std::unordered_set<std::string> Called;
    std::vector<FileEntry> Files;
    std::vector<VariableEntry> Variables; // each name once, where it is first set
    std::vector<FoldEntry> Blocks;
    bool DelayedExpansion = false;

    int LineCount() const { return static_cast<int>(LineStarts.size()); }
    std::string_view Line(int line) const {
        return std::string_view(Bytes).substr(LineStarts[line], LineEnds[line] - LineStarts[line]);
    }
    // The last line of a label's part of the script: up to the next label, trailing blank lines left out.
    int SectionEnd(std::size_t label) const {
        int end = label + 1 < Labels.size() ? Labels[label + 1].Line - 1 : LineCount() - 1;
        while (end > Labels[label].Line && Line(end).find_first_not_of(" \t") == std::string_view::npos)
            --end;
        return end;
    }
};

TQVXLspAnalysis::TQVXLspAnalysis(QString uri, QString text, TQVXLspLanguage language, bool utf8Columns)
    : m_uri(std::move(uri)), m_text(std::move(text)), m_language(language), m_utf8Columns(utf8Columns),
      m_index(std::make_unique<Index>()) {
    Index &x = *m_index;
    // toLatin1 turns each unit beyond Latin-1 into '?', one byte per unit, so byte offsets equal
    // UTF-16 offsets.
    x.Bytes = m_text.toLatin1();
    const std::string_view all(x.Bytes);
    // Lines end at CR LF, LF or CR, as the protocol counts them.
    for (std::size_t i = 0;;) {
        std::size_t end = i;
        while (end < all.size() && all[end] != '\r' && all[end] != '\n')
            ++end;
        x.LineStarts.push_back(static_cast<int>(i));
        x.LineEnds.push_back(static_cast<int>(end));
        if (end >= all.size()) break;
        i = end + (all[end] == '\r' && end + 1 < all.size() && all[end + 1] == '\n' ? 2 : 1);
    }
    x.DepthBefore.reserve(x.LineStarts.size());
    int depth = 0;
    std::vector<int> open;
    std::unordered_set<std::string> variables;
    LineFacts facts;
    for (int line = 0; line < x.LineCount(); ++line) {
        x.DepthBefore.push_back(depth);
        const std::string_view text = x.Line(line);
        Hit label;
        // Label lines are not scanned, so they add no jumps and leave the depth unchanged.
        if (LabelOfLine(text, label)) {
            std::string key =
                KeyOf(text.substr(label.Begin, label.End - label.Begin), m_text, x.LineStarts[line] + label.Begin);
            x.FirstLabel.emplace(key, static_cast<int>(x.Labels.size()));
            x.Labels.push_back({std::move(key), line, label});
            continue;
        }
        ScanLine(text, depth, facts);
        for (const Hit &jump : facts.Jumps) {
            std::string key =
                KeyOf(text.substr(jump.Begin, jump.End - jump.Begin), m_text, x.LineStarts[line] + jump.Begin);
            if (jump.Call) x.Called.insert(key);
            x.Jumps.push_back({std::move(key), line, jump});
        }
        for (const Hit &file : facts.Files)
            x.Files.push_back({line, file});
        for (const Hit &set : facts.Sets) {
            const std::string_view name = text.substr(set.Begin, set.End - set.Begin);
            // Only the first set of each name is kept. The name is copied from m_text, so
            // characters beyond Latin-1 survive.
            if (variables.insert(KeyOf(name, m_text, x.LineStarts[line] + set.Begin)).second)
                x.Variables.push_back({m_text.mid(x.LineStarts[line] + set.Begin, set.End - set.Begin), line});
        }
        for (const char bracket : facts.Brackets) {
            if (bracket == '(') {
                open.push_back(line);
            } else if (!open.empty()) {
                // The closing line stays in view, as the line that opened the block does.
                if (line - 1 > open.back()) x.Blocks.push_back({open.back(), line - 1});
                open.pop_back();
            }
        }
    }
    // Blocks are appended as they close, inner before outer. Sorting by start puts them back in
    // text order.
    std::sort(x.Blocks.begin(), x.Blocks.end(),
              [](const FoldEntry &a, const FoldEntry &b) { return a.Start < b.Start; });
    // This is a plain search anywhere in the text, even in a comment. It only decides whether '!'
    // starts variable completion.
    x.DelayedExpansion = m_text.contains(QLatin1String("enabledelayedexpansion"), Qt::CaseInsensitive);
}

TQVXLspAnalysis::~TQVXLspAnalysis() = default;

// Completion runs after a colon (labels), a '%' or '!' (variables) and a blank (commands).
QStringList TQVXLspAnalysis::CompletionTriggers() {
    return {QStringLiteral(":"), QStringLiteral("%"), QStringLiteral("!"), QStringLiteral(" ")};
}
QStringList TQVXLspAnalysis::SignatureTriggers() { return {QStringLiteral(" ")}; }

// ---------------------------------------------------------------------------
// Helpers of the requests

namespace {

const QString &Text(const TQVXLspLanguage &language, TQVXMsg message) {
    return language.Messages ? language.Messages->Text(message) : Msg(message);
}

// A client's column as a UTF-16 index into the line, kept inside the line; a
// UTF-8 column inside a character's bytes stands at the character's start.
int ToUtf16(const QString &text, int lineStart, int lineLength, int column, bool utf8) {
    column = std::max(column, 0);
    if (!utf8) return std::min(column, lineLength);
    int bytes = 0;
    for (int i = 0; i < lineLength;) {
        if (bytes >= column) return i;
        const char16_t c = text[lineStart + i].unicode();
        const int units = QChar::isHighSurrogate(c) && i + 1 < lineLength ? 2 : 1;
        bytes += units == 2 ? 4 : c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        if (bytes > column) return i;
        i += units;
    }
    return lineLength;
}

struct Place {
    int Line = -1;
    int Column = 0; // UTF-16
    bool Valid() const { return Line >= 0; }
};

// A missing or out-of-range line gives an invalid Place, for which the requests answer null. A
// missing character reads as column 0.
Place PlaceOf(const QJsonObject &params, const QString &text, const std::vector<int> &starts,
              const std::vector<int> &ends, bool utf8) {
    const QJsonObject position = params.value(QLatin1String("position")).toObject();
    const int line = position.value(QLatin1String("line")).toInt(-1);
    if (line < 0 || line >= static_cast<int>(starts.size())) return {};
    const int column = position.value(QLatin1String("character")).toInt(0);
    return {line, ToUtf16(text, starts[line], ends[line] - starts[line], column, utf8)};
}

// The answers, with the index and the conversions at hand.
class Answers {
  public:
    // Holds references only, so it must not outlive the analysis it reads. Out turns a UTF-16
    // column into the client's column, which for UTF-8 is the byte length of the line's prefix:
    // column 1 after "é" becomes 2.
    Answers(const QString &uri, const QString &text, bool utf8, const std::vector<int> &starts,
            const std::vector<int> &ends)
        : Uri(uri), Text(text), Utf8Columns(utf8), Starts(starts), Ends(ends) {}

    int Out(int line, int column) const {
        if (!Utf8Columns) return column;
        return static_cast<int>(QStringView(Text).mid(Starts[line], column).toUtf8().size());
    }
    QJsonObject Range(int line, int begin, int end) const {
        return {{"start", Position(line, Out(line, begin))}, {"end", Position(line, Out(line, end))}};
    }
    QJsonObject Range(int line, int begin, int endLine, int end) const {
        return {{"start", Position(line, Out(line, begin))}, {"end", Position(endLine, Out(endLine, end))}};
    }
    QJsonObject Location(int line, const Hit &name) const {
        return {{"uri", Uri}, {"range", Range(line, name.Begin, name.End)}};
    }
    QString LineText(int line) const { return Text.mid(Starts[line], Ends[line] - Starts[line]); }

    const QString &Uri;
    const QString &Text;
    bool Utf8Columns;
    const std::vector<int> &Starts;
    const std::vector<int> &Ends;
};

// Example: for ":end" with Begin at 'e', a caret on the colon or just after "d" still covers the
// name.
bool Covers(const Hit &hit, int column) {
    // The colon of ":name" and the place just after the name belong to it, as a caret there does.
    return column >= hit.Begin - (hit.Colon ? 1 : 0) && column <= hit.End;
}

// The entries of one line in a list kept in the order of the text.
template <class Entry> std::pair<const Entry *, const Entry *> LineRange(const std::vector<Entry> &entries, int line) {
    const Entry *first = entries.data(), *last = first + entries.size();
    const Entry *begin = std::lower_bound(first, last, line, [](const Entry &e, int l) { return e.Line < l; });
    return {begin, std::upper_bound(begin, last, line, [](int l, const Entry &e) { return l < e.Line; })};
}

// The layout is: the bold title, the script name as code, the description, and then one bullet per
// parameter with its name, whether it is required, and its caption and description.
QString CommandMarkdown(const TQVXCommand &command, const TQVXLspLanguage &language) {
    QString md;
    if (!command.Title.empty()) md += QStringLiteral("**%1** ").arg(EscapeMarkdown(FromAnsi(command.Title)));
    md += Code(FromAnsi(ScriptName(command)));
    if (!command.Description.empty()) md += QStringLiteral("\n\n") + EscapeMarkdown(FromAnsi(command.Description));
    if (!command.Params.empty()) {
        md += QStringLiteral("\n\n**%1**\n").arg(EscapeMarkdown(Text(language, TQVXMsg::Msg_LspParameters)));
        for (const auto &param : command.Params) {
            md += QStringLiteral("\n- ") + Code(FromAnsi(param->Name));
            if (param->Needful) md += QStringLiteral(" (%1)").arg(Text(language, TQVXMsg::Msg_LspRequired));
            QStringList words;
            if (!param->Caption.empty()) words << EscapeMarkdown(FromAnsi(param->Caption));
            if (!param->Description.empty()) words << EscapeMarkdown(FromAnsi(param->Description));
            if (!words.isEmpty()) md += QStringLiteral(": ") + words.join(QStringLiteral(" \u2013 "));
        }
    }
    return md;
}

// Each modifier letter is described once, case-insensitively, in the order of its first
// appearance. "%~1" without letters explains only that the quotes are removed. A path variable
// adds one more bullet after the letters.
QString PercentMarkdown(const PercentToken &token, const QString &written, const TQVXLspLanguage &language) {
    QString subject;
    if (token.Loop)
        subject = Text(language, TQVXMsg::Msg_LspLoopVariable).arg(QStringLiteral("%%") + QLatin1Char(token.Name));
    else if (token.Name == '*')
        subject = Text(language, TQVXMsg::Msg_LspAllArguments);
    else if (token.Name == '0')
        subject = Text(language, TQVXMsg::Msg_LspScriptArgument);
    else
        subject = Text(language, TQVXMsg::Msg_LspArgument).arg(QLatin1Char(token.Name));
    QString md = Code(written) + QStringLiteral(": ") + EscapeMarkdown(subject);
    if (!token.Tilde) return md;
    if (token.Letters.empty() && token.PathVariable.empty())
        return md + QStringLiteral("\n\n") + EscapeMarkdown(Text(language, TQVXMsg::Msg_LspWithoutQuotes));
    md += QStringLiteral("\n\n") + EscapeMarkdown(Text(language, TQVXMsg::Msg_LspExpandsTo)) + QLatin1Char('\n');
    static const std::pair<char, TQVXMsg> parts[] = {
        {'f', TQVXMsg::Msg_LspModifierF}, {'d', TQVXMsg::Msg_LspModifierD}, {'p', TQVXMsg::Msg_LspModifierP},
        {'n', TQVXMsg::Msg_LspModifierN}, {'x', TQVXMsg::Msg_LspModifierX}, {'s', TQVXMsg::Msg_LspModifierS},
        {'a', TQVXMsg::Msg_LspModifierA}, {'t', TQVXMsg::Msg_LspModifierT}, {'z', TQVXMsg::Msg_LspModifierZ}};
    std::string seen;
    for (const char letter : token.Letters) {
        const char l = LowerChar(letter);
        if (seen.find(l) != std::string::npos) continue;
        seen += l;
        for (const auto &[c, message] : parts)
            if (c == l) md += QStringLiteral("\n- ") + EscapeMarkdown(Text(language, message));
    }
    if (!token.PathVariable.empty())
        md += QStringLiteral("\n- ") +
              EscapeMarkdown(Text(language, TQVXMsg::Msg_LspModifierPath).arg(QString::fromLatin1(token.PathVariable)));
    return md;
}

// The label defined or used at a place; an empty key when there is none.
LabelAt LabelAtPlace(const std::vector<LabelEntry> &labels, const std::vector<JumpEntry> &jumps, const Place &place) {
    if (!place.Valid()) return {};
    const auto [lb, le] = LineRange(labels, place.Line);
    for (auto it = lb; it != le; ++it)
        if (Covers(it->Name, place.Column)) return {it->Key, it->Line, it->Name};
    const auto [jb, je] = LineRange(jumps, place.Line);
    for (auto it = jb; it != je; ++it)
        if (Covers(it->Name, place.Column)) return {it->Key, it->Line, it->Name};
    return {};
}

// cmd finds a file in any letter case; the file system here may not.
QFileInfo FindFileAnyCase(const QString &path) {
    const QFileInfo file(path);
    if (file.isFile()) return file;
    const QDir folder = file.absoluteDir();
    for (const QString &entry : folder.entryList(QDir::Files))
        if (entry.compare(file.fileName(), Qt::CaseInsensitive) == 0) return QFileInfo(folder.filePath(entry));
    return file;
}

} // namespace

QJsonValue TQVXLspAnalysis::Hover(const QJsonObject &params) const {
    const Index &x = *m_index;
    const Place place = PlaceOf(params, m_text, x.LineStarts, x.LineEnds, m_utf8Columns);
    if (!place.Valid()) return QJsonValue::Null;
    const Answers a(m_uri, m_text, m_utf8Columns, x.LineStarts, x.LineEnds);
    const std::string_view line = x.Line(place.Line);
    const auto hover = [&](const QString &md, int begin, int end) -> QJsonValue {
        return QJsonObject{{"contents", QJsonObject{{"kind", "markdown"}, {"value", md}}},
                           {"range", a.Range(place.Line, begin, end)}};
    };

    // An argument or loop variable under the caret.
    for (std::size_t i = line.find('%'); i != std::string_view::npos && i < line.size();) {
        PercentToken token;
        std::size_t next = i + 1;
        if (ReadPercent(line, i, token, next)) {
            if (place.Column >= token.Begin && place.Column < token.End)
                return hover(PercentMarkdown(token, a.LineText(place.Line).mid(token.Begin, token.End - token.Begin),
                                             m_language),
                             token.Begin, token.End);
        } else if (line.substr(i, 2) == "%%") {
            next = i + 2;
        } else {
            // A variable such as %name%: its closing percent sign opens nothing.
            const std::size_t close = line.find('%', i + 1);
            next = close == std::string_view::npos ? line.size() : close + 1;
        }
        i = line.find('%', next);
    }

    if (!m_language.Commands) return QJsonValue::Null;
    if (!StartsLabelLine(line)) {
        // Starting from the indexed depth lets a ')' on this line close a block opened on an
        // earlier line, as it does when the whole text is scanned.
        int depth = x.DepthBefore[place.Line];
        const LineFacts facts = ScanLine(line, depth);
        for (const Hit &word : facts.Words) {
            if (place.Column < word.Begin || place.Column >= word.End) continue;
            const TQVXCommand *command =
                m_language.Commands->FindCommand(line.substr(word.Begin, word.End - word.Begin));
            if (command) return hover(CommandMarkdown(*command, m_language), word.Begin, word.End);
        }
    }

    // Anywhere else: the line in plain words, as Simple Mode shows it, in plain text that no client
    // takes for formatting. A line continued with a caret is read together with the lines it joins.
    int first = place.Line;
    // Example: "copy a ^" continues onto the next line. "echo ^^" ends in an escaped caret and
    // does not continue.
    const auto continues = [&](int l) {
        const std::string_view t = x.Line(l);
        std::size_t carets = 0;
        while (carets < t.size() && t[t.size() - 1 - carets] == '^')
            ++carets;
        return carets % 2 == 1;
    };
    while (first > 0 && continues(first - 1))
        --first;
    int last = first;
    while (last + 1 < x.LineCount() && continues(last))
        ++last;
    if (place.Line > last) return QJsonValue::Null;
    QString logical = a.LineText(first);
    for (int l = first + 1; l <= last; ++l)
        logical += QStringLiteral("\r\n") + a.LineText(l);
    if (logical.trimmed().isEmpty()) return QJsonValue::Null;
    // Only the parser's first operator is rendered, so the hover reads the first command of the
    // logical line.
    TBATParser parser(m_language.Commands);
    // Characters beyond Windows-1252 read as '?', as they would in a script saved from Simple Mode.
    parser.ParseText(ToAnsi(logical));
    const QString reading =
        parser.Operators.Count() > 0 ? PlainWords(TBATParser::RenderItem(parser.Operators.Get(0))) : QString();
    if (reading.isEmpty()) return QJsonValue::Null;
    // The range covers the whole logical line, from column 0 of its first line to the end of its
    // last.
    return QJsonObject{{"contents", QJsonObject{{"kind", "plaintext"}, {"value", reading}}},
                       {"range", a.Range(first, 0, last, x.LineEnds[last] - x.LineStarts[last])}};
}

QJsonValue TQVXLspAnalysis::Definition(const QJsonObject &params) const {
    const Index &x = *m_index;
    const Place place = PlaceOf(params, m_text, x.LineStarts, x.LineEnds, m_utf8Columns);
    if (!place.Valid()) return QJsonValue::Null;
    const Answers a(m_uri, m_text, m_utf8Columns, x.LineStarts, x.LineEnds);
    const LabelAt at = LabelAtPlace(x.Labels, x.Jumps, place);
    if (!at.Key.empty()) {
        // A jump to a label that is never defined has no definition, and the answer is null.
        const auto found = x.FirstLabel.find(at.Key);
        if (found == x.FirstLabel.end()) return QJsonValue::Null;
        // A label is its own definition; a jump lands where cmd lands: on the next label of that name
        // after the jump's line, or, searching on from the top, on the first one.
        const LabelEntry *target = &x.Labels[found->second];
        for (const LabelEntry &label : x.Labels) {
            if (label.Key != at.Key) continue;
            if (label.Line == at.Line && label.Name.Begin == at.Name.Begin) return a.Location(label.Line, label.Name);
            if (label.Line > at.Line) {
                target = &label;
                break;
            }
        }
        return a.Location(target->Line, target->Name);
    }
    // call other.bat: the script of that name in this script's folder, or by its own path.
    const auto [fb, fe] = LineRange(x.Files, place.Line);
    for (auto it = fb; it != fe; ++it) {
        if (!Covers(it->Name, place.Column)) continue;
        QString name = a.LineText(place.Line).mid(it->Name.Begin, it->Name.End - it->Name.Begin);
        name.remove(QLatin1Char('"'));
        const QUrl url(m_uri);
        if (!url.isLocalFile()) return QJsonValue::Null;
        const QDir folder = QFileInfo(url.toLocalFile()).absoluteDir();
        // "%~dp0" is the script's own folder, with its backslash.
        static const QRegularExpression ownFolder(QStringLiteral("^%~(dp|pd)0\\\\?"),
                                                  QRegularExpression::CaseInsensitiveOption);
        name.replace(ownFolder, QString());
        if (name.contains(QLatin1Char('%')) || name.contains(QLatin1Char('!')) || name.isEmpty())
            return QJsonValue::Null;
        name.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QStringList candidates{name};
        if (QFileInfo(name).suffix().isEmpty())
            candidates = {name + QStringLiteral(".bat"), name + QStringLiteral(".cmd")};
        for (const QString &candidate : candidates) {
            const QFileInfo file =
                FindFileAnyCase(QDir::isAbsolutePath(candidate) ? candidate : folder.filePath(candidate));
            if (file.isFile())
                return QJsonObject{{"uri", QUrl::fromLocalFile(file.absoluteFilePath()).toString()},
                                   {"range", QJsonObject{{"start", Position(0, 0)}, {"end", Position(0, 0)}}}};
        }
        return QJsonValue::Null;
    }
    return QJsonValue::Null;
}

QJsonValue TQVXLspAnalysis::References(const QJsonObject &params) const {
    const Index &x = *m_index;
    const Place place = PlaceOf(params, m_text, x.LineStarts, x.LineEnds, m_utf8Columns);
    if (!place.Valid()) return QJsonValue::Null;
    const LabelAt at = LabelAtPlace(x.Labels, x.Jumps, place);
    if (at.Key.empty()) return QJsonValue::Null;
    const Answers a(m_uri, m_text, m_utf8Columns, x.LineStarts, x.LineEnds);
    // includeDeclaration defaults to true when the context is absent.
    const bool declarations =
        params.value(QLatin1String("context")).toObject().value(QLatin1String("includeDeclaration")).toBool(true);
    std::vector<std::pair<int, Hit>> found;
    if (declarations)
        for (const LabelEntry &label : x.Labels)
            if (label.Key == at.Key) found.push_back({label.Line, label.Name});
    for (const JumpEntry &jump : x.Jumps)
        if (jump.Key == at.Key) found.push_back({jump.Line, jump.Name});
    // The labels and the jumps were gathered separately; sorting by line and then by column gives
    // one list in text order.
    std::sort(found.begin(), found.end(), [](const auto &l, const auto &r) {
        return l.first != r.first ? l.first < r.first : l.second.Begin < r.second.Begin;
    });
    QJsonArray out;
    for (const auto &[line, name] : found)
        out.append(a.Location(line, name));
    return out;
}

QJsonValue TQVXLspAnalysis::DocumentHighlight(const QJsonObject &params) const {
    const Index &x = *m_index;
    const Place place = PlaceOf(params, m_text, x.LineStarts, x.LineEnds, m_utf8Columns);
    if (!place.Valid()) return QJsonValue::Null;
    const LabelAt at = LabelAtPlace(x.Labels, x.Jumps, place);
    if (at.Key.empty()) return QJsonValue::Null;
    const Answers a(m_uri, m_text, m_utf8Columns, x.LineStarts, x.LineEnds);
    // These are the protocol's highlight kinds: a label is written as Write (3), and a jump to it
    // reads as Read (2).
    constexpr int Read = 2, Write = 3;
    QJsonArray out;
    for (const LabelEntry &label : x.Labels)
        if (label.Key == at.Key)
            out.append(QJsonObject{{"range", a.Range(label.Line, label.Name.Begin, label.Name.End)}, {"kind", Write}});
    for (const JumpEntry &jump : x.Jumps)
        if (jump.Key == at.Key)
            out.append(QJsonObject{{"range", a.Range(jump.Line, jump.Name.Begin, jump.Name.End)}, {"kind", Read}});
    return out;
}

TQVXResult<QJsonValue> TQVXLspAnalysis::PrepareRename(const QJsonObject &params) const {
    const Index &x = *m_index;
    const Place place = PlaceOf(params, m_text, x.LineStarts, x.LineEnds, m_utf8Columns);
    // An invalid place also yields an empty key, so it is refused with the same message.
    const LabelAt at = LabelAtPlace(x.Labels, x.Jumps, place);
    if (at.Key.empty()) return TQVXFailure{Text(m_language, TQVXMsg::Msg_LspNotALabel).toStdString()};
    const Answers a(m_uri, m_text, m_utf8Columns, x.LineStarts, x.LineEnds);
    return QJsonValue(
        QJsonObject{{"range", a.Range(at.Line, at.Name.Begin, at.Name.End)},
                    {"placeholder", a.LineText(at.Line).mid(at.Name.Begin, at.Name.End - at.Name.Begin)}});
}

TQVXResult<QJsonValue> TQVXLspAnalysis::Rename(const QJsonObject &params) const {
    const Index &x = *m_index;
    const Place place = PlaceOf(params, m_text, x.LineStarts, x.LineEnds, m_utf8Columns);
    const LabelAt at = LabelAtPlace(x.Labels, x.Jumps, place);
    if (at.Key.empty()) return TQVXFailure{Text(m_language, TQVXMsg::Msg_LspNotALabel).toStdString()};
    QString name = params.value(QLatin1String("newName")).toString();
    // A name typed with its colon means the same label.
    if (name.startsWith(QLatin1Char(':'))) name.remove(0, 1);
    // Bytes from toStdString are UTF-8, so characters beyond ASCII pass the check. Only
    // delimiters, label-ending characters, ':', quotes, '%', '!', brackets and control characters
    // are refused.
    const std::string bytes = name.toStdString();
    const bool valid = !bytes.empty() && std::none_of(bytes.begin(), bytes.end(), [](char c) {
        return EndsCmdLabel(c) || c == ':' || c == '"' || c == '%' || c == '!' || c == '(' || c == ')' ||
               static_cast<unsigned char>(c) < 0x20;
    });
    if (!valid || SameTextAscii(bytes, "eof"))
        return TQVXFailure{Text(m_language, TQVXMsg::Msg_LspBadLabelName).arg(name).toStdString()};
    const std::string key = KeyOf(bytes);
    // Renaming to the same name in another case keeps the key and is allowed. A name whose key
    // belongs to a different label is refused.
    if (key != at.Key && x.FirstLabel.count(key))
        return TQVXFailure{Text(m_language, TQVXMsg::Msg_LspLabelExists).arg(name).toStdString()};
    const Answers a(m_uri, m_text, m_utf8Columns, x.LineStarts, x.LineEnds);
    QJsonArray edits;
    const auto edit = [&](int line, const Hit &hit) {
        edits.append(QJsonObject{{"range", a.Range(line, hit.Begin, hit.End)}, {"newText", name}});
    };
    for (const LabelEntry &label : x.Labels)
        if (label.Key == at.Key) edit(label.Line, label.Name);
    for (const JumpEntry &jump : x.Jumps)
        if (jump.Key == at.Key) edit(jump.Line, jump.Name);
    // One workspace edit for this URI changes every label and jump of the old key. ResultFromUtf16
    // later converts it under "changes".
    return QJsonValue(QJsonObject{{"changes", QJsonObject{{m_uri, edits}}}});
}

QJsonValue TQVXLspAnalysis::DocumentSymbols() const {
    const Index &x = *m_index;
    const Answers a(m_uri, m_text, m_utf8Columns, x.LineStarts, x.LineEnds);
    // These are the protocol's symbol kinds. A label reached by call is shown as a function, and
    // every other label as a namespace.
    constexpr int Namespace = 3, Function = 12;
    QJsonArray out;
    for (std::size_t k = 0; k < x.Labels.size(); ++k) {
        const LabelEntry &label = x.Labels[k];
        const int end = x.SectionEnd(k);
        const bool subroutine = x.Called.count(label.Key) != 0;
        QJsonObject symbol{{"name", a.LineText(label.Line).mid(label.Name.Begin, label.Name.End - label.Name.Begin)},
                           {"kind", subroutine ? Function : Namespace},
                           {"range", a.Range(label.Line, 0, end, x.LineEnds[end] - x.LineStarts[end])},
                           {"selectionRange", a.Range(label.Line, label.Name.Begin, label.Name.End)}};
        if (subroutine) symbol.insert(QLatin1String("detail"), Text(m_language, TQVXMsg::Msg_LspSubroutine));
        out.append(symbol);
    }
    return out;
}

QJsonValue TQVXLspAnalysis::FoldingRanges() const {
    const Index &x = *m_index;
    QJsonArray out;
    for (const FoldEntry &block : x.Blocks)
        out.append(QJsonObject{{"startLine", block.Start}, {"endLine", block.End}});
    // A label part that spans only its own line gives no fold. Block folds come first, followed by
    // the label regions.
    for (std::size_t k = 0; k < x.Labels.size(); ++k) {
        const int end = x.SectionEnd(k);
        if (end > x.Labels[k].Line)
            out.append(QJsonObject{{"startLine", x.Labels[k].Line}, {"endLine", end}, {"kind", "region"}});
    }
    return out;
}

QJsonValue TQVXLspAnalysis::Completion(const QJsonObject &params) const {
    const Index &x = *m_index;
    const Place place = PlaceOf(params, m_text, x.LineStarts, x.LineEnds, m_utf8Columns);
    if (!place.Valid()) return QJsonValue::Null;
    const Answers a(m_uri, m_text, m_utf8Columns, x.LineStarts, x.LineEnds);
    // This is the line's one-byte text up to the caret.
    const std::string_view prefix = x.Line(place.Line).substr(0, place.Column);
    QJsonArray items;
    const auto make = [&](const QString &label, int kind, int begin, const QString &insert, const QString &detail) {
        QJsonObject o{
            {"label", label},
            {"kind", kind},
            {"textEdit", QJsonObject{{"range", a.Range(place.Line, begin, place.Column)}, {"newText", insert}}}};
        if (!detail.isEmpty()) o.insert(QLatin1String("detail"), detail);
        return o;
    };
    const auto item = [&](auto &&...args) { items.append(make(args...)); };
    const auto list = [&]() { return QJsonObject{{"isIncomplete", false}, {"items", items}}; };
    // Function, Variable, Reference and Keyword are completion item kinds; Snippet is the insert
    // text format.
    constexpr int Function = 3, Variable = 6, Reference = 18, Keyword = 14, Snippet = 2;

    // After an unclosed % or !: the variables the script sets.
    int open = -1;
    char sign = 0;
    for (const char mark : {'%', '!'}) {
        if (mark == '!' && !x.DelayedExpansion) continue;
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            if (prefix[i] != mark) continue;
            if (mark == '%' && i + 1 < prefix.size()) {
                const char n = prefix[i + 1];
                if (n == '%' || n == '~' || n == '*' || (n >= '0' && n <= '9')) {
                    ++i;
                    continue;
                }
            }
            const std::size_t close = prefix.find(mark, i + 1);
            if (close == std::string_view::npos) {
                if (static_cast<int>(i) > open) {
                    open = static_cast<int>(i);
                    sign = mark;
                }
                break;
            }
            i = close;
        }
    }
    // A blank after the open mark means the name was left, so the variable list is not offered. An
    // item replaces the text after the mark with the name and the same closing mark.
    if (open >= 0 && prefix.find_first_of(" \t", open) == std::string_view::npos) {
        for (const VariableEntry &variable : x.Variables)
            item(variable.Name, Variable, open + 1, variable.Name + QLatin1Char(sign),
                 Text(m_language, TQVXMsg::Msg_LspSetOnLine).arg(variable.Line + 1));
        return list();
    }

    // After goto or call and a colon: the labels.
    static const QRegularExpression jump(QStringLiteral("(?:^|[\\s(&|@])(?:goto(\\s+:?|:)|call\\s*:)([^\\s:]*)$"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = jump.match(a.LineText(place.Line).left(place.Column));
    if (m.hasMatch()) {
        const int begin = static_cast<int>(m.capturedStart(2));
        std::unordered_set<std::string> seen;
        for (const LabelEntry &label : x.Labels) {
            // Only the first label of each key is offered, with its line shown.
            if (!seen.insert(label.Key).second) continue;
            const QString name = a.LineText(label.Line).mid(label.Name.Begin, label.Name.End - label.Name.Begin);
            item(name, Reference, begin, name, Text(m_language, TQVXMsg::Msg_LspLabelOnLine).arg(label.Line + 1));
        }
        // goto :eof and call :eof mean the end of the script; only goto makes sense of it.
        const bool colon = m.captured(1).contains(QLatin1Char(':'));
        // eof is offered only after a goto with a colon, and only when no label is named eof.
        if (colon && m.captured(0).contains(QLatin1String("goto"), Qt::CaseInsensitive) && !seen.count("eof"))
            item(QStringLiteral("eof"), Keyword, begin, QStringLiteral("eof"),
                 Text(m_language, TQVXMsg::Msg_LspEndOfScript));
        return list();
    }

    // Where a command starts: the commands of the catalogue with their required parameters.
    if (!m_language.Commands || StartsLabelLine(prefix)) return list();
    int depth = x.DepthBefore[place.Line];
    const LineFacts facts = ScanLine(prefix, depth);
    // Example: after "echo " the scan ends in an argument, so no commands are offered and the list
    // is empty.
    if (!facts.EndsAtCommand) return list();
    int begin = place.Column;
    // A command word that ends at the caret is replaced as a whole, from its start.
    if (!facts.Words.empty() && facts.Words.back().End == place.Column) begin = facts.Words.back().Begin;
    std::unordered_set<std::string> seen;
    for (int k = 0; k < m_language.Commands->Count(); ++k) {
        const TQVXCommand *command = m_language.Commands->Get(k);
        // Names are de-duplicated ignoring case, and the first command in catalogue order wins.
        if (!IsTypedCommand(*command) || !seen.insert(LowerAscii(command->Name)).second) continue;
        QJsonObject o =
            make(FromAnsi(command->Name), Function, begin, CommandSnippet(*command), FromAnsi(command->Title));
        o.insert(QLatin1String("insertTextFormat"), Snippet);
        o.insert(QLatin1String("documentation"),
                 QJsonObject{{"kind", "markdown"}, {"value", CommandMarkdown(*command, m_language)}});
        items.append(o);
    }
    return list();
}

QJsonValue TQVXLspAnalysis::SignatureHelp(const QJsonObject &params) const {
    const Index &x = *m_index;
    const Place place = PlaceOf(params, m_text, x.LineStarts, x.LineEnds, m_utf8Columns);
    if (!place.Valid() || !m_language.Commands) return QJsonValue::Null;
    // hint.Part counts blanks-separated parts, with 0 being the command word itself, so
    // activeParameter is Part - 1.
    const TQVXParameterHint hint = FindParameterHint(x.Line(place.Line), place.Column, *m_language.Commands);
    // On the command word itself no parameter is current: the hint opens with the first blank.
    if (!hint.Command || hint.Part == 0) return QJsonValue::Null;
    const std::string line = ParameterHintLine(*hint.Command);
    // The hint line is ANSI bytes, so each byte offset of a part is converted to a UTF-16 offset
    // in the label the client receives.
    const auto units = [&](std::size_t bytes) {
        return static_cast<int>(FromAnsi(std::string_view(line).substr(0, bytes)).size());
    };
    QJsonArray parameters;
    for (int k = 1; k <= hint.Command->ParamCount(); ++k) {
        std::size_t begin = 0, end = 0;
        // The loop stops at the first parameter whose part the hint line does not hold.
        if (!ParameterHintPart(line, k, begin, end)) break;
        const TQVXParam *param = hint.Command->GetParam(k - 1);
        QJsonObject p{{"label", QJsonArray{units(begin), units(end)}}};
        QStringList words;
        if (!param->Caption.empty()) words << FromAnsi(param->Caption);
        if (!param->Description.empty()) words << FromAnsi(param->Description);
        if (!words.isEmpty()) p.insert(QLatin1String("documentation"), words.join(QStringLiteral(": ")));
        parameters.append(p);
    }
    QJsonObject signature{{"label", FromAnsi(line)}, {"parameters", parameters}};
    if (!hint.Command->Description.empty())
        signature.insert(QLatin1String("documentation"), FromAnsi(hint.Command->Description));
    return QJsonObject{
        {"signatures", QJsonArray{signature}}, {"activeSignature", 0}, {"activeParameter", hint.Part - 1}};
}

// operator[] creates an empty entry for a new URI. The analysis is rebuilt when there is none,
// when IsOf rejects the text, or when the language view points at other objects. The returned
// reference stays valid until a later call rebuilds the entry for this URI.
const TQVXLspAnalysis &TQVXLspFeatureCache::For(const QString &uri, const QString &text, TQVXLspLanguage language) {
    Entry &entry = m_analyses[uri];
    if (!entry.Analysis || !entry.Analysis->IsOf(text) || entry.Language.Commands != language.Commands ||
        entry.Language.Messages != language.Messages) {
        // The old analysis goes first, so two long scripts never stand in memory at once.
        entry.Analysis.reset();
        entry.Analysis = std::make_unique<TQVXLspAnalysis>(uri, text, language);
        entry.Language = language;
    }
    return *entry.Analysis;
}
