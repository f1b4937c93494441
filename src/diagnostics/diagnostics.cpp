/*
 * Checks the text of a Windows batch script for likely mistakes and returns diagnostics, some of
 * which carry text edits that fix them. An Analyzer first lists the labels line by line. It then
 * walks the text once with a three-state machine (command word, arguments, after a closing
 * parenthesis) that keeps a stack of parenthesised blocks and records sets, reads, jumps, calls
 * and exits into shared vectors. Later passes judge those records, suppression comments and
 * options drop codes, and the rest is sorted by position. The free functions map codes to names
 * and severities through one generated table, and ApplyFixes writes non-overlapping edits back
 * into the text.
 */
#include "diagnostics/diagnostics.h"

#include "model/cmdwords.h"

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <unordered_map>
#include <unordered_set>

namespace {

// ASCII letters only: a byte with its high bit set is never a letter, so WordEnd and the name
// scans stop at it.
bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsDigitChar(char c) { return c >= '0' && c <= '9'; }
// Folds only A to Z, and every other byte passes unchanged, so all comparisons here ignore ASCII
// case only.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// The result owns its characters, so it can be kept after the view it came from is gone.
std::string LowerAscii(std::string_view s) {
    std::string out(s);
    for (char &c : out)
        c = Lower(c);
    return out;
}

// Compares whole strings and ignores ASCII case. Strings of different length never match, so
// callers cut a prefix first, as in SameWord(line.substr(i, 3), "rem").
bool SameWord(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

// A command word counts as a keyword only when one of these follows it.
bool EndsKeyword(char c) {
    // Because '.' is listed, "echo." still counts as the keyword echo. A letter never ends a
    // keyword, because WordEnd takes every letter into the word.
    return IsCmdDelimiter(c) || IsCmdLineEnd(c) || c == '(' || c == ')' || c == '/' || c == ':' || c == '"' ||
           c == '&' || c == '|' || c == '<' || c == '>' || c == '.';
}

// An operand that is a script argument alone (%1, %~1, %*): empty when the argument is missing.
// With path modifiers (%~dp1) the result of a missing argument is not sure to be empty, so those are left alone.
bool IsBareArgument(std::string_view token) {
    // "%*" stands for all the arguments and is bare by itself.
    if (token == "%*") return true;
    // The digit sits at index 2 only in the three-character form "%~N", and at index 1 otherwise.
    // Traces: "%~1" gives 2 with size 3, so true; "%~dp1" gives 1 but has size 5, so false; "%0"
    // fails the 1 to 9 range, so false.
    const std::size_t digit = token.size() == 3 && token[1] == '~' ? 2 : 1;
    return token.size() == digit + 1 && token[0] == '%' && token[digit] >= '1' && token[digit] <= '9';
}

// Where the scanner stands: at a command word, inside a command's arguments, or just past a
// block's closing parenthesis, where else or redirection may follow.
enum class State { Command, Arguments, AfterBlock };

// Marks an offset that has not been set, as in m_lastLabel and m_eofLabel.
constexpr std::size_t None = std::string_view::npos;

// Commands that leave errorlevel as it was, so reading it after them is no stale read.
bool KeepsErrorlevel(std::string_view word) {
    // Matches the whole command word, ignoring case. Any other word, and any non-keyword command,
    // counts as setting errorlevel in CommandPosition.
    for (const char *w :
         {"echo", "set", "rem", "title", "cls", "goto", "shift", "if", "for", "else", "pause", "setlocal", "endlocal"})
        if (SameWord(word, w)) return true;
    return false;
}

// s must be strictly longer than tail, so a bare ".bat" is no batch name while "x.bat" is.
bool EndsWithNoCase(std::string_view s, std::string_view tail) {
    return s.size() > tail.size() && SameWord(s.substr(s.size() - tail.size()), tail);
}

// Run moves m_out out and leaves every collected vector filled, so one instance serves one Run,
// and AnalyzeScript makes a fresh one for each call. m_text is a view, so the caller's text must
// outlive the object.
class Analyzer {
  public:
    Analyzer(std::string_view text, const TQVXDiagnosticOptions &options) : m_text(text), m_options(options) {
        m_lineStarts.push_back(0);
        for (std::size_t i = 0; i < text.size(); ++i) {
            // A line starts after each '\n' and after a '\r' that no '\n' follows, so "\r\n"
            // splits once and a lone '\r' also ends a line. "a\r\nb" gives starts {0, 3}. A
            // trailing line end adds a start equal to the size, which makes an empty last line.
            if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
                m_lineStarts.push_back(i + 1);
        }
    }

    // The order matters. Labels are collected before Scan because EndStatement looks up the next
    // label. Calls are collected after Scan because Scan fills m_targets, and the checks of exits,
    // fall-through, lost results and shifted reads all need m_firstCalls.
    std::vector<TQVXDiagnostic> Run() {
        CollectLabels();
        Scan();
        CollectCalls();
        CheckTargets();
        CheckUnreachable();
        CheckLineEnds();
        CheckNonAscii();
        CheckExits();
        CheckFallThrough();
        CheckLostResults();
        CheckBatchRuns();
        CheckShiftedReads();
        // Suppression runs after every check, so it sees every report, including those made during
        // Scan.
        Suppress();
        // Sorts by line, then by column. The stable sort keeps reports at one position in the
        // order they were made.
        std::stable_sort(m_out.begin(), m_out.end(), [](const TQVXDiagnostic &a, const TQVXDiagnostic &b) {
            return a.Line != b.Line ? a.Line < b.Line : a.Column < b.Column;
        });
        return std::move(m_out);
    }

  private:
    // One %name% read. Name is the lower-case name before any ':', and Begin and End bound the
    // whole expression, both percent signs included.
    struct Read {
        std::string Name;
        std::size_t Begin = 0;
        std::size_t End = 0;
    };
    // A goto or call :label target. Name is kept as written and At is where the name starts, past
    // any colon. Call marks call :name and Colon marks a written colon. An eof target with Colon
    // or Call set is the built-in end-of-file target.
    struct Target {
        std::string Name;
        std::size_t At = 0;
        bool Call = false;
        bool Colon = false;
    };
    // One open parenthesised block, pushed by OpenBlock and popped by CloseBlock. The stack holds
    // the outermost block first.
    struct Block {
        // Offset of the '(' that opened the block, where UnclosedBlock is reported.
        std::size_t Open = 0;
        // The body of a FOR: it runs many times from one expansion.
        bool Loop = false;
        // Variables set by finished statements of this block (and of blocks it holds), in lower case.
        std::unordered_set<std::string> Sets;
        // Sets of an inner block that count once its statement is over: the other branch of an IF does not see them.
        std::unordered_set<std::string> Deferred;
        // Reads inside a loop not yet judged, the loop's later sets may still make them stale.
        std::vector<Read> Reads;
        // Single-colon labels written inside a loop body and its inner blocks, in lower case. The
        // body's gotos are judged against them.
        std::unordered_set<std::string> Labels;
        // Gotos inside a loop that are not yet judged. CloseBlock reports those whose label lies
        // in the same loop.
        std::vector<Target> Gotos;
    };
    // A top-level goto or exit that begins a line. Line is where it starts and EndLine is where
    // its statement ended, which is later than Line when a caret continues it.
    struct Jump {
        int Line = 0;
        int EndLine = 0;
    };

    std::size_t Size() const { return m_text.size(); }
    // Returns '\0' past the end, so lookahead such as At(j + 2) needs no bounds check.
    char At(std::size_t i) const { return i < m_text.size() ? m_text[i] : '\0'; }
    // True past the end as well as on a line end character.
    bool AtEnd(std::size_t i) const { return i >= m_text.size() || IsCmdLineEnd(m_text[i]); }

    int LineOf(std::size_t offset) const {
        auto it = std::upper_bound(m_lineStarts.begin(), m_lineStarts.end(), offset);
        return static_cast<int>(it - m_lineStarts.begin()) - 1;
    }
    // The line's text without its line end characters. The line must be a valid index into
    // m_lineStarts.
    std::string_view LineText(int line) const {
        const std::size_t begin = m_lineStarts[line];
        std::size_t end = begin;
        while (end < Size() && !IsCmdLineEnd(m_text[end]))
            ++end;
        return m_text.substr(begin, end - begin);
    }
    // Turns an offset into the line and column form of an edit, measured the same way as Report's
    // positions.
    TQVXEdit EditAt(std::size_t offset, std::size_t length, std::string text) const {
        const int line = LineOf(offset);
        return {line, static_cast<int>(offset - m_lineStarts[line]), static_cast<int>(length), std::move(text)};
    }

    // Takes the severity from the code table and works out line and column from the offset. The
    // returned reference is m_out.back(), and a later push_back may reallocate the vector, so
    // callers set Fix and SafeFix before they report anything else.
    TQVXDiagnostic &Report(TQVXDiagnosticCode code, std::size_t offset, std::size_t length,
                           std::vector<std::string> args = {}) {
        TQVXDiagnostic d;
        d.Code = code;
        d.Severity = DiagnosticSeverity(code);
        d.Line = LineOf(offset);
        d.Column = static_cast<int>(offset - m_lineStarts[d.Line]);
        // A length of zero still marks one column, so a report on an empty name stays visible.
        d.Length = static_cast<int>(std::max<std::size_t>(length, 1));
        d.Args = std::move(args);
        m_out.push_back(std::move(d));
        return m_out.back();
    }

    // The line's first character that is not a blank or a delimiter, as cmd skips them before a label.
    static std::size_t FirstSignificant(std::string_view line) {
        std::size_t i = 0;
        while (i < line.size() && IsCmdDelimiter(line[i]))
            ++i;
        return i;
    }

    // After the leading delimiters, skips any number of '@' signs, the prefix that hides a
    // command's echo, to reach the command.
    static std::size_t AfterAt(std::string_view line) {
        std::size_t i = FirstSignificant(line);
        while (i < line.size() && line[i] == '@')
            ++i;
        return i;
    }

    // A comment is "::" or rem as a keyword, after any '@'. "rem" alone, "rem x" and "rem." match,
    // but "remark" does not, because 'a' cannot end a keyword.
    static bool IsCommentLine(std::string_view line) {
        const std::size_t i = AfterAt(line);
        if (line.substr(i, 2) == "::") return true;
        return SameWord(line.substr(i, 3), "rem") && (i + 3 == line.size() || EndsKeyword(line[i + 3]));
    }

    // goto searches the lines of the file for ":name", inside blocks too, so the labels are read line by line.
    void CollectLabels() {
        // Lines are visited in order, so m_labelLines comes out ascending. NextLabelAfter,
        // LabelAbove and the binary searches in the checks depend on that.
        for (int line = 0; line < static_cast<int>(m_lineStarts.size()); ++line) {
            const std::string_view text = LineText(line);
            const std::size_t colon = FirstSignificant(text);
            // A line is a label line only when a colon is its first significant character.
            if (colon >= text.size() || text[colon] != ':') continue;
            // "::" lines are comments; goto never reaches them.
            if (colon + 1 < text.size() && text[colon + 1] == ':') continue;
            // ": name" may or may not be a label to goto; it counts as one, but never as a second one.
            const std::size_t begin = colon + 1 < text.size() && IsCmdDelimiter(text[colon + 1])
                                          ? FirstSignificant(text.substr(colon + 1)) + colon + 1
                                          : colon + 1;
            // The name runs up to the first character that EndsCmdLabel accepts.
            std::size_t end = begin;
            while (end < text.size() && !EndsCmdLabel(text[end]))
                ++end;
            const std::string_view name = text.substr(begin, end - begin);
            // Every label line goes into the parallel line and name vectors, even one with an
            // empty name. Section boundaries then see it, though goto cannot reach it.
            m_labelLines.push_back(line);
            m_labelNames.push_back(LowerAscii(name));
            // An empty name, as in a lone ':', is never registered as a goto target.
            if (end == begin) continue;
            // emplace keeps the first line of each name. A later duplicate only gets added ==
            // false, and the report names that first line, counted from 1.
            auto [it, added] = m_labels.emplace(LowerAscii(name), line);
            // Only a duplicate written with no blank after the colon is reported.
            if (!added && begin == colon + 1) {
                Report(TQVXDiagnosticCode::DuplicateLabel, m_lineStarts[line] + colon, end - colon,
                       {std::string(name), std::to_string(it->second + 1)});
            }
            // Remembers where the colon of the first eof label sits, for the EofLabel check.
            if (added && SameWord(name, "eof")) m_eofLabel = m_lineStarts[line] + colon;
        }
    }

    // The name of the first label after a line, empty when none follows.
    const std::string *NextLabelAfter(int line) const {
        // The label must be strictly after the line, so a label on the line itself is not
        // returned. The pointer refers into m_labelNames, which CollectLabels fills once and
        // nothing changes later.
        const auto it = std::upper_bound(m_labelLines.begin(), m_labelLines.end(), line);
        return it == m_labelLines.end() ? nullptr : &m_labelNames[it - m_labelLines.begin()];
    }

    // The modifier letters accepted after %~, in either case. Any other letter makes SkipPercent
    // report BadModifier.
    static bool IsModifier(char c) {
        c = Lower(c);
        return c == 'f' || c == 'd' || c == 'p' || c == 'n' || c == 'x' || c == 's' || c == 'a' || c == 't' || c == 'z';
    }

    // Past one percent expression as cmd expands it before reading the line (%%, %1, %~dp1, %name%,
    // %name:~1,2%); the reads are judged on the way.
    std::size_t SkipPercent(std::size_t i, bool quoted = false) {
        // %% (a literal percent) and %* each take two characters and read no variable.
        const char next = At(i + 1);
        if (next == '%' || next == '*') return i + 2;
        if (IsDigitChar(next)) {
            // Reads of %0 are kept for CheckShiftedReads.
            if (next == '0') m_zeroReads.push_back(i);
            return i + 2;
        }
        // A letter already seen as a single-percent FOR variable (see For) takes two characters
        // when no name can go on after it. So "%a " is that variable, while "%ab%" still reads ab.
        if (!m_singleForVars.empty() && m_singleForVars.find(Lower(next)) != std::string::npos &&
            !IsLetter(At(i + 2)) && !IsDigitChar(At(i + 2)) && At(i + 2) != '%')
            return i + 2;
        if (next == '~') {
            // Collects the modifier letters. valid stays true only while every letter is a known
            // modifier.
            std::size_t j = i + 2;
            bool valid = true;
            while (IsLetter(At(j))) {
                valid = valid && IsModifier(At(j));
                ++j;
            }
            const bool letters = j > i + 2;
            // The $NAME: search form, as in %~$PATH:1. The scan skips up to and past the colon
            // before the digit.
            if (At(j) == '$') {
                while (j < Size() && !IsCmdLineEnd(m_text[j]) && m_text[j] != ':')
                    ++j;
                if (At(j) == ':') ++j;
            }
            // With a digit the expression refers to an argument. "%~dp1" ends after '1' and is
            // fine, while "%~q1" is reported as a bad modifier over all four characters.
            if (IsDigitChar(At(j))) {
                if (!valid)
                    Report(TQVXDiagnosticCode::BadModifier, i, j + 1 - i, {std::string(m_text.substr(i, j + 1 - i))});
                if (At(j) == '0') m_zeroReads.push_back(i);
                return j + 1;
            }
            // Letters but no digit, as in "%~dp", are reported, and scanning goes on after the
            // letters.
            if (letters) {
                Report(TQVXDiagnosticCode::BadModifier, i, j - i, {std::string(m_text.substr(i, j - i))});
                return j;
            }
        }
        // Otherwise this is %name% or %name:...%, and the closing percent must be on the same
        // line.
        std::size_t j = i + 1;
        while (j < Size() && m_text[j] != '%' && !IsCmdLineEnd(m_text[j]))
            ++j;
        // Only a percent followed by text is reported, with the word after it, up to a blank or
        // quote, as the argument. A percent before a blank or at a line end is passed over
        // quietly. Either way only one character is consumed.
        if (At(j) != '%') {
            // A lone percent sign is dropped, and the name after it is read as text.
            if (!AtEnd(i + 1) && !IsCmdBlank(next)) {
                std::size_t end = i + 1;
                while (end < Size() && !IsCmdBlank(m_text[end]) && !IsCmdLineEnd(m_text[end]) && m_text[end] != '"')
                    ++end;
                Report(TQVXDiagnosticCode::BrokenPercent, i, 1, {std::string(m_text.substr(i + 1, end - i - 1))});
            }
            return i + 1;
        }
        // A complete %name% goes to ReadVariable, which judges it against the open blocks.
        ReadVariable(i, j + 1, quoted);
        return j + 1;
    }

    // The fix reads the variable when the line runs; it also turns delayed expansion on where the script never
    // does, right after its opening "@echo off", which changes what "!" means further on, so it waits for the user.
    void ReportStale(const Read &read) {
        // The text between the percent signs keeps any :~ or := part, so the edit turns %x:~1%
        // into !x:~1!.
        const std::string_view inner = m_text.substr(read.Begin + 1, read.End - read.Begin - 2);
        const std::string delayed = "!" + std::string(inner) + "!";
        auto &d = Report(TQVXDiagnosticCode::StaleVariable, read.Begin, read.End - read.Begin,
                         {std::string(m_text.substr(read.Begin, read.End - read.Begin)), delayed});
        d.Fix = {EditAt(read.Begin, read.End - read.Begin, delayed)};
        if (!HasDelayedExpansion()) {
            const bool echoOff =
                m_lineStarts.size() > 1 && SameWord(LineText(0).substr(AfterAt(LineText(0))), "echo off");
            const std::string eol = m_text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
            d.Fix.insert(d.Fix.begin(), TQVXEdit{echoOff ? 1 : 0, 0, 0, "setlocal enabledelayedexpansion" + eol});
        }
    }

    // Worked out on first use and cached in m_delayed. The search is a case-insensitive substring
    // match over the whole text, comments included.
    bool HasDelayedExpansion() {
        if (m_delayed < 0) {
            const std::string lower = LowerAscii(m_text);
            m_delayed = lower.find("enabledelayedexpansion") != std::string::npos ? 1 : 0;
        }
        return m_delayed == 1;
    }

    void ReadVariable(std::size_t begin, std::size_t end, bool quoted) {
        // Strips the two percent signs. A ':' marks substring or replace syntax, and the name is
        // what comes before it.
        const std::string_view inner = m_text.substr(begin + 1, end - begin - 2);
        const std::size_t colon = inner.find(':');
        const std::string name = LowerAscii(inner.substr(0, colon));
        // "%:~1%" and the like name nothing and are ignored.
        if (name.empty()) return;
        // Every named read is logged, in blocks or not, for CheckLostResults. The checks below
        // apply only inside blocks, because a line outside every block is expanded when it is
        // reached.
        m_readNames.push_back({begin, name.size()});
        if (m_blocks.empty()) return;
        // Expanding a name without quotes breaks the block when its last set value held ')', or
        // when it is one of the two standard (x86) folder variables. Substring forms are skipped.
        if (!quoted && colon == std::string_view::npos &&
            (m_parenValues.count(name) || name == "programfiles(x86)" || name == "commonprogramfiles(x86)")) {
            Report(TQVXDiagnosticCode::ParenthesisInValue, begin, end - begin,
                   {std::string(m_text.substr(begin, end - begin))});
        }
        Read read{name, begin, end};
        // A read is stale when any open block, innermost first, already holds a set of the name
        // from a finished statement, because the whole block was expanded before that set ran. For
        // example, "(set x=1 & echo %x%)" reads the old x.
        for (auto block = m_blocks.rbegin(); block != m_blocks.rend(); ++block) {
            if (!block->Sets.count(name)) continue;
            ReportStale(read);
            return;
        }
        // Inside a loop, a read with no earlier set may still go stale through a set later in the
        // body, seen on the next pass. It waits in the innermost block until CloseBlock judges it.
        if (m_loopDepth > 0) m_blocks.back().Reads.push_back(std::move(read));
    }

    // A statement ends at a line end, a chain or pipe, or the parenthesis closing its block.
    void EndStatement(bool atLineEnd) {
        // The current statement's set becomes visible to later statements in the innermost block,
        // and any command that ran counts as a set of errorlevel.
        if (!m_blocks.empty()) {
            Block &block = m_blocks.back();
            if (!m_pendingSet.empty()) block.Sets.insert(m_pendingSet);
            if (m_statementRuns) block.Sets.insert("errorlevel");
            // Sets of inner blocks closed during this statement count from now on. Swapping first
            // lets merge move the smaller set into the larger one.
            if (!block.Deferred.empty()) {
                if (block.Deferred.size() > block.Sets.size()) std::swap(block.Deferred, block.Sets);
                block.Sets.merge(block.Deferred);
                block.Deferred.clear();
            }
        }
        // Per-statement state is reset whether or not a block is open.
        m_pendingSet.clear();
        m_statementRuns = false;
        m_loopPending = false;
        m_inEcho = false;
        // Jumps are judged only at a real line end, so a goto followed by '&', or continued with a
        // caret, is taken when its line finishes.
        if (m_jumpLine >= 0 && atLineEnd) {
            const int line = LineOf(m_pos);
            // An exit leaves m_jumpTarget empty and so is always recorded as a jump. For a goto
            // whose target is the very next label, scanning resumes at that label's line, which
            // exists because NextLabelAfter found it, and the lines in between are never parsed.
            const std::string *next = m_jumpTarget.empty() ? nullptr : NextLabelAfter(line);
            // A goto that only skips to its own label is the idiom for a comment block.
            if (next && *next == m_jumpTarget)
                m_skipToLine = static_cast<int>(*std::upper_bound(m_labelLines.begin(), m_labelLines.end(), line));
            else
                m_jumps.push_back({m_jumpLine, line});
        }
        // Cleared at every statement end, so only the statement that set it is judged.
        m_jumpLine = -1;
        m_jumpTarget.clear();
    }

    // Consumes one line end: "\r\n", a lone '\r' or a lone '\n'.
    void SkipLineEnd() {
        if (At(m_pos) == '\r') ++m_pos;
        if (At(m_pos) == '\n') ++m_pos;
    }

    void LineEnded() {
        EndStatement(true);
        SkipLineEnd();
        // m_lineStart marks a line start outside every block, where a goto or exit may count as a
        // jump. m_physStart marks the start of any physical line, which the ElseOwnLine check
        // needs.
        m_lineStart = m_blocks.empty();
        m_physStart = true;
        if (m_skipToLine >= 0) {
            // max keeps the cursor from moving back if the scan is already past the label line.
            m_pos = std::max(m_pos, m_lineStarts[m_skipToLine]);
            m_skipToLine = -1;
        }
    }

    void OpenBlock() {
        Block block;
        block.Open = m_pos;
        // Only the block right after DO is a loop body: For sets m_loopPending, and the next '('
        // takes it over.
        block.Loop = m_loopPending;
        m_loopPending = false;
        if (block.Loop) ++m_loopDepth;
        m_blocks.push_back(std::move(block));
        // A label seen before the block does not carry into it.
        m_lastLabel = None;
    }

    void CloseBlock() {
        // The child is moved out before the pop, and its unjudged reads and gotos are gathered for
        // the parent.
        Block child = std::move(m_blocks.back());
        m_blocks.pop_back();
        std::vector<Read> reads;
        std::vector<Target> gotos;
        // Reads in a loop body are stale if the body sets the name anywhere, before or after the
        // read, because the next pass reuses the first expansion. Reads of names the body never
        // sets move on.
        if (child.Loop) {
            --m_loopDepth;
            for (Read &read : child.Reads) {
                if (child.Sets.count(read.Name))
                    ReportStale(read);
                else
                    reads.push_back(std::move(read));
            }
            // A goto whose label lies inside the same loop body is reported. Other gotos move
            // outward, where an enclosing loop may hold the label.
            for (Target &go : child.Gotos) {
                if (child.Labels.count(go.Name))
                    Report(TQVXDiagnosticCode::GotoInLoop, go.At, go.Name.size(),
                           {std::string(m_text.substr(go.At, go.Name.size()))});
                else
                    gotos.push_back(std::move(go));
            }
        } else {
            reads = std::move(child.Reads);
            gotos = std::move(child.Gotos);
        }
        // The outermost block has no parent, so whatever is still unjudged is dropped.
        if (m_blocks.empty()) return;
        Block &parent = m_blocks.back();
        // The loop depth is already lowered, so reads and gotos pass up only while some loop still
        // encloses the parent. The labels go with them, so an outer loop sees the labels of its
        // inner blocks.
        if (m_loopDepth > 0) {
            parent.Reads.insert(parent.Reads.end(), std::make_move_iterator(reads.begin()),
                                std::make_move_iterator(reads.end()));
            parent.Gotos.insert(parent.Gotos.end(), std::make_move_iterator(gotos.begin()),
                                std::make_move_iterator(gotos.end()));
            parent.Labels.merge(child.Labels);
        }
        // The child's sets go to the parent's Deferred, so they count only once the parent's
        // current statement ends. The swap again merges the smaller set into the larger.
        if (child.Sets.size() > parent.Deferred.size()) std::swap(child.Sets, parent.Deferred);
        parent.Deferred.merge(child.Sets);
    }

    void Scan() {
        // Each handler consumes text and names the state to continue in. The loop stops when the
        // cursor reaches the end.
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
        // Flushes the last statement when the text does not end with a line end.
        EndStatement(true);
        // Blocks still open at the end are reported at their opening parenthesis, outermost first.
        for (const Block &block : m_blocks)
            Report(TQVXDiagnosticCode::UnclosedBlock, block.Open, 1);
    }

    // A word is a run of ASCII letters, so "echo." ends before '.' and "x64" ends before '6'.
    std::size_t WordEnd(std::size_t i) const {
        while (IsLetter(At(i)))
            ++i;
        return i;
    }
    std::size_t SkipDelimiters(std::size_t i) const {
        while (i < Size() && IsCmdDelimiter(m_text[i]))
            ++i;
        return i;
    }
    std::size_t SkipBlanks(std::size_t i) const {
        while (i < Size() && IsCmdBlank(m_text[i]))
            ++i;
        return i;
    }
    // Leaves the cursor on the line end character, for the state handlers to consume it.
    void SkipToLineEnd() {
        while (m_pos < Size() && !IsCmdLineEnd(m_text[m_pos]))
            ++m_pos;
    }
    // The end of a word of a command line: blanks end it outside quotes, a caret takes the next character.
    std::size_t RawTokenEnd(std::size_t i) const {
        bool quoted = false;
        while (i < Size() && !IsCmdLineEnd(m_text[i]) && (quoted || !IsCmdBlank(m_text[i]))) {
            if (m_text[i] == '"') quoted = !quoted;
            i += m_text[i] == '^' && !quoted ? 2 : 1;
        }
        // A caret as the last character steps two past the end, hence the clamp.
        return std::min(i, Size());
    }

    State CommandPosition() {
        // Leading delimiters and '@' prefixes are skipped before the command word.
        while (m_pos < Size() && (IsCmdDelimiter(m_text[m_pos]) || m_text[m_pos] == '@'))
            ++m_pos;
        if (m_pos >= Size()) return State::Command;
        const char c = m_text[m_pos];
        if (IsCmdLineEnd(c)) {
            LineEnded();
            return State::Command;
        }
        // Captured and then cleared, so only the first command of a line sees them, and commands
        // after '&' or '(' do not.
        const bool lineStart = m_lineStart;
        const bool physStart = m_physStart;
        m_lineStart = false;
        m_physStart = false;
        // '(' opens a block and stays in command state, because the block begins with a command.
        if (c == '(') {
            OpenBlock();
            ++m_pos;
            return State::Command;
        }
        if (c == ')') {
            // A label line just before ')' is reported. The last statement ends before CloseBlock,
            // so its set counts in the block being closed.
            if (!m_blocks.empty()) {
                if (m_lastLabel != None) Report(TQVXDiagnosticCode::LabelEndsBlock, m_lastLabel, 1);
                m_lastLabel = None;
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
        // Outside blocks a label line is skipped whole, because CollectLabels has read it already.
        if (c == ':') {
            if (!m_blocks.empty()) {
                std::size_t end = m_pos + 1;
                while (end < Size() && !EndsCmdLabel(m_text[end]))
                    ++end;
                // A second label line in a row inside a block runs as a command. The fix turns
                // "::x" into "rem x" and ":: x" into "rem x", adding a blank only where none
                // follows.
                if (m_lastLabel != None) {
                    // cmd takes the line after a label in a block as a command, even a label: "::" then names no drive.
                    auto &d =
                        Report(TQVXDiagnosticCode::LabelRunsAsCommand, m_pos, std::max<std::size_t>(end - m_pos, 1));
                    if (At(m_pos + 1) == ':') {
                        const char next = At(m_pos + 2);
                        d.Fix = {EditAt(m_pos, 2, next == ' ' || next == '\t' ? "rem" : "rem ")};
                    }
                    // Run as a command, the line is no label: the line after it is read as usual.
                    m_lastLabel = None;
                    SkipToLineEnd();
                    return State::Command;
                }
                // Remembers this label line. Any command resets it, but blank lines do not,
                // because they return before reaching the reset below.
                m_lastLabel = m_pos;
                // Only single-colon labels with a name are goto targets for GotoInLoop.
                if (At(m_pos + 1) != ':' && end > m_pos + 1)
                    m_blocks.back().Labels.insert(LowerAscii(m_text.substr(m_pos + 1, end - m_pos - 1)));
            }
            SkipToLineEnd();
            return State::Command;
        }
        m_lastLabel = None;
        const std::size_t end = WordEnd(m_pos);
        // A keyword is a run of letters followed by a keyword-ending character or by the end of
        // the text.
        const bool keyword = end > m_pos && (end >= Size() || EndsKeyword(m_text[end]));
        const std::string_view word = m_text.substr(m_pos, end - m_pos);
        // Every command except the keywords that keep errorlevel marks the statement as one that
        // sets errorlevel.
        if (!keyword || !KeepsErrorlevel(word)) m_statementRuns = true;
        // m_called applies to this command word only and is cleared at once.
        const bool called = m_called;
        m_called = false;
        // Non-keywords, and letter runs followed by '.', may name a batch file. "build.bat" gives
        // "build" followed by '.', and "my-tool.cmd" stops at '-', which does not end a keyword.
        // After call this step is skipped.
        if (!keyword || At(end) == '.') {
            if (!called) NoteBatchRun();
            if (!keyword) return State::Arguments;
        }
        // The rest of a rem line is not scanned, so its parentheses, chains and percent signs
        // count for nothing.
        if (SameWord(word, "rem")) {
            SkipToLineEnd();
            return State::Command;
        }
        // An else reached at a command position goes straight on to its command. It is reported
        // when it opens a physical line.
        if (SameWord(word, "else")) {
            if (physStart) Report(TQVXDiagnosticCode::ElseOwnLine, m_pos, 4);
            m_pos = end;
            return State::Command;
        }
        if (SameWord(word, "if")) return If(m_pos, end);
        if (SameWord(word, "for")) return For(end);
        if (SameWord(word, "goto")) {
            // Only a top-level goto at the start of a line can make the lines after it
            // unreachable.
            if (lineStart && m_blocks.empty()) m_jumpLine = LineOf(m_pos);
            return Goto(end, false);
        }
        if (SameWord(word, "call")) {
            // call :name calls a subroutine and is judged like a goto target. Any other call marks
            // the next command word as called and goes back to command position to read it.
            const std::size_t j = SkipBlanks(end);
            if (At(j) == ':') return Goto(j, true);
            m_called = true;
            m_pos = j;
            return State::Command;
        }
        if (SameWord(word, "exit")) {
            if (lineStart && m_blocks.empty()) m_jumpLine = LineOf(m_pos);
            const std::size_t j = SkipDelimiters(end);
            // Records the offset just past "exit" unless /b follows. CheckExits finds the start of
            // the word at end - 4.
            if (!(At(j) == '/' && Lower(At(j + 1)) == 'b')) m_exits.push_back(end);
        } else if (SameWord(word, "set")) {
            Set(end);
        } else if (SameWord(word, "chcp")) {
            m_hasChcp = true;
        } else if (SameWord(word, "shift")) {
            const std::size_t j = SkipDelimiters(end);
            // Only a plain shift and shift /0 move %0. shift /1 to /9 leave it, so their lines are
            // not recorded.
            if (!(At(j) == '/' && IsDigitChar(At(j + 1)) && At(j + 1) != '0')) m_shiftLines.push_back(LineOf(m_pos));
        } else if (SameWord(word, "setlocal")) {
            // Offsets arrive in ascending order, which the lower_bound searches in
            // CheckLostResults rely on.
            m_setlocals.push_back(m_pos);
        } else if (SameWord(word, "endlocal")) {
            std::size_t j = end;
            // An "endlocal & ..." line hands values back past the endlocal, so its line number is
            // recorded.
            while (j < Size() && !IsCmdLineEnd(m_text[j]) && m_text[j] != '&')
                ++j;
            if (At(j) == '&') m_handBacks.push_back(LineOf(m_pos));
        } else if (SameWord(word, "echo")) {
            m_inEcho = true;
        } else if (SameWord(word, "cd") || SameWord(word, "chdir")) {
            ChangeDirectory(m_pos, end);
        }
        // The arguments start right after the command word.
        m_pos = end;
        return State::Arguments;
    }

    // A command word naming a .bat or .cmd file: running it without call never comes back.
    void NoteBatchRun() {
        // Quotes are dropped before the suffix test, so a quoted "x.cmd" counts as a batch name.
        const std::size_t end = FileWordEnd(m_text, m_pos);
        std::string name(m_text.substr(m_pos, end - m_pos));
        name.erase(std::remove(name.begin(), name.end(), '"'), name.end());
        if (EndsWithNoCase(name, ".bat") || EndsWithNoCase(name, ".cmd")) m_batchRuns.push_back({name, m_pos});
    }

    // goto LABEL, goto :LABEL, call :LABEL; a target held in a variable is not judged.
    State Goto(std::size_t after, bool call) {
        // After call the cursor is already on the colon. After goto, delimiters come first.
        std::size_t j = call ? after : SkipDelimiters(after);
        const bool colon = At(j) == ':';
        if (colon) ++j;
        std::size_t end = j;
        // Inside a block the parenthesis closing it ends the command, and so the label.
        while (end < Size() && !EndsCmdLabel(m_text[end]) && !(m_text[end] == ')' && !m_blocks.empty()))
            ++end;
        const std::string_view name = m_text.substr(j, end - j);
        // Empty names, and names built from % or ! expansions, are not recorded as targets.
        if (!name.empty() && name.find('%') == std::string_view::npos && name.find('!') == std::string_view::npos) {
            Target target{std::string(name), j, call, colon};
            // goto :eof and call :eof are built in, so they never feed the skip idiom or
            // GotoInLoop.
            const bool builtin = (colon || call) && SameWord(name, "eof");
            if (!call && !builtin) {
                m_jumpTarget = LowerAscii(name);
                // Inside a loop the goto waits in the innermost block for CloseBlock to judge it.
                if (m_loopDepth > 0) m_blocks.back().Gotos.push_back({LowerAscii(name), j, false, colon});
            }
            // Every literal target is kept for the later checks, built-in eof included. The checks
            // skip the built-in ones themselves.
            m_targets.push_back(std::move(target));
        }
        // The name and the rest of the line are scanned as arguments, so a ')' there still closes
        // the block.
        m_pos = j;
        return State::Arguments;
    }

    void Set(std::size_t after) {
        std::size_t j = SkipBlanks(after);
        // For set /a the name is the first run of letters, digits and '_' after an optional quote,
        // so set /a "n+=1" records n.
        if (At(j) == '/' && Lower(At(j + 1)) == 'a') {
            // Arithmetic ignores blanks around '=', so only the name is kept.
            j = SkipBlanks(j + 2);
            const std::size_t expression = j;
            if (At(j) == '"') ++j;
            std::size_t end = j;
            while (end < Size() && (IsLetter(m_text[end]) || IsDigitChar(m_text[end]) || m_text[end] == '_'))
                ++end;
            if (end > j) m_pendingSet = LowerAscii(m_text.substr(j, end - j));
            if (end > j) m_sets.push_back({m_pendingSet, j});
            // The whole expression, from its opening quote, is checked for clock values.
            CheckOctal(expression);
            return;
        }
        // set /p prompts for the value, and its name is read as in a plain set.
        if (At(j) == '/' && Lower(At(j + 1)) == 'p') j = SkipBlanks(j + 2);
        // In set "name=value" the quote opens before the name, and the value ends at the closing
        // quote.
        const bool quotedForm = At(j) == '"';
        if (quotedForm) ++j;
        std::size_t eq = j;
        // The name runs to '='. A percent, '!', chain, redirection or caret before that means a
        // computed name or no assignment, so the set is not recorded.
        while (eq < Size() && !IsCmdLineEnd(m_text[eq]) && m_text[eq] != '=') {
            const char c = m_text[eq];
            if (c == '%' || c == '!' || c == '&' || c == '|' || c == '<' || c == '>' || c == '^') return;
            ++eq;
        }
        // No '=' on the line, or '=' straight away, sets nothing that can be named.
        if (At(eq) != '=' || eq == j) return;
        const std::string_view name = m_text.substr(j, eq - j);
        std::size_t trimmed = name.size();
        while (trimmed > 0 && IsCmdBlank(name[trimmed - 1]))
            --trimmed;
        if (trimmed == 0) return;
        // "set x =1" names the variable "x " with the blank, and the safe fix deletes the blanks
        // before '='. For example, the name "x  " gives trimmed 1 and an edit two characters long.
        if (trimmed < name.size()) {
            auto &d = Report(TQVXDiagnosticCode::BlankBeforeEquals, j + trimmed, name.size() - trimmed,
                             {std::string(name), std::string(name.substr(0, trimmed))});
            d.Fix = {EditAt(j + trimmed, name.size() - trimmed, "")};
            d.SafeFix = true;
        }
        // The recorded name keeps any trailing blanks, because the set is of that name.
        m_pendingSet = LowerAscii(name);
        m_sets.push_back({m_pendingSet, j});
        // A value holding ")" breaks a block wherever it is expanded unquoted.
        std::size_t valueEnd = eq + 1;
        // In the quoted form the value ends at the closing quote. Otherwise it ends at '&', at '|'
        // or, inside a block, at the ')' that closes it.
        while (valueEnd < Size() && !IsCmdLineEnd(m_text[valueEnd]) &&
               (quotedForm ? m_text[valueEnd] != '"'
                           : m_text[valueEnd] != '&' && m_text[valueEnd] != '|' &&
                                 !(m_text[valueEnd] == ')' && !m_blocks.empty())))
            ++valueEnd;
        // The latest set decides: a value with ')' adds the name, and any other value removes it.
        // set "p=a (b)" adds p, so a later unquoted %p% in a block is reported.
        if (m_text.substr(eq + 1, valueEnd - eq - 1).find(')') != std::string_view::npos)
            m_parenValues.insert(m_pendingSet);
        else
            m_parenValues.erase(m_pendingSet);
    }

    // %time:~0,2% and the like give 08 and 09, which set /a takes for bad octal numbers.
    void CheckOctal(std::size_t i) {
        // Stops at the end of the statement: a line end, '&' or '|'.
        while (i < Size() && !IsCmdLineEnd(m_text[i]) && m_text[i] != '&' && m_text[i] != '|') {
            if (m_text[i] != '%') {
                ++i;
                continue;
            }
            const std::size_t close = m_text.find('%', i + 1);
            // A percent with no closing one on the same line ends the check.
            if (close == std::string_view::npos || LineOf(close) != LineOf(i)) return;
            const std::string inner = LowerAscii(m_text.substr(i + 1, close - i - 1));
            // Only %time:~...% and %date:~...% count. A length of exactly 1 gives a single digit,
            // and a digit right before the percent keeps the number from starting with 0. So
            // "%time:~0,2%" is reported, while "1%time:~0,2%" and "%time:~0,1%" are not.
            const bool clock = inner.rfind("time:~", 0) == 0 || inner.rfind("date:~", 0) == 0;
            const std::size_t comma = inner.find(',');
            const bool oneDigit = comma != std::string::npos && inner.substr(comma + 1) == "1";
            if (clock && !oneDigit && !(i > 0 && IsDigitChar(m_text[i - 1])))
                Report(TQVXDiagnosticCode::OctalArithmetic, i, close + 1 - i,
                       {std::string(m_text.substr(i, close + 1 - i))});
            i = close + 1;
        }
    }

    // cd to another drive or to the script's own folder without /d leaves the current folder where it is.
    void ChangeDirectory(std::size_t command, std::size_t after) {
        // The command word must be followed by a blank. A switch such as /d after it leaves
        // nothing to check.
        const std::size_t j = SkipBlanks(after);
        if (j == after || AtEnd(j) || At(j) == '/') return;
        std::size_t p = At(j) == '"' ? j + 1 : j;
        // A drive path is a letter, a colon and then more path: "D:\x" counts, "D:" alone does
        // not.
        bool drive = IsLetter(At(p)) && At(p + 1) == ':' && !AtEnd(p + 2) && !IsCmdBlank(At(p + 2)) && At(p + 2) != '"';
        // For %~ references, a d or f modifier followed by an argument digit gives a path with its
        // drive, as in %~dp0.
        if (At(p) == '%' && At(p + 1) == '~') {
            std::size_t k = p + 2;
            bool d = false;
            while (IsModifier(At(k))) {
                d = d || Lower(At(k)) == 'd' || Lower(At(k)) == 'f';
                ++k;
            }
            drive = d && IsDigitChar(At(k));
        }
        if (!drive) return;
        const std::size_t end = RawTokenEnd(j);
        // The report covers the command word through the path, and the safe fix inserts "/d "
        // before the path.
        auto &d = Report(TQVXDiagnosticCode::CdWithoutDrive, command, end - command,
                         {std::string(m_text.substr(j, end - j))});
        d.Fix = {EditAt(j, 0, "/d ")};
        d.SafeFix = true;
    }

    // Text an echo clearly means as words: a placeholder such as <file>, or an arrow such as -> or =>.
    void CheckEchoText() {
        // Called at '<' or '>' inside echo arguments, with m_pos on that character.
        const char c = m_text[m_pos];
        std::size_t begin = m_pos, end = m_pos + 1;
        if (c == '<') {
            while (end < Size() && (IsLetter(m_text[end]) || IsDigitChar(m_text[end]) || m_text[end] == '-' ||
                                    m_text[end] == '_' || m_text[end] == '.' || m_text[end] == ' '))
                ++end;
            if (At(end) != '>' || end == m_pos + 1 || !IsLetter(At(m_pos + 1)) || At(end - 1) == ' ') return;
            ++end;
        } else if (c == '>' && m_pos > 0 && (m_text[m_pos - 1] == '-' || m_text[m_pos - 1] == '=')) {
            begin = m_pos - 1;
        } else {
            return;
        }
        const std::string text(m_text.substr(begin, end - begin));
        std::string escaped;
        for (const char t : text)
            escaped += t == '<' || t == '>' ? std::string("^") + t : std::string(1, t);
        auto &d = Report(TQVXDiagnosticCode::EchoRedirection, begin, end - begin, {text, escaped});
        d.Fix = {EditAt(begin, end - begin, escaped)};
        d.SafeFix = true;
        // Leaves the cursor on the last character, so the step in Arguments moves past the text.
        m_pos = end - 1;
    }

    // One operand of an IF comparison: up to a delimiter outside quotes.
    std::size_t IfOperand(std::size_t i) {
        // Percent expressions go through SkipPercent, so reads in an operand are judged. Inside
        // quotes only a line end stops the operand.
        bool quoted = false;
        while (i < Size() && !IsCmdLineEnd(m_text[i])) {
            const char c = m_text[i];
            if (c == '"') {
                quoted = !quoted;
                ++i;
            } else if (c == '%') {
                i = SkipPercent(i, quoted);
            } else if (quoted) {
                ++i;
            } else if (IsCmdDelimiter(c) || c == '&' || c == '|' || c == '<' || c == '>') {
                break;
            } else if (c == '^') {
                // A caret takes the next character. A caret last in the text steps past the end,
                // hence the clamp below.
                i += 2;
            } else {
                ++i;
            }
        }
        return std::min(i, Size());
    }

    // %1 alone as one side of a comparison: the fix quotes both sides, so an empty argument is no syntax error.
    void CheckOperand(std::size_t begin, std::size_t end, std::size_t otherBegin, std::size_t otherEnd) {
        const std::string_view arg = m_text.substr(begin, end - begin);
        if (!IsBareArgument(arg)) return;
        // "%1" becomes "%~1" in quotes, where %~ strips any quotes the argument brings so they are
        // not doubled. %* is reported with no fix.
        std::string fixed = arg == "%*" ? "\"%*\"" : "\"%~" + std::string(arg.substr(arg.size() - 1)) + "\"";
        auto &d = Report(TQVXDiagnosticCode::UnquotedArgument, begin, end - begin, {std::string(arg), fixed});
        if (arg == "%*") return;
        d.Fix = {EditAt(begin, end - begin, fixed)};
        const std::string_view other = m_text.substr(otherBegin, otherEnd - otherBegin);
        // The other side is quoted too unless it already holds a quote, so both sides still
        // compare alike: if %1==yes becomes if "%~1"=="yes".
        if (other.find('"') == std::string_view::npos) {
            const std::string quotedOther = IsBareArgument(other) && other != "%*"
                                                ? "\"%~" + std::string(other.substr(other.size() - 1)) + "\""
                                                : "\"" + std::string(other) + "\"";
            d.Fix.push_back(EditAt(otherBegin, otherEnd - otherBegin, quotedOther));
        }
        d.SafeFix = true;
    }

    State If(std::size_t ifAt, std::size_t after) {
        std::size_t j = SkipDelimiters(after);
        // /i counts as a switch only when a delimiter or line end follows it. An optional not may
        // come next.
        if (At(j) == '/' && Lower(At(j + 1)) == 'i' && (AtEnd(j + 2) || IsCmdDelimiter(At(j + 2))))
            j = SkipDelimiters(j + 2);
        std::size_t end = WordEnd(j);
        if (SameWord(m_text.substr(j, end - j), "not") && IsCmdDelimiter(At(end))) {
            j = SkipDelimiters(end);
            end = WordEnd(j);
        }
        const std::string_view word = m_text.substr(j, end - j);
        // The one-operand forms consume their operand and go on to the conditional command. "if
        // errorlevel 0" holds for every non-negative errorlevel, so it is reported.
        if ((SameWord(word, "exist") || SameWord(word, "defined") || SameWord(word, "errorlevel") ||
             SameWord(word, "cmdextversion")) &&
            IsCmdDelimiter(At(end))) {
            const std::size_t operand = SkipDelimiters(end);
            m_pos = IfOperand(operand);
            if (SameWord(word, "errorlevel") && m_text.substr(operand, m_pos - operand) == "0")
                Report(TQVXDiagnosticCode::ErrorlevelZero, ifAt, m_pos - ifAt,
                       {std::string(m_text.substr(ifAt, m_pos - ifAt))});
            return State::Command;
        }
        const std::size_t first = j;
        const std::size_t firstEnd = IfOperand(j);
        bool numeric = false;
        j = SkipBlanks(firstEnd);
        // Extra '=' signs after '==' are absorbed, so "===" is read as the operator.
        if (At(j) == '=' && At(j + 1) == '=') {
            j += 2;
            while (At(j) == '=')
                ++j;
        } else if (At(j) == '=' && firstEnd > first) {
            Report(TQVXDiagnosticCode::IfSingleEquals, j, 1);
            m_pos = j + 1;
            return State::Arguments;
        } else {
            // Otherwise the operator is a word. lss, leq, gtr and geq compare numbers, while equ
            // and neq are treated as text here. Any other word ends the comparison, and the rest
            // is read as arguments.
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
            // Both sides are checked. When both are bare arguments, each report carries edits over
            // both operands, so ApplyFixes keeps only the fix of whichever report comes first.
            CheckOperand(first, firstEnd, j, secondEnd);
            CheckOperand(j, secondEnd, first, firstEnd);
            CheckQuotes(first, firstEnd, j, secondEnd);
        }
        // The conditional command follows the second operand.
        m_pos = secondEnd;
        return State::Command;
    }

    // "x"==x is never true: the quotes are part of what is compared. A side with a variable may bring its own quotes.
    void CheckQuotes(std::size_t first, std::size_t firstEnd, std::size_t second, std::size_t secondEnd) {
        // An empty side cannot be judged.
        if (firstEnd == first || secondEnd == second) return;
        const bool a = At(first) == '"', b = At(second) == '"';
        if (a == b) return;
        const std::string_view bare =
            a ? m_text.substr(second, secondEnd - second) : m_text.substr(first, firstEnd - first);
        // The unquoted side is exempt when it holds a percent, '!' or quote, because an expansion
        // may bring the quotes.
        if (bare.find_first_of("%!\"") != std::string_view::npos) return;
        Report(TQVXDiagnosticCode::IfQuotesOneSide, first, secondEnd - first);
    }

    // FOR [switches] %%v IN (set) DO command: the set's parentheses are no block.
    State For(std::size_t after) {
        std::size_t j = after;
        std::size_t var = None;
        // Switches and /f options up to the loop variable; carets escape quotes and blanks in the options.
        while (true) {
            // Switch tokens such as /f and its quoted options are skipped whole with RawTokenEnd
            // until the loop variable is reached.
            j = SkipBlanks(j);
            if (AtEnd(j)) break;
            if (At(j) == '%' && At(j + 1) == '%') {
                var = j;
                break;
            }
            // "%v" with one percent and a blank after it is the command-line form. It is reported,
            // and its letter is remembered so that later "%v" reads count as this variable, not as
            // a broken percent.
            if (At(j) == '%' && IsLetter(At(j + 1)) && (AtEnd(j + 2) || IsCmdBlank(At(j + 2)))) {
                Report(TQVXDiagnosticCode::ForSinglePercent, j, 2, {"%" + std::string(m_text.substr(j, 2))});
                if (m_singleForVars.find(Lower(At(j + 1))) == std::string::npos) m_singleForVars += Lower(At(j + 1));
                var = j;
                break;
            }
            j = RawTokenEnd(j);
        }
        // Without a variable, the line is scanned as plain arguments from after "for".
        if (var == None) {
            m_pos = std::min(after, Size());
            return State::Arguments;
        }
        std::size_t varEnd = var;
        // The variable runs to the next blank.
        while (varEnd < Size() && !IsCmdBlank(m_text[varEnd]) && !IsCmdLineEnd(m_text[varEnd]))
            ++varEnd;
        j = SkipBlanks(varEnd);
        std::size_t end = WordEnd(j);
        // IN must follow as a word ending at a blank, a line end or '('.
        if (!SameWord(m_text.substr(j, end - j), "in") || !(AtEnd(end) || IsCmdBlank(At(end)) || At(end) == '(')) {
            Report(TQVXDiagnosticCode::ForMissingIn, j, end > j ? end - j : 1);
            m_pos = j;
            return State::Arguments;
        }
        j = SkipBlanks(end);
        if (At(j) != '(') {
            Report(TQVXDiagnosticCode::ForSetParentheses, j, 1);
            m_pos = j;
            return State::Arguments;
        }
        // The set is scanned to its ')' outside quotes. It may span lines, with the quote state
        // reset at each line end, and percent expressions in it are judged as reads. Its
        // parentheses never open a block.
        ++j;
        bool quoted = false;
        while (j < Size() && (quoted || m_text[j] != ')')) {
            const char c = m_text[j];
            if (c == '"') quoted = !quoted;
            if (IsCmdLineEnd(c)) quoted = false;
            if (c == '^' && !quoted)
                j += 2;
            else
                j = c == '%' ? SkipPercent(j, quoted) : j + 1;
        }
        // An unclosed set ends the scan of the text.
        if (j >= Size()) {
            m_pos = Size();
            return State::Arguments;
        }
        j = SkipBlanks(j + 1);
        end = WordEnd(j);
        // A missing DO is reported. A '(' in its place still opens a block, but as a plain block,
        // not a loop.
        if (!SameWord(m_text.substr(j, end - j), "do") || !(end >= Size() || EndsKeyword(m_text[end]))) {
            Report(TQVXDiagnosticCode::ForMissingDo, j, 1);
            m_pos = j;
            return At(j) == '(' ? State::Command : State::Arguments;
        }
        m_pos = end;
        // The next '(' at command position becomes the loop body. If DO runs a single command
        // instead, EndStatement clears the flag.
        m_loopPending = true;
        return State::Command;
    }

    State Arguments() {
        // The quote state is local to one call, so a ')' or '&' inside quotes ends nothing.
        bool quoted = false;
        while (m_pos < Size()) {
            const char c = m_text[m_pos];
            if (IsCmdLineEnd(c)) {
                LineEnded();
                return State::Command;
            }
            if (c == '"') {
                quoted = !quoted;
                ++m_pos;
            } else if (c == '%') {
                m_pos = SkipPercent(m_pos, quoted);
            } else if (quoted) {
                ++m_pos;
            } else if (c == '^') {
                ++m_pos;
                // A caret before a line end continues the command. The line end is consumed
                // without ending the statement, and the first character of the next line is
                // skipped as literal, unless it is a line end or a percent, which is still
                // expanded.
                if (At(m_pos) == '\r' || At(m_pos) == '\n') {
                    // A continuation: the next line's first character is taken literally.
                    SkipLineEnd();
                    if (m_pos < Size() && !IsCmdLineEnd(m_text[m_pos]) && m_text[m_pos] != '%') ++m_pos;
                } else if (m_pos < Size()) {
                    ++m_pos;
                }
            } else if (c == '<' || c == '>') {
                // In echo arguments, redirection characters may be meant as text.
                if (m_inEcho) CheckEchoText();
                ++m_pos;
                // ">>" is one redirection, and a '&' after it, as in "2>&1", names a handle, so
                // neither ends the statement.
                if (At(m_pos) == '>') ++m_pos;
                if (At(m_pos) == '&') ++m_pos; // 2>&1 duplicates a handle, it chains nothing
            } else if (c == '&' || c == '|') {
                // '&', '&&', '|' and '||' end the statement and return to command position.
                EndStatement(false);
                ++m_pos;
                if (At(m_pos) == c) ++m_pos;
                return State::Command;
            } else if (c == ')' && !m_blocks.empty()) {
                // An unquoted ')' inside a block ends the statement and then closes the block.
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
        // A line end is left for CommandPosition, which calls LineEnded.
        if (m_pos >= Size() || IsCmdLineEnd(m_text[m_pos])) return State::Command;
        const std::size_t end = WordEnd(m_pos);
        // ") else" with nothing after it on the line is reported.
        if (SameWord(m_text.substr(m_pos, end - m_pos), "else") && (end >= Size() || EndsKeyword(m_text[end]))) {
            // cmd does not look for the else branch on the next line.
            if (AtEnd(SkipBlanks(end))) Report(TQVXDiagnosticCode::ElseOwnLine, m_pos, 4);
            m_pos = end;
            return State::Command;
        }
        // Another ')' closes the next block in command state. Anything else, such as redirection,
        // is read as arguments.
        if (m_text[m_pos] == ')') return State::Command;
        return State::Arguments;
    }

    void CheckTargets() {
        // plainEof notes a "goto eof" written without a colon, which needs a real eof label.
        bool plainEof = false;
        for (const Target &t : m_targets) {
            const std::string key = LowerAscii(t.Name);
            // The built-in goto :eof and call :eof need no label.
            if (key == "eof" && (t.Colon || t.Call)) continue;
            plainEof = plainEof || key == "eof";
            if (m_labels.count(key)) continue;
            auto &d = Report(TQVXDiagnosticCode::UnknownLabel, t.At, t.Name.size(), {t.Name});
            // For an unknown "goto eof", the safe fix inserts ':' before the name, which makes it
            // the built-in form.
            if (key == "eof") {
                d.Fix = {EditAt(t.At, 0, ":")};
                d.SafeFix = true;
            }
        }
        // An eof label that no plain "goto eof" uses is reported, because the colon forms skipped
        // above never reach it.
        if (m_eofLabel != None && !plainEof) Report(TQVXDiagnosticCode::EofLabel, m_eofLabel, 4);
    }

    void CheckUnreachable() {
        for (const Jump &jump : m_jumps) {
            // The first line after the jump's statement that is neither blank nor a comment is
            // reported, unless it is a label, which other jumps may reach. Each jump gives at most
            // one report.
            for (int line = jump.EndLine + 1; line < static_cast<int>(m_lineStarts.size()); ++line) {
                const std::string_view text = LineText(line);
                const std::size_t first = FirstSignificant(text);
                if (first >= text.size() || IsCommentLine(text)) continue;
                if (std::binary_search(m_labelLines.begin(), m_labelLines.end(), line)) break;
                Report(TQVXDiagnosticCode::Unreachable, m_lineStarts[line] + first, text.size() - first,
                       {std::to_string(jump.Line + 1)});
                break;
            }
        }
    }

    // cmd reads a script in 512-byte pieces and, in an LF-only file, loses its place when a label search
    // runs over the end of a piece: a jump whose search stays within one piece is safe.
    void CheckLineEnds() {
        if (!m_options.CheckLineEnds) return;
        // Only files that have line feeds and no carriage return at all are checked.
        if (m_text.find('\n') == std::string_view::npos || m_text.find('\r') != std::string_view::npos) return;
        constexpr std::size_t Piece = 512;
        for (const Target &t : m_targets) {
            const auto label = m_labels.find(LowerAscii(t.Name));
            if (label == m_labels.end() || (SameWord(t.Name, "eof") && (t.Colon || t.Call))) continue;
            const std::size_t to = m_lineStarts[label->second];
            // A forward jump crosses when the goto and the label lie in different 512-byte pieces.
            // A backward search runs to the end and wraps, so it crosses when the end lies in a
            // different piece from the goto, or when the label is past the first piece. A goto at
            // 100 with its label at 700 is in pieces 0 and 1, so it crosses.
            const bool crosses =
                to > t.At ? t.At / Piece != to / Piece : t.At / Piece != (Size() - 1) / Piece || to >= Piece;
            if (!crosses) continue;
            Report(TQVXDiagnosticCode::LineFeedOnly, t.At, t.Name.size());
            // One report per file.
            return;
        }
    }

    void CheckNonAscii() {
        // A script that runs chcp is taken to set its own code page, so nothing is reported.
        if (m_hasChcp) return;
        for (int line = 0; line < static_cast<int>(m_lineStarts.size()); ++line) {
            const std::string_view text = LineText(line);
            // Finds the first byte with its high bit set. Comment lines are skipped, and the first
            // hit in the file is the only report.
            const auto it = std::find_if(text.begin(), text.end(), [](char c) { return (c & 0x80) != 0; });
            if (it == text.end() || IsCommentLine(text)) continue;
            Report(TQVXDiagnosticCode::NonAscii, m_lineStarts[line] + (it - text.begin()), 1);
            return;
        }
    }

    // The label whose part of the script holds the line, or null before the first label.
    const std::string *LabelAbove(int line) const {
        // A label on the line itself counts, because upper_bound steps past it before the step
        // back.
        const auto it = std::upper_bound(m_labelLines.begin(), m_labelLines.end(), line);
        return it == m_labelLines.begin() ? nullptr : &m_labelNames[it - m_labelLines.begin() - 1];
    }

    bool IsCalled(const std::string &label) const { return m_firstCalls.count(label) != 0; }

    // The first call of every label, by its name in lower case.
    void CollectCalls() {
        for (const Target &t : m_targets) {
            if (!t.Call) continue;
            auto [it, added] = m_firstCalls.emplace(LowerAscii(t.Name), t.At);
            // The smaller offset wins, whatever order the targets arrive in.
            if (!added) it->second = std::min(it->second, t.At);
        }
    }

    void CheckExits() {
        // For each plain exit under a called label, the stored offset is past the word, so the
        // report starts four characters back and the safe fix appends " /b".
        for (const std::size_t end : m_exits) {
            const std::string *label = LabelAbove(LineOf(end));
            // Exits before any label, under an empty label, or under a label that is never called
            // are left alone.
            if (!label || label->empty() || !IsCalled(*label)) continue;
            auto &d = Report(TQVXDiagnosticCode::ExitInSubroutine, end - 4, 4, {*label});
            d.Fix = {EditAt(end, 0, " /b")};
            d.SafeFix = true;
        }
    }

    // The lines before the first label are the main part; when the first label is a subroutine and the main
    // part does not leave before it, the subroutine runs once more on its own.
    void CheckFallThrough() {
        // Only a first label that has a name and is called can be fallen into.
        if (m_labelLines.empty() || m_labelNames[0].empty() || !IsCalled(m_labelNames[0])) return;
        const int label = m_labelLines[0];
        // Walks up from the line above the first label to the last line that is neither blank nor
        // a comment. Only that line is judged.
        for (int line = label - 1; line >= 0; --line) {
            const std::string_view text = LineText(line);
            const std::size_t first = AfterAt(text);
            if (first >= text.size() || IsCommentLine(text)) continue;
            // A closing parenthesis cannot be judged from one line, so nothing is reported.
            if (text[first] == ')') return;
            const std::size_t end = WordEnd(m_lineStarts[line] + first) - m_lineStarts[line];
            const std::string_view word = text.substr(first, end - first);
            // A file of subroutines alone, under @echo off, is a library, not a main part.
            if (SameWord(word, "exit") || SameWord(word, "goto") || SameWord(text.substr(first), "echo off")) return;
            const std::string_view labelText = LineText(label);
            const std::size_t at = FirstSignificant(labelText);
            const std::string eol = m_text.find("\r\n") != std::string_view::npos ? "\r\n" : "\n";
            auto &d = Report(TQVXDiagnosticCode::FallIntoSubroutine, m_lineStarts[label] + at, labelText.size() - at,
                             {m_labelNames[0]});
            // The fix inserts an "exit /b" line before the label, with the file's line end style,
            // and is not marked safe.
            d.Fix = {EditAt(m_lineStarts[label], 0, "exit /b" + eol)};
            return;
        }
    }

    // A subroutine that sets a variable under setlocal and ends without "endlocal & set" loses it; it counts
    // when the caller reads the variable after the call, outside every subroutine.
    void CheckLostResults() {
        // Without setlocal nothing can be lost.
        if (m_setlocals.empty()) return;
        // A region runs from one called label to the next called label or to the end of the text,
        // and any uncalled labels inside belong to it. FirstCall is the offset of the earliest
        // call.
        struct Region {
            std::string Name;
            std::size_t Begin, End, FirstCall;
        };
        std::vector<Region> regions;
        for (std::size_t k = 0; k < m_labelLines.size(); ++k) {
            const auto call = m_firstCalls.find(m_labelNames[k]);
            if (call == m_firstCalls.end() || m_labelNames[k].empty()) continue;
            regions.push_back({m_labelNames[k], m_lineStarts[m_labelLines[k]], Size(), call->second});
        }
        if (regions.empty()) return;
        for (std::size_t k = 0; k + 1 < regions.size(); ++k)
            regions[k].End = regions[k + 1].Begin;
        // The variables each subroutine sets after its setlocal and never hands back, by name.
        std::unordered_map<std::string, std::vector<std::size_t>> lost;
        for (std::size_t k = 0; k < regions.size(); ++k) {
            const Region &r = regions[k];
            const auto setlocal = std::lower_bound(m_setlocals.begin(), m_setlocals.end(), r.Begin);
            // A region with no setlocal, or with an "endlocal & ..." hand-back line, has nothing
            // to lose.
            if (setlocal == m_setlocals.end() || *setlocal >= r.End) continue;
            const auto handBack = std::lower_bound(m_handBacks.begin(), m_handBacks.end(), LineOf(r.Begin));
            if (handBack != m_handBacks.end() && m_lineStarts[*handBack] < r.End) continue;
            // Every set from the region's first setlocal to the region's end is lost. m_sets is in
            // offset order, so lower_bound finds the first one, and each region index enters a
            // name's list only once.
            auto set = std::lower_bound(m_sets.begin(), m_sets.end(), *setlocal,
                                        [](const auto &entry, std::size_t at) { return entry.second < at; });
            for (; set != m_sets.end() && set->second < r.End; ++set) {
                auto &list = lost[set->first];
                if (list.empty() || list.back() != k) list.push_back(k);
            }
        }
        if (lost.empty()) return;
        // Subroutines run from the first called label to the end of the file; the caller reads before it.
        std::vector<std::string> found(regions.size());
        // m_readNames is in offset order, so the scan stops at the first region. A read counts
        // only after the region's first call, and the first such name is kept.
        for (const auto &[at, length] : m_readNames) {
            if (at >= regions.front().Begin) break;
            const auto it = lost.find(LowerAscii(m_text.substr(at + 1, length)));
            if (it == lost.end()) continue;
            for (const std::size_t k : it->second)
                if (found[k].empty() && at > regions[k].FirstCall) found[k] = it->first;
        }
        for (std::size_t k = 0; k < regions.size(); ++k) {
            if (found[k].empty()) continue;
            const auto setlocal = std::lower_bound(m_setlocals.begin(), m_setlocals.end(), regions[k].Begin);
            // Reported at the region's first setlocal, eight characters long.
            Report(TQVXDiagnosticCode::SetlocalLosesResult, *setlocal, 8, {regions[k].Name, found[k]});
        }
    }

    // Only commands that would run after the other script count; labels start code reached some other way.
    void CheckBatchRuns() {
        for (const auto &[name, at] : m_batchRuns) {
            // Only the following lines are looked at. exit and goto lines are passed over, a label
            // or ')' ends the search with no report, and the first other command is reported. The
            // fix that adds call is not marked safe.
            for (int line = LineOf(at) + 1; line < static_cast<int>(m_lineStarts.size()); ++line) {
                const std::string_view text = LineText(line);
                const std::size_t first = AfterAt(text);
                if (first >= text.size() || IsCommentLine(text)) continue;
                if (text[first] == ':' || text[first] == ')') break;
                const std::size_t end = first + (WordEnd(m_lineStarts[line] + first) - m_lineStarts[line] - first);
                const std::string_view word = text.substr(first, end - first);
                if (SameWord(word, "exit") || SameWord(word, "goto")) continue;
                auto &d = Report(TQVXDiagnosticCode::BatchWithoutCall, at, name.size(), {name});
                d.Fix = {EditAt(at, 0, "call ")};
                break;
            }
        }
    }

    // After shift %0 is the first argument, up to a subroutine, which has a %0 of its own.
    void CheckShiftedReads() {
        if (m_shiftLines.empty()) return;
        // How many subroutine labels come before each label line, so a range is counted at once.
        std::vector<int> calledBefore(m_labelLines.size() + 1, 0);
        for (std::size_t k = 0; k < m_labelLines.size(); ++k)
            calledBefore[k + 1] = calledBefore[k] + (IsCalled(m_labelNames[k]) ? 1 : 0);
        // The number of label lines at or before a line.
        const auto labelIndex = [&](int line) {
            return std::upper_bound(m_labelLines.begin(), m_labelLines.end(), line) - m_labelLines.begin();
        };
        for (const std::size_t at : m_zeroReads) {
            const int line = LineOf(at);
            // The nearest shift on an earlier line; a shift on the read's own line does not count.
            const auto shift = std::lower_bound(m_shiftLines.begin(), m_shiftLines.end(), line);
            if (shift == m_shiftLines.begin()) continue;
            const int shiftLine = *(shift - 1);
            if (calledBefore[labelIndex(line)] != calledBefore[labelIndex(shiftLine)]) continue;
            // The report runs from the percent to the '0', so it covers forms such as %~dp0.
            std::size_t end = at + 1;
            while (end < Size() && m_text[end] != '0')
                ++end;
            Report(TQVXDiagnosticCode::ShiftedScriptName, at, end + 1 - at,
                   {std::to_string(shiftLine + 1), std::string(m_text.substr(at, end + 1 - at))});
        }
    }

    // "rem quivex: disable=CODE[,CODE]" silences the next line, or the whole file from its opening comments.
    void Suppress() {
        // Line directives are kept as (line, code) pairs, where the line is the one after the
        // comment. File directives are kept as codes alone.
        std::vector<std::pair<int, TQVXDiagnosticCode>> lines;
        std::vector<TQVXDiagnosticCode> file;
        if (m_options.HonourSuppressions) {
            // The header lasts while lines are blank, comments or echo off.
            bool header = true;
            const int count = static_cast<int>(m_lineStarts.size());
            for (int line = 0; line < count; ++line) {
                const std::string_view text = LineText(line);
                const std::size_t first = AfterAt(text);
                const bool blank = first >= text.size();
                const bool comment = !blank && IsCommentLine(text);
                const bool echoOff = !blank && SameWord(text.substr(first), "echo off");
                std::vector<TQVXDiagnosticCode> codes;
                if (comment) codes = SuppressedBy(text.substr(first));
                // In the header, a directive that no command follows applies to the whole file.
                // Anywhere else it applies to the next line.
                if (!codes.empty()) {
                    const std::string_view next = line + 1 < count ? LineText(line + 1) : std::string_view();
                    const bool nextIsCommand = AfterAt(next) < next.size() && !IsCommentLine(next);
                    for (const TQVXDiagnosticCode code : codes) {
                        if (header && !nextIsCommand)
                            file.push_back(code);
                        else
                            lines.push_back({line + 1, code});
                    }
                }
                header = header && (blank || comment || echoOff);
            }
        }
        const auto listed = [](const std::vector<TQVXDiagnosticCode> &list, TQVXDiagnosticCode code) {
            return std::find(list.begin(), list.end(), code) != list.end();
        };
        m_out.erase(
            std::remove_if(m_out.begin(), m_out.end(),
                           [&](const TQVXDiagnostic &d) {
                               // The Enabled option overrides every suppression. The Disabled
                               // option and file directives remove a code everywhere, and line
                               // directives only on their own line.
                               if (listed(m_options.Enabled, d.Code)) return false;
                               if (listed(m_options.Disabled, d.Code) || listed(file, d.Code)) return true;
                               return std::find(lines.begin(), lines.end(), std::pair{d.Line, d.Code}) != lines.end();
                           }),
            m_out.end());
    }

    static std::vector<TQVXDiagnosticCode> SuppressedBy(std::string_view comment) {
        std::vector<TQVXDiagnosticCode> codes;
        // The caller passes a comment line from its "::" or rem, so removing two or three
        // characters leaves the text after the marker.
        if (comment.substr(0, 2) == "::")
            comment.remove_prefix(2);
        else
            comment.remove_prefix(3);
        while (!comment.empty() && IsCmdBlank(comment.front()))
            comment.remove_prefix(1);
        constexpr std::string_view Tag = "quivex:";
        // The tag and "disable=" match regardless of case, with blanks allowed around the tag.
        if (!SameWord(comment.substr(0, Tag.size()), Tag)) return codes;
        comment.remove_prefix(Tag.size());
        while (!comment.empty() && IsCmdBlank(comment.front()))
            comment.remove_prefix(1);
        constexpr std::string_view Disable = "disable=";
        if (!SameWord(comment.substr(0, Disable.size()), Disable)) return codes;
        comment.remove_prefix(Disable.size());
        // Names are separated by commas and trimmed of blanks. Names missing from the code table
        // are skipped.
        while (!comment.empty()) {
            const std::size_t comma = comment.find(',');
            std::string_view name = comment.substr(0, comma);
            while (!name.empty() && IsCmdBlank(name.front()))
                name.remove_prefix(1);
            while (!name.empty() && IsCmdBlank(name.back()))
                name.remove_suffix(1);
            TQVXDiagnosticCode code;
            if (DiagnosticCodeOf(name, code)) codes.push_back(code);
            if (comma == std::string_view::npos) break;
            comment.remove_prefix(comma + 1);
        }
        return codes;
    }

    // A view only, so the caller's text must outlive the Analyzer.
    std::string_view m_text;
    TQVXDiagnosticOptions m_options;
    std::vector<std::size_t> m_lineStarts;
    // Scan cursor, moved forward by each state handler.
    std::size_t m_pos = 0;
    // True at a line start outside every block.
    bool m_lineStart = true;
    // True at the start of every physical line.
    bool m_physStart = true;
    // Open blocks, innermost last.
    std::vector<Block> m_blocks;
    // How many of the open blocks are loop bodies.
    int m_loopDepth = 0;
    // Set after a FOR's DO until the next '(' or the end of the statement.
    bool m_loopPending = false;
    // Lower-case name set by the current statement, empty when there is none.
    std::string m_pendingSet;
    // Whether the current statement ran a command that sets errorlevel.
    bool m_statementRuns = false;
    // The command word follows call, so a script it names comes back.
    bool m_called = false;
    // The arguments are those of echo, whose intent is text.
    bool m_inEcho = false;
    // Line of a pending top-level goto or exit, -1 when there is none.
    int m_jumpLine = -1;
    // Lower-case target of that goto, empty for exit.
    std::string m_jumpTarget;
    // Label line to resume at after a goto that skips to its own label, -1 when there is none.
    int m_skipToLine = -1;
    std::vector<Jump> m_jumps;
    // Every literal goto and call :label target, in scan order.
    std::vector<Target> m_targets;
    // Earliest call offset for each lower-case label name.
    std::unordered_map<std::string, std::size_t> m_firstCalls;
    // First line of each non-empty lower-case label name.
    std::unordered_map<std::string, int> m_labels;
    // Parallel with m_labelNames: every label line, ascending, empty names included.
    std::vector<int> m_labelLines;
    std::vector<std::string> m_labelNames;
    // Offset of the colon of the first eof label, None when there is none.
    std::size_t m_eofLabel = None;
    // Offset of the label line just seen inside a block, None after any command.
    std::size_t m_lastLabel = None;
    // Names whose latest set value holds ')'.
    std::unordered_set<std::string> m_parenValues;
    // Letters used as single-percent FOR variables, lower case, each one stored once.
    std::string m_singleForVars;
    // Offsets just past each exit without /b.
    std::vector<std::size_t> m_exits;
    // Batch file names run without call, each with the offset of its command word.
    std::vector<std::pair<std::string, std::size_t>> m_batchRuns;
    // Lines of the shifts that move %0, in scan order.
    std::vector<int> m_shiftLines;
    // Offsets of setlocal words, in scan order.
    std::vector<std::size_t> m_setlocals;
    // Lines holding "endlocal & ...", in scan order.
    std::vector<int> m_handBacks;
    // Each recorded set: the lower-case name and the offset of the name, in scan order.
    std::vector<std::pair<std::string, std::size_t>> m_sets;
    // Every read of a variable: where it starts and how long its name is, for the results a subroutine hands back.
    std::vector<std::pair<std::size_t, std::size_t>> m_readNames;
    // Offset of the percent sign of each %0 or %~..0 read.
    std::vector<std::size_t> m_zeroReads;
    // Whether any chcp command appears.
    bool m_hasChcp = false;
    // Whether the script turns delayed expansion on anywhere: -1 until asked.
    int m_delayed = -1;
    // Reports in the order they were made, until Run sorts them.
    std::vector<TQVXDiagnostic> m_out;
};

} // namespace

// Builds a fresh Analyzer for each call, so no state carries over between scripts.
std::vector<TQVXDiagnostic> AnalyzeScript(std::string_view text, const TQVXDiagnosticOptions &options) {
    return Analyzer(text, options).Run();
}

namespace {

struct CodeRow {
    const char *Name;
    TQVXSeverity Severity;
};

// One row per code. RowOf and DiagnosticCodeOf use a code's numeric value as its row index, so the
// row order and the enum's values must agree.
constexpr CodeRow CodeRows[] = {
#define QUIVEX_DIAGNOSTIC_ROW(code, name, severity, message) {name, TQVXSeverity::severity},
    QUIVEX_DIAGNOSTIC_CODES(QUIVEX_DIAGNOSTIC_ROW)
#undef QUIVEX_DIAGNOSTIC_ROW
};

const CodeRow *RowOf(TQVXDiagnosticCode code) {
    const auto i = static_cast<std::size_t>(code);
    // A value outside the table gives null. DiagnosticCodeName then returns an empty string, and
    // DiagnosticSeverity falls back to Error.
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

bool DiagnosticCodeOf(std::string_view name, TQVXDiagnosticCode &code) {
    for (std::size_t i = 0; i < std::size(CodeRows); ++i) {
        // Names match regardless of ASCII case, and the first matching row wins. When nothing
        // matches, code is left untouched.
        if (!SameWord(name, CodeRows[i].Name)) continue;
        code = static_cast<TQVXDiagnosticCode>(i);
        return true;
    }
    return false;
}

std::vector<TQVXDiagnosticCode> AllDiagnosticCodes() {
    std::vector<TQVXDiagnosticCode> codes;
    // Every code, in table order.
    for (std::size_t i = 0; i < std::size(CodeRows); ++i)
        codes.push_back(static_cast<TQVXDiagnosticCode>(i));
    return codes;
}

std::string ApplyFixes(std::string_view text, const std::vector<TQVXDiagnostic> &problems) {
    std::vector<std::size_t> lineStarts{0};
    // Uses the same line rule as the Analyzer, so an edit's Line and Column point at the same
    // offset.
    for (std::size_t i = 0; i < text.size(); ++i)
        if (text[i] == '\n' || (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')))
            lineStarts.push_back(i + 1);
    struct Change {
        std::size_t Begin, End;
        // Points into the problem's edit text, which lives as long as problems does.
        const std::string *Text;
    };
    std::vector<Change> changes;
    for (const TQVXDiagnostic &d : problems) {
        std::vector<Change> own;
        bool valid = true;
        // An edit on a line outside the text, or one that ends past it, voids every edit of its
        // problem.
        for (const TQVXEdit &e : d.Fix) {
            if (e.Line < 0 || e.Line >= static_cast<int>(lineStarts.size())) valid = false;
            if (!valid) break;
            const std::size_t begin = lineStarts[e.Line] + static_cast<std::size_t>(e.Column);
            const std::size_t end = begin + static_cast<std::size_t>(e.Length);
            valid = end <= text.size();
            own.push_back({begin, end, &e.Text});
        }
        // A problem's edits go in together or not at all.
        const bool overlaps = std::any_of(own.begin(), own.end(), [&](const Change &a) {
            return std::any_of(changes.begin(), changes.end(), [&](const Change &b) {
                // Overlapping ranges clash, and so do two edits at one offset, because two
                // insertions there could land in either order. Problems are taken in list order,
                // so the first to claim a range keeps it.
                return (a.Begin < b.End && b.Begin < a.End) || a.Begin == b.Begin;
            });
        });
        if (valid && !overlaps) changes.insert(changes.end(), own.begin(), own.end());
    }
    // Edits are applied from the highest offset down, so each replacement leaves unchanged the
    // offsets of those still to come.
    std::sort(changes.begin(), changes.end(), [](const Change &a, const Change &b) { return a.Begin > b.Begin; });
    std::string out(text);
    for (const Change &c : changes)
        out.replace(c.Begin, c.End - c.Begin, *c.Text);
    return out;
}
