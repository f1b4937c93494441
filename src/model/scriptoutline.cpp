/*
 * Turns batch script text into an outline for the editor. ScriptOutline walks the text line by
 * line, carrying the bracket depth from one line to the next through FoldLine and collecting the
 * labels that LabelOfLine finds. FoldLine tokenizes a line and feeds each token to BracketScan,
 * which tracks the depth and the lowest depth the line reaches. JumpsOfLine reads goto and call
 * targets on its own. Labels come out in text order, and the binary search in LabelIndexAtLine
 * depends on that order.
 */
#include "model/scriptoutline.h"

#include "model/blockcommands.h"
#include "model/tokenizer.h"

#include <algorithm>

namespace {

// Only A to Z are folded, so bytes outside ASCII, in any code page, must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::size_t SkipBlanks(std::string_view line, std::size_t i) {
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i;
}

// These characters end a label name, both where a label is defined and where goto or call names
// it.
bool EndsName(char c) {
    return IsBlank(c) || c == ';' || c == '=' || c == ',' || c == '&' || c == '|' || c == '<' || c == '>' || c == '(' ||
           c == ')' || c == '"';
}

// Walks the brackets of one line's tokens.
class BracketScan {
  public:
    // The lowest depth starts at the depth before the line, so a line that only closes blocks
    // reports the level it closed down to.
    explicit BracketScan(int depth) : m_depth(depth), m_lowest(depth) {}

    // False once the rest of the line is a comment.
    bool Token(std::string_view t) {
        // The tokenizer keeps a quoted text, brackets and all, as one token.
        if (!t.empty() && t.front() == '"') {
            m_commandStart = false;
            return true;
        }
        // Tracks a quote that opens inside a token that does not itself start with one; brackets
        // inside it do not count.
        bool inQuotes = false;
        for (std::size_t i = 0; i < t.size(); ++i) {
            const char c = t[i];
            if (inQuotes) {
                if (c == '"') inQuotes = false;
                continue;
            }
            if (c == '^') {
                ++i; // the next character is plain text
                m_commandStart = false;
            } else if (c == '"') {
                inQuotes = true;
            } else if (c == '(') {
                // A '(' inside an echo's text opens no block, but a ')' there still closes one.
                if (!m_inEcho) {
                    ++m_depth;
                    m_commandStart = true;
                }
            } else if (c == ')') {
                // cmd ends the block at the first unquoted bracket, an echo's text included.
                if (m_depth > 0) {
                    --m_depth;
                    m_lowest = std::min(m_lowest, m_depth);
                }
                m_inEcho = false;
                m_commandStart = false;
            } else if (c == '&' || c == '|') {
                m_commandStart = true;
                m_inEcho = false;
            } else if (c == '@' && m_commandStart) {
            } else if (m_commandStart && IsLetter(c)) {
                std::size_t end = i;
                while (end < t.size() && IsLetter(t[end]))
                    ++end;
                const std::string_view word = t.substr(i, end - i);
                // "rem" must end at the token's end, a blank or a '.', so "remark" is not a
                // comment; returning false stops the scan of the line.
                if (SameWord(word, "rem") && (end == t.size() || IsBlank(t[end]) || t[end] == '.')) return false;
                m_inEcho = SameWord(word, "echo");
                // A command follows these words.
                m_commandStart = SameWord(word, "do") || SameWord(word, "else");
                i = end - 1;
            } else {
                m_commandStart = false;
            }
        }
        return true;
    }
    int Depth() const { return m_depth; }
    int Lowest() const { return m_lowest; }

  private:
    int m_depth;
    int m_lowest;
    bool m_commandStart = true;
    bool m_inEcho = false;
};

} // namespace

TQVXFoldLine FoldLine(std::string_view line, int &depth) {
    const int before = depth;
    const std::size_t start = SkipBlanks(line, 0);
    // Blank lines, labels and comment lines leave the depth as it was and never open a block.
    if (start >= line.size() || line[start] == ':' || IsCommentLine(line)) return {before, false};
    // The token list is reused across calls on each thread, so it keeps its capacity from line to
    // line.
    thread_local TQVXTokenList tokens;
    tokens.clear();
    const std::string_view rest = line.substr(start);
    std::size_t wordEnd = 0;
    while (wordEnd < rest.size() && !IsBlank(rest[wordEnd]))
        ++wordEnd;
    Tokenize(rest, rest.substr(rest.front() == '@' ? 1 : 0, wordEnd), tokens);
    BracketScan scan(depth);
    for (const TQVXToken &t : tokens)
        if (!scan.Token(t.Text)) break;
    depth = scan.Depth();
    // A line is a header when it ends deeper than its lowest point. For ") else (" at depth 1, ')'
    // drops to 0, '(' returns to 1, and the result is Level 0 with Header true.
    return {scan.Lowest(), depth > scan.Lowest()};
}

std::string_view LabelOfLine(std::string_view line) {
    const std::size_t colon = SkipBlanks(line, 0);
    if (colon >= line.size() || line[colon] != ':') return {};
    std::size_t end = colon + 1;
    // A second colon makes the line a "::" comment, which defines no label.
    if (end < line.size() && line[end] == ':') return {};
    while (end < line.size() && !EndsName(line[end]))
        ++end;
    return line.substr(colon + 1, end - colon - 1);
}

std::vector<TQVXJump> JumpsOfLine(std::string_view line) {
    std::vector<TQVXJump> jumps;
    if (IsCommentLine(line)) return jumps;
    for (std::size_t i = 0; i < line.size(); ++i) {
        // A word counts only at the line's start or after a blank, '(', '&', '|' or '@', so
        // "xgoto" is not read as a jump.
        if (!IsLetter(line[i]) || (i > 0 && !(IsBlank(line[i - 1]) || line[i - 1] == '(' || line[i - 1] == '&' ||
                                              line[i - 1] == '|' || line[i - 1] == '@')))
            continue;
        std::size_t end = i;
        while (end < line.size() && IsLetter(line[end]))
            ++end;
        const std::string_view word = line.substr(i, end - i);
        const bool isGoto = SameWord(word, "goto");
        // The word must be followed by a blank; a bare "goto" at the line's end names nothing.
        if ((!isGoto && !SameWord(word, "call")) || end >= line.size() || !IsBlank(line[end])) {
            i = end;
            continue;
        }
        const std::size_t begin = SkipBlanks(line, end);
        std::size_t name = begin;
        // call reaches a label only with its colon; without one it runs another script.
        if (name < line.size() && line[name] == ':')
            ++name;
        else if (!isGoto) {
            i = end;
            continue;
        }
        std::size_t nameEnd = name;
        while (nameEnd < line.size() && !EndsName(line[nameEnd]))
            ++nameEnd;
        const std::string_view label = line.substr(name, nameEnd - name);
        // Begin is taken before any colon, so the colon is included in the span of the name.
        if (!label.empty() && !SameWord(label, "eof"))
            jumps.push_back({std::string(label), static_cast<int>(begin), static_cast<int>(nameEnd)});
        i = nameEnd;
    }
    return jumps;
}

TQVXScriptOutline ScriptOutline(std::string_view text) {
    TQVXScriptOutline outline;
    // Reserves one fold per LF plus one; a lone CR can still add further lines.
    outline.Folds.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
    int depth = 0;
    std::size_t i = 0;
    int lineNo = 0;
    while (true) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = text.substr(i, end - i);
        outline.Folds.push_back(FoldLine(line, depth));
        if (const std::string_view label = LabelOfLine(line); !label.empty())
            outline.Labels.push_back({std::string(label), lineNo});
        if (end >= text.size()) break;
        // CR LF counts as a single break. The loop always pushes a last line, so "a\n" gives two
        // folds.
        i = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
        ++lineNo;
    }
    return outline;
}

int LabelIndexAtLine(const std::vector<TQVXLabel> &labels, int line) {
    const auto after = std::upper_bound(labels.begin(), labels.end(), line,
                                        [](int l, const TQVXLabel &label) { return l < label.Line; });
    return static_cast<int>(after - labels.begin()) - 1;
}

int FindLabel(const std::vector<TQVXLabel> &labels, std::string_view name) {
    // For duplicate names the first label in the list wins.
    for (std::size_t i = 0; i < labels.size(); ++i)
        if (SameWord(labels[i].Name, name)) return static_cast<int>(i);
    return -1;
}
