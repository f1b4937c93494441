#include "diagnostics/diagnostics.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <unordered_map>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsEol(char c) { return c == '\r' || c == '\n'; }
// cmd separates the tokens of a command at these, not only at blanks.
bool IsDelimiter(char c) { return IsBlank(c) || c == ',' || c == ';' || c == '='; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = Lower(c);
    return out;
}

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// A label or a goto target ends at the first of these.
bool EndsLabel(char c) {
    return IsDelimiter(c) || IsEol(c) || c == '+' || c == '&' || c == '|' || c == '<' || c == '>' || c == '^';
}

// A command word counts as a keyword only when one of these follows it.
bool EndsKeyword(char c) {
    return IsDelimiter(c) || IsEol(c) || c == '(' || c == ')' || c == '/' || c == ':' || c == '"' || c == '&' ||
           c == '|' || c == '<' || c == '>' || c == '.';
}

// An operand that is a script argument alone (%1, %~1, %*): empty when the argument is missing.
// With path modifiers (%~dp1) the result of a missing argument is not sure to be empty, so those are left alone.
bool IsBareArgument(std::string_view token) {
    if (token == "%*") return true;
    const std::size_t digit = token.size() == 3 && token[1] == '~' ? 2 : 1;
    return token.size() == digit + 1 && token[0] == '%' && token[digit] >= '1' && token[digit] <= '9';
}

enum class State { Command, Arguments, AfterBlock };

class Analyzer {
  public:
    Analyzer(std::string_view text, const TQVXDiagnosticOptions &options) : m_text(text), m_options(options) {
        m_lineStarts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
                m_lineStarts.push_back(i + 1);
        }
    }

    std::vector<TQVXDiagnostic> Run() {
        CollectLabels();
        Scan();
        CheckTargets();
        CheckUnreachable();
        CheckLineEnds();
        CheckNonAscii();
        std::stable_sort(m_out.begin(), m_out.end(), [](const TQVXDiagnostic &a, const TQVXDiagnostic &b) {
            return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
        });
        return std::move(m_out);
    }

  private:
    struct Block {
        std::size_t Open = 0;
        // Variables set by finished statements of this block, in lower case.
        std::vector<std::string> Sets;
    };
    struct Target {
        std::string Name;
        std::size_t At = 0;
    };
    struct Label {
        int Line = 0;
        std::string Name;
    };

    std::size_t Size() const { return m_text.size(); }
    char At(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    bool AtEnd(std::size_t i) const { return i >= m_text.size() || IsEol(m_text[i]); }

    int LineOf(std::size_t offset) const {
        auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
        return static_cast<int>(it - m_lineStarts.begin()) - 1;
    }
    std::string_view LineText(int line) const {
        const std::size_t begin = m_lineStarts[line];
        std::size_t end = begin;
        while (end < Size() && !IsEol(m_text[end]))
            ++end;
        return m_text.substr(begin, end - begin);
    }

    void Report(TQVXDiagnosticCode code, std::size_t offset, std::size_t length, std::vector<std::string> args = {}) {
        TQVXDiagnostic d;
        d.Code = code;
        d.Severity = DiagnosticSeverity(code);
        d.Line = LineOf(offset);
        d.Column = static_cast<int>(offset - m_lineStarts[d.Line]);
        d.Length = static_cast<int>(std::max<std::size_t>(length, 1));
        d.Args = std::move(args);
        m_out.push_back(std::move(d));
    }

    // The line's first character that is not a blank or a delimiter, as cmd skips them before a label.
    static std::size_t FirstSignificant(std::string_view line) {
        std::size_t i = 0;
        while (i < line.size() && IsDelimiter(line[i]))
            ++i;
        return i;
    }

    static bool IsCommentLine(std::string_view line) {
        std::size_t i = FirstSignificant(line);
        while (i < line.size() && line[i] == '@')
            ++i;
        if (line.substr(i, 2) == "::") return true;
        return SameWord(line.substr(i, 3), "rem") && (i + 3 == line.size() || EndsKeyword(line[i + 3]));
    }

    // goto searches the lines of the file for ":name", inside blocks too, so the labels are read line by line.
    void CollectLabels() {
        for (int line = 0; line < static_cast<int>(m_lineStarts.size()); ++line) {
            const std::string_view text = LineText(line);
            const std::size_t colon = FirstSignificant(text);
            if (colon >= text.size() || text[colon] != ':') continue;
            // "::" lines are comments; goto never reaches them.
            if (colon + 1 < text.size() && text[colon + 1] == ':') continue;
            m_labelLines.push_back(line);
            // ": name" may or may not be a label to goto; it counts as one, but never as a second one.
            const std::size_t begin = colon + 1 < text.size() && IsDelimiter(text[colon + 1])
                                          ? FirstSignificant(text.substr(colon + 1)) + colon + 1
                                          : colon + 1;
            std::size_t end = begin;
            while (end < text.size() && !EndsLabel(text[end]))
                ++end;
            if (end == begin) continue;
            const std::string_view name = text.substr(begin, end - begin);
            auto [it, added] = m_labels.emplace(LowerAscii(name), line);
            if (!added && begin == colon + 1) {
                Report(TQVXDiagnosticCode::DuplicateLabel, m_lineStarts[line] + colon, end - colon,
                       {std::string(name), std::to_string(it->second + 1)});
            }
        }
    }

    // Past one percent expression as cmd expands it before reading the line (%%, %1, %~dp1, %name%,
    // %name:~1,2%); a variable read inside a block that set it before is reported.
    std::size_t SkipPercent(std::size_t i) {
        const char next = At(i + 1);
        if (next == '%' || next == '*' || IsDigitChar(next)) return i + 2;
        if (next == '~') {
            std::size_t j = i + 2;
            while (IsLetter(At(j)))
                ++j;
            if (At(j) == '$') {
                while (j < Size() && !IsEol(m_text[j]) && m_text[j] != ':')
                    ++j;
                ++j;
            }
            if (IsDigitChar(At(j))) return j + 1;
        }
        std::size_t j = i + 1;
        while (j < Size() && m_text[j] != '%' && !IsEol(m_text[j]))
            ++j;
        if (At(j) != '%') return i + 1; // a lone percent sign is dropped
        ReadVariable(i, j + 1);
        return j + 1;
    }

    void ReadVariable(std::size_t begin, std::size_t end) {
        if (m_blocks.empty()) return;
        const std::string_view inner = m_text.substr(begin + 1, end - begin - 2);
        const std::string name = LowerAscii(inner.substr(0, inner.find(':')));
        if (name.empty()) return;
        for (const Block &block : m_blocks) {
            if (std::find(block.Sets.begin(), block.Sets.end(), name) == block.Sets.end()) continue;
            Report(TQVXDiagnosticCode::StaleVariable, begin, end - begin,
                   {std::string(m_text.substr(begin, end - begin)), "!" + std::string(inner) + "!"});
            return;
        }
    }

    // A statement ends at a line end, a chain or pipe, or the parenthesis closing its block.
    void EndStatement(bool atLineEnd) {
        if (!m_pendingSet.empty() && !m_blocks.empty()) m_blocks.back().Sets.push_back(m_pendingSet);
        m_pendingSet.clear();
        if (m_jumpLine >= 0 && atLineEnd) m_jumps.push_back({m_jumpLine, LineOf(m_pos)});
        m_jumpLine = -1;
    }

    void SkipLineEnd() {
        if (At(m_pos) == '\r') ++m_pos;
        if (At(m_pos) == '\n') ++m_pos;
    }

    void CloseBlock() { m_blocks.pop_back(); }

    void Scan() {
        State state = State::Command;
        m_lineStart = true;
        while (m_pos < Size()) {
            switch (state) {
            case State::Command:
                state = CommandPosition();
                break;
            case State::Arguments:
                state = Arguments();
                break;
            case State::AfterBlock:
                state = AfterBlock();
                break;
            }
        }
        EndStatement(true);
        for (const Block &block : m_blocks)
            Report(TQVXDiagnosticCode::UnclosedBlock, block.Open, 1);
    }

    std::size_t WordEnd(std::size_t i) const {
        while (IsLetter(At(i)))
            ++i;
        return i;
    }
    std::size_t SkipDelimiters(std::size_t i) const {
        while (i < Size() && IsDelimiter(m_text[i]))
            ++i;
        return i;
    }
    std::size_t SkipBlanks(std::size_t i) const {
        while (i < Size() && IsBlank(m_text[i]))
            ++i;
        return i;
    }
    void SkipToLineEnd() {
        while (m_pos < Size() && !IsEol(m_text[m_pos]))
            ++m_pos;
    }

    State CommandPosition() {
        while (m_pos < Size() && (IsDelimiter(m_text[m_pos]) || m_text[m_pos] == '@'))
            ++m_pos;
        if (m_pos >= Size()) return State::Command;
        const char c = m_text[m_pos];
        if (IsEol(c)) {
            EndStatement(true);
            SkipLineEnd();
            m_lineStart = m_blocks.empty();
            return State::Command;
        }
        const bool lineStart = m_lineStart;
        m_lineStart = false;
        if (c == '(') {
            m_blocks.push_back({m_pos, {}});
            ++m_pos;
            return State::Command;
        }
        if (c == ')') {
            if (!m_blocks.empty()) {
                EndStatement(false);
                CloseBlock();
                ++m_pos;
                return State::AfterBlock;
            }
            // cmd skips a line that starts with a parenthesis closing nothing.
            const std::size_t at = m_pos;
            SkipToLineEnd();
            Report(TQVXDiagnosticCode::StrayParenthesis, at, 1);
            return State::Command;
        }
        if (c == ':') {
            SkipToLineEnd();
            return State::Command;
        }
        const std::size_t end = WordEnd(m_pos);
        if (end == m_pos || !(end >= Size() || EndsKeyword(m_text[end]))) return State::Arguments;
        const std::string_view word = m_text.substr(m_pos, end - m_pos);
        if (SameWord(word, "rem")) {
            SkipToLineEnd();
            return State::Command;
        }
        if (SameWord(word, "else")) {
            m_pos = end;
            return State::Command;
        }
        if (SameWord(word, "if")) return If(end);
        if (SameWord(word, "for")) return For(end);
        if (SameWord(word, "goto")) {
            if (lineStart && m_blocks.empty()) m_jumpLine = LineOf(m_pos);
            return Jump(end, false);
        }
        if (SameWord(word, "call")) {
            const std::size_t j = SkipBlanks(end);
            if (At(j) == ':') return Jump(j, true);
            m_pos = j;
            return State::Command;
        }
        if (SameWord(word, "exit")) {
            if (lineStart && m_blocks.empty()) m_jumpLine = LineOf(m_pos);
        } else if (SameWord(word, "set")) {
            Set(end);
        } else if (SameWord(word, "chcp")) {
            m_hasChcp = true;
        }
        m_pos = end;
        return State::Arguments;
    }

    // goto LABEL, goto :LABEL, call :LABEL; a target held in a variable is not judged.
    State Jump(std::size_t after, bool call) {
        std::size_t j = call ? after : SkipDelimiters(after);
        if (At(j) == ':') ++j;
        std::size_t end = j;
        // Inside a block the parenthesis closing it ends the command, and so the label.
        while (end < Size() && !EndsLabel(m_text[end]) && !(m_text[end] == ')' && !m_blocks.empty()))
            ++end;
        const std::string_view name = m_text.substr(j, end - j);
        if (!name.empty() && name.find('%') == std::string_view::npos && name.find('!') == std::string_view::npos)
            m_targets.push_back({std::string(name), j});
        m_pos = j;
        return State::Arguments;
    }

    void Set(std::size_t after) {
        std::size_t j = SkipBlanks(after);
        if (At(j) == '/' && Lower(At(j + 1)) == 'a') {
            // Arithmetic ignores blanks around '=', so only the name is kept.
            j = SkipBlanks(j + 2);
            if (At(j) == '"') ++j;
            std::size_t end = j;
            while (end < Size() && (IsLetter(m_text[end]) || IsDigitChar(m_text[end]) || m_text[end] == '_'))
                ++end;
            if (end > j) m_pendingSet = LowerAscii(m_text.substr(j, end - j));
            return;
        }
        if (At(j) == '/' && Lower(At(j + 1)) == 'p') j = SkipBlanks(j + 2);
        if (At(j) == '"') ++j;
        std::size_t eq = j;
        while (eq < Size() && !IsEol(m_text[eq]) && m_text[eq] != '=') {
            const char c = m_text[eq];
            if (c == '%' || c == '!' || c == '&' || c == '|' || c == '<' || c == '>' || c == '^') return;
            ++eq;
        }
        if (At(eq) != '=' || eq == j) return;
        const std::string_view name = m_text.substr(j, eq - j);
        std::size_t trimmed = name.size();
        while (trimmed > 0 && IsBlank(name[trimmed - 1]))
            --trimmed;
        if (trimmed == 0) return;
        if (trimmed < name.size()) {
            Report(TQVXDiagnosticCode::BlankBeforeEquals, j + trimmed, name.size() - trimmed,
                   {std::string(name), std::string(name.substr(0, trimmed))});
        }
        m_pendingSet = LowerAscii(name);
    }

    // One operand of an IF comparison: up to a delimiter outside quotes.
    std::size_t IfOperand(std::size_t i) {
        bool quoted = false;
        while (i < Size() && !IsEol(m_text[i])) {
            const char c = m_text[i];
            if (c == '"') {
                quoted = !quoted;
                ++i;
            } else if (c == '%') {
                i = SkipPercent(i);
            } else if (quoted) {
                ++i;
            } else if (IsDelimiter(c) || c == '&' || c == '|' || c == '<' || c == '>') {
                break;
            } else if (c == '^') {
                i += 2;
            } else {
                ++i;
            }
        }
        return std::min(i, Size());
    }

    void CheckOperand(std::size_t begin, std::size_t end) {
        if (IsBareArgument(m_text.substr(begin, end - begin))) {
            const std::string_view arg = m_text.substr(begin, end - begin);
            std::string fixed = arg == "%*" ? "\"%*\"" : "\"%~" + std::string(arg.substr(arg.size() - 1)) + "\"";
            Report(TQVXDiagnosticCode::UnquotedArgument, begin, end - begin, {std::string(arg), fixed});
        }
    }

    State If(std::size_t after) {
        std::size_t j = SkipDelimiters(after);
        if (At(j) == '/' && Lower(At(j + 1)) == 'i' && (AtEnd(j + 2) || IsDelimiter(At(j + 2))))
            j = SkipDelimiters(j + 2);
        std::size_t end = WordEnd(j);
        if (SameWord(m_text.substr(j, end - j), "not") && IsDelimiter(At(end))) {
            j = SkipDelimiters(end);
            end = WordEnd(j);
        }
        const std::string_view word = m_text.substr(j, end - j);
        if ((SameWord(word, "exist") || SameWord(word, "defined") || SameWord(word, "errorlevel") ||
             SameWord(word, "cmdextversion")) &&
            IsDelimiter(At(end))) {
            m_pos = IfOperand(SkipDelimiters(end));
            return State::Command;
        }
        const std::size_t first = j;
        const std::size_t firstEnd = IfOperand(j);
        bool numeric = false;
        j = SkipBlanks(firstEnd);
        if (At(j) == '=' && At(j + 1) == '=') {
            j += 2;
            while (At(j) == '=')
                ++j;
        } else {
            end = WordEnd(j);
            const std::string op = LowerAscii(m_text.substr(j, end - j));
            numeric = op == "lss" || op == "leq" || op == "gtr" || op == "geq";
            if (!numeric && op != "equ" && op != "neq") {
                m_pos = firstEnd;
                return State::Arguments;
            }
            j = end;
        }
        j = SkipDelimiters(j);
        const std::size_t secondEnd = IfOperand(j);
        // Quotes would turn a number comparison into a text comparison, so quoting is no fix there.
        if (!numeric) {
            CheckOperand(first, firstEnd);
            CheckOperand(j, secondEnd);
        }
        m_pos = secondEnd;
        return State::Command;
    }

    // FOR ... IN (set) DO command: the set's parentheses are no block.
    State For(std::size_t after) {
        std::size_t j = after;
        while (true) {
            j = SkipBlanks(j);
            if (AtEnd(j)) break;
            std::size_t end = j;
            bool quoted = false;
            while (end < Size() && !IsEol(m_text[end]) && (quoted || !IsBlank(m_text[end]))) {
                if (m_text[end] == '"') quoted = !quoted;
                end = m_text[end] == '%' ? SkipPercent(end) : end + 1;
            }
            const bool in = SameWord(m_text.substr(j, end - j), "in");
            j = end;
            if (!in) continue;
            j = SkipBlanks(j);
            if (At(j) != '(') break;
            ++j;
            quoted = false;
            while (j < Size() && (quoted || m_text[j] != ')')) {
                const char c = m_text[j];
                if (c == '"') quoted = !quoted;
                if (IsEol(c)) quoted = false;
                if (c == '^' && !quoted)
                    j += 2;
                else
                    j = c == '%' ? SkipPercent(j) : j + 1;
            }
            if (j >= Size()) break;
            j = SkipBlanks(j + 1);
            end = WordEnd(j);
            if (!SameWord(m_text.substr(j, end - j), "do") || !(end >= Size() || EndsKeyword(m_text[end]))) break;
            m_pos = end;
            return State::Command;
        }
        m_pos = std::min(after, Size());
        return State::Arguments;
    }

    State Arguments() {
        bool quoted = false;
        while (m_pos < Size()) {
            const char c = m_text[m_pos];
            if (IsEol(c)) {
                EndStatement(true);
                SkipLineEnd();
                m_lineStart = m_blocks.empty();
                return State::Command;
            }
            if (c == '"') {
                quoted = !quoted;
                ++m_pos;
            } else if (c == '%') {
                m_pos = SkipPercent(m_pos);
            } else if (quoted) {
                ++m_pos;
            } else if (c == '^') {
                ++m_pos;
                if (At(m_pos) == '\r' || At(m_pos) == '\n') {
                    // A continuation: the next line's first character is taken literally.
                    SkipLineEnd();
                    if (m_pos < Size() && !IsEol(m_text[m_pos]) && m_text[m_pos] != '%') ++m_pos;
                } else if (m_pos < Size()) {
                    ++m_pos;
                }
            } else if (c == '<' || c == '>') {
                ++m_pos;
                if (At(m_pos) == '>') ++m_pos;
                if (At(m_pos) == '&') ++m_pos; // 2>&1 duplicates a handle, it chains nothing
            } else if (c == '&' || c == '|') {
                EndStatement(false);
                ++m_pos;
                if (At(m_pos) == c) ++m_pos;
                return State::Command;
            } else if (c == ')' && !m_blocks.empty()) {
                EndStatement(false);
                CloseBlock();
                ++m_pos;
                return State::AfterBlock;
            } else {
                ++m_pos;
            }
        }
        return State::Arguments;
    }

    State AfterBlock() {
        m_pos = SkipBlanks(m_pos);
        if (m_pos >= Size() || IsEol(m_text[m_pos])) return State::Command;
        const std::size_t end = WordEnd(m_pos);
        if (SameWord(m_text.substr(m_pos, end - m_pos), "else") && (end >= Size() || EndsKeyword(m_text[end]))) {
            m_pos = end;
            return State::Command;
        }
        if (m_text[m_pos] == ')') return State::Command;
        return State::Arguments;
    }

    void CheckTargets() {
        for (const Target &t : m_targets) {
            const std::string key = LowerAscii(t.Name);
            if (key == "eof" || m_labels.count(key)) continue;
            Report(TQVXDiagnosticCode::UnknownLabel, t.At, t.Name.size(), {t.Name});
        }
    }

    void CheckUnreachable() {
        for (const auto &[jumpLine, endLine] : m_jumps) {
            for (int line = endLine + 1; line < static_cast<int>(m_lineStarts.size()); ++line) {
                const std::string_view text = LineText(line);
                const std::size_t first = FirstSignificant(text);
                if (first >= text.size() || IsCommentLine(text)) continue;
                if (std::binary_search(m_labelLines.begin(), m_labelLines.end(), line)) break;
                Report(TQVXDiagnosticCode::Unreachable, m_lineStarts[line] + first, text.size() - first,
                       {std::to_string(jumpLine + 1)});
                break;
            }
        }
    }

    void CheckLineEnds() {
        if (!m_options.CheckLineEnds) return;
        if (m_labels.empty() && m_targets.empty()) return;
        const std::size_t lf = m_text.find('\n');
        if (lf == std::string_view::npos || m_text.find('\r') != std::string_view::npos) return;
        Report(TQVXDiagnosticCode::LineFeedOnly, lf, 1);
    }

    void CheckNonAscii() {
        if (m_hasChcp) return;
        for (int line = 0; line < static_cast<int>(m_lineStarts.size()); ++line) {
            const std::string_view text = LineText(line);
            const auto it = std::find_if(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
            if (it == text.end() || IsCommentLine(text)) continue;
            Report(TQVXDiagnosticCode::NonAscii, m_lineStarts[line] + (it - text.begin()), 1);
            return;
        }
    }

    std::string_view m_text;
    TQVXDiagnosticOptions m_options;
    std::vector<std::size_t> m_lineStarts;
    std::size_t m_pos = 0;
    bool m_lineStart = true;
    std::vector<Block> m_blocks;
    std::string m_pendingSet;
    int m_jumpLine = -1;
    std::vector<std::pair<int, int>> m_jumps;
    std::vector<Target> m_targets;
    std::unordered_map<std::string, int> m_labels;
    std::vector<int> m_labelLines;
    bool m_hasChcp = false;
    std::vector<TQVXDiagnostic> m_out;
};

} // namespace

std::vector<TQVXDiagnostic> AnalyzeScript(std::string_view text, const TQVXDiagnosticOptions &options) {
    return Analyzer(text, options).Run();
}

namespace {

struct CodeRow {
    const char *Name;
    TQVXSeverity Severity;
};

constexpr CodeRow CodeRows[] = {
#define QUIVEX_DIAGNOSTIC_ROW(code, name, severity, message) {name, TQVXSeverity::severity},
    QUIVEX_DIAGNOSTIC_CODES(QUIVEX_DIAGNOSTIC_ROW)
#undef QUIVEX_DIAGNOSTIC_ROW
};

const CodeRow *RowOf(TQVXDiagnosticCode code) {
    const auto i = static_cast<std::size_t>(code);
    return i < std::size(CodeRows) ? &CodeRows[i] : nullptr;
}

} // namespace

const char *DiagnosticCodeName(TQVXDiagnosticCode code) {
    const CodeRow *row = RowOf(code);
    return row ? row->Name : "";
}

TQVXSeverity DiagnosticSeverity(TQVXDiagnosticCode code) {
    const CodeRow *row = RowOf(code);
    return row ? row->Severity : TQVXSeverity::Error;
}
