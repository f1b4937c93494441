/*
 * Matches a tokenised command line against a catalogue command and builds an operator holding one
 * value per matched parameter. MatchesPattern and IsAllowedValue test a single text against a
 * parameter's parsing pattern and its bar-separated allowed values. MatchCommand sends ordered
 * commands through Matcher::Ordered, which hands tokens to parameters in catalogue order, and all
 * others through Matcher::Unordered, which places parameters by their number of candidates in
 * three passes. Both record which value owns each token, and both end in Finish, which clears
 * Complete when a token stays unowned or the values could not be written back as the line stood.
 */
#include "model/matcher.h"

#include "model/scratch.h"
#include "model/textutils.h"

#include <algorithm>

namespace {

// Unordered gives up on lines with more tokens than this: it leaves them without values and marks
// them incomplete.
constexpr std::size_t kMaxUnorderedTokens = 2000;

char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// The comparison ignores letter case. A parameter with exactly this pattern accepts any text, so
// MatchesPattern returns at once for it.
bool IsPlainStringPattern(std::string_view pattern) {
    return pattern.size() == 8 && SameTextAscii(pattern, "$string$");
}

// Position of the first occurrence of needle in text, without regard to letter case.
std::size_t FindNoCase(std::string_view text, std::string_view needle) {
    if (needle.size() > text.size()) return std::string_view::npos;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
        std::size_t k = 0;
        while (k < needle.size() && LowerChar(text[i + k]) == LowerChar(needle[k]))
            ++k;
        if (k == needle.size()) return i;
    }
    return std::string_view::npos;
}

// Other covers any `$name$` not listed here. Its slot keeps length zero, so it matches none of the
// token's characters.
enum class PartKind { Literal, Integer, Time, Date, String, Other };

// MatchesPattern fills SlotBegin and SlotLength with the stretch of the token the part claimed, or
// with length zero when it claimed none.
struct Part {
    PartKind Kind;
    std::string_view Text; // the literal, or the placeholder with its dollars
    std::size_t SlotBegin;
    std::size_t SlotLength;
};

// Patterns are short; longer ones than this are split into a heap vector.
constexpr std::size_t kInlineParts = 8;

// Cuts the pattern into literal runs and `$name$` placeholders, kept in pattern order. A `$` with
// no closing `$` after it stays in the literal. Example: "/d:$string$" gives the literal "/d:" and
// a String part, while "a$b" is a single literal.
template <typename Parts> void SplitPattern(std::string_view pattern, Parts &parts) {
    std::size_t i = 0, literalStart = 0;
    const auto flushLiteral = [&](std::size_t end) {
        if (end > literalStart)
            parts.push_back({PartKind::Literal, pattern.substr(literalStart, end - literalStart), 0, 0});
    };
    while (i < pattern.size()) {
        const std::size_t close = pattern[i] == '$' ? pattern.find('$', i + 1) : std::string_view::npos;
        if (close == std::string_view::npos) {
            ++i;
            continue;
        }
        flushLiteral(i);
        const std::string_view name = pattern.substr(i, close - i + 1);
        PartKind kind = PartKind::Other;
        if (SameTextAscii(name, "$integer$"))
            kind = PartKind::Integer;
        else if (SameTextAscii(name, "$time$"))
            kind = PartKind::Time;
        else if (SameTextAscii(name, "$date$"))
            kind = PartKind::Date;
        else if (SameTextAscii(name, "$string$"))
            kind = PartKind::String;
        parts.push_back({kind, name, 0, 0});
        i = close + 1;
        literalStart = i;
    }
    flushLiteral(pattern.size());
}

// A fixed-capacity list that spills to the heap only for unusual patterns.
struct PartList {
    Part Inline[kInlineParts]; // left uninitialised: only the first Count are used
    std::size_t Count = 0;
    std::vector<Part> Heap;
    // Once the inline array is full, all parts move to Heap and later ones follow them there. From
    // then on begin and end read Heap only, so the parts stay one sequence.
    void push_back(const Part &p) {
        if (Heap.empty() && Count < kInlineParts) {
            Inline[Count++] = p;
            return;
        }
        if (Heap.empty()) Heap.assign(Inline, Inline + Count);
        Heap.push_back(p);
    }
    Part *begin() { return Heap.empty() ? Inline : Heap.data(); }
    Part *end() { return Heap.empty() ? Inline + Count : Heap.data() + Heap.size(); }
};

} // namespace

// Returns true early for an empty token or pattern, for tokens starting with % or ! (which cmd
// expands), for the plain string pattern and for a token equal to the whole pattern.
bool MatchesPattern(std::string_view token, std::string_view pattern) {
    if (token.empty() || pattern.empty()) return true;
    if (token[0] == '%' || token[0] == '!') return true;
    if (IsPlainStringPattern(pattern)) return true;
    if (SameTextAscii(token, pattern)) return true;
    // Quotes are stripped only after the whole-token test, so a quoted token is matched by what
    // lies inside the quotes.
    if (token.size() >= 2 && token.front() == '"' && token.back() == '"') token = token.substr(1, token.size() - 2);

    PartList parts;
    SplitPattern(pattern, parts);
    // Positions of the token claimed by parts so far.
    bool inlineUsed[256];
    // Tokens longer than 256 characters use the heap vector. Only the first token.size() entries
    // of either store are read.
    std::vector<bool> heapUsed;
    if (token.size() > 256)
        heapUsed.assign(token.size(), false);
    else
        std::fill_n(inlineUsed, token.size(), false);
    const auto used = [&](std::size_t k) { return heapUsed.empty() ? inlineUsed[k] : static_cast<bool>(heapUsed[k]); };
    const auto claim = [&](std::size_t k) {
        if (heapUsed.empty())
            inlineUsed[k] = true;
        else
            heapUsed[k] = true;
    };

    // Each literal claims its first case-insensitive occurrence in the token. A literal found
    // nowhere still lets the other parts be placed, but it makes the result false.
    bool missing = false;
    for (auto &p : parts) {
        if (p.Kind != PartKind::Literal) continue;
        const auto pos = FindNoCase(token, p.Text);
        if (pos == std::string_view::npos) {
            missing = true;
            continue;
        }
        for (std::size_t k = pos; k < pos + p.Text.size(); ++k)
            claim(k);
        p.SlotBegin = pos;
        p.SlotLength = p.Text.size();
    }
    // Each numeric placeholder takes a run starting at the first free digit.
    const auto takeRun = [&](Part &p, auto accepts) {
        std::size_t s = 0;
        while (s < token.size() && (used(s) || !IsDigit(token[s])))
            ++s;
        std::size_t e = s;
        while (e < token.size() && !used(e) && accepts(token[e]))
            claim(e++);
        p.SlotBegin = s;
        p.SlotLength = e - s;
    };
    // Integers claim their runs before times, and times before dates. Example: for pattern
    // "$integer$$time$" and token "12:30", the integer takes "12" and the time skips the ':' and
    // takes "30". The final check then compares "30" with ":3" and fails.
    for (auto &p : parts)
        if (p.Kind == PartKind::Integer) takeRun(p, [](char c) { return IsDigit(c); });
    for (auto &p : parts)
        if (p.Kind == PartKind::Time) takeRun(p, [](char c) { return IsDigit(c) || c == ':'; });
    for (auto &p : parts)
        if (p.Kind == PartKind::Date) takeRun(p, [](char c) { return IsDigit(c) || c == '.' || c == '/'; });
    // A string placeholder takes the first run of free positions, up to the next claimed one. A
    // second string placeholder then takes the next free run.
    for (auto &p : parts) {
        if (p.Kind != PartKind::String) continue;
        std::size_t s = 0;
        while (s < token.size() && used(s))
            ++s;
        std::size_t e = s;
        while (e < token.size() && !used(e))
            claim(e++);
        p.SlotBegin = s;
        p.SlotLength = e - s;
    }
    if (missing) return false;
    // The slots, in pattern order, must spell the token; each slot is a piece of
    // the token, so they are compared in place instead of being joined.
    std::size_t at = 0;
    // Example: for pattern "/d:$string$" and token "/D:abc", the literal claims [0, 3) and the
    // string claims [3, 6). Compared in order at positions 0 and 3, they spell the token, and at
    // ends at 6.
    for (const auto &p : parts) {
        if (at + p.SlotLength > token.size()) return false;
        for (std::size_t k = 0; k < p.SlotLength; ++k)
            if (LowerChar(token[p.SlotBegin + k]) != LowerChar(token[at + k])) return false;
        at += p.SlotLength;
    }
    // Characters no part claimed leave at short of the token's length. Example: "abc" against
    // "a$integer$" ends at 1, not 3, so it fails.
    return at == token.size();
}

// An empty list allows any token, but an empty token is never allowed. Entries are split at '|',
// empty entries are skipped, and letter case is ignored: "OFF" is allowed by "on|off".
bool IsAllowedValue(std::string_view token, std::string_view allowed) {
    if (token.empty()) return false;
    if (allowed.empty()) return true;
    std::size_t start = 0;
    // start may reach allowed.size(), so the entry after the last bar is still read. The loop ends
    // when start passes the end: for "on|off", after "off" start is 7.
    while (start <= allowed.size()) {
        std::size_t bar = allowed.find('|', start);
        if (bar == std::string_view::npos) bar = allowed.size();
        const std::string_view entry = allowed.substr(start, bar - start);
        if (!entry.empty() && SameTextAscii(entry, token)) return true;
        start = bar + 1;
    }
    return false;
}

namespace {

// Ordered matching needs both tests to pass. Unordered uses each test separately (see Candidates).
bool Accepts(const TQVXParam &p, std::string_view text) {
    return MatchesPattern(text, p.ParsingPattern) && IsAllowedValue(text, p.AllowedValues);
}

bool IsStringKind(const TQVXParam &p) { return p.ParamType == TQVXParamType::String; }

struct Range {
    std::size_t First, Last; // token indices covered by the value
};

// The vectors a match works in, kept between matches.
struct MatchBuffers {
    std::vector<int> Owner;
    std::vector<Range> Ranges;
    std::vector<int> ValueParam;
    std::vector<bool> UsedParam;
    std::vector<std::size_t> Unmatched, Flat, Start, Order;
    std::vector<int> Later;
    void clear() {
        Owner.clear();
        Ranges.clear();
        ValueParam.clear();
        UsedParam.clear();
        Unmatched.clear();
        Flat.clear();
        Start.clear();
        Order.clear();
        Later.clear();
    }
};

void TrimScratch(MatchBuffers &b) {
    ::TrimScratch(b.Owner);
    ::TrimScratch(b.Ranges);
    ::TrimScratch(b.ValueParam);
    ::TrimScratch(b.UsedParam);
    ::TrimScratch(b.Unmatched);
    ::TrimScratch(b.Flat);
    ::TrimScratch(b.Start);
    ::TrimScratch(b.Order);
    ::TrimScratch(b.Later);
}

// The working state of one match: tokens with the value that owns each.
class Matcher {
  public:
    // The reference members point into the vectors of m_buffers. m_buffers must be declared before
    // them, because members are initialised in declaration order.
    Matcher(const TQVXTokenList &tokens, const TQVXCommand *command, std::string_view line, bool keepApart)
        : m_toks(tokens), m_cmd(command), m_line(line), m_keepApart(keepApart), m_owner(m_buffers->Owner),
          m_ranges(m_buffers->Ranges), m_valueParam(m_buffers->ValueParam), m_usedParam(m_buffers->UsedParam) {
        // -1 marks a token that no value owns, so every token starts free.
        m_owner.assign(tokens.size(), -1);
        m_result.Operator = std::make_unique<TQVXOperator>();
        m_result.Operator->Command = command;
        m_result.Operator->Values.reserve(std::min(tokens.size(), static_cast<std::size_t>(command->ParamCount())));
    }

    TQVXMatch Ordered();
    TQVXMatch Unordered();

  private:
    // The line's text from the first token's start to the last token's end, blanks between them
    // included, so a value over several tokens keeps its spacing.
    std::string_view SourceOf(std::size_t first, std::size_t last) const {
        return m_line.substr(m_toks[first].Begin, m_toks[last].End - m_toks[first].Begin);
    }
    std::size_t Count() const { return m_toks.size(); }
    const TQVXParam &P(int r) const { return *m_cmd->Params[static_cast<std::size_t>(r)]; }
    bool Free(std::size_t s) const { return m_owner[s] < 0; }

    // Values, m_ranges and m_valueParam grow together, so a value's id is its index in all three.
    // Every token in the range takes that id as its owner.
    int AddValue(int r, std::size_t first, std::size_t last) {
        TQVXOperatorParameterValue &v = m_result.Operator->Values.emplace_back();
        v.Param = &P(r);
        v.Text.assign(SourceOf(first, last));
        m_ranges.push_back({first, last});
        m_valueParam.push_back(r);
        const int id = static_cast<int>(m_ranges.size()) - 1;
        for (std::size_t k = first; k <= last; ++k)
            m_owner[k] = id;
        return id;
    }
    // Extends a value over a neighbouring token when the text would still fit its parameter.
    bool Extend(int id, std::size_t s, bool checkAllowed = false) {
        // Only a token touching either end of the range can be added: range [2,3] takes 1 or 4,
        // not 5. Whether s is free is left to the caller, and a failed Extend changes nothing.
        Range r = m_ranges[id];
        if (s + 1 == r.First)
            r.First = s;
        else if (s == r.Last + 1)
            r.Last = s;
        else
            return false;
        const std::string_view text = SourceOf(r.First, r.Last);
        const TQVXParam &p = P(m_valueParam[id]);
        if (!MatchesPattern(text, p.ParsingPattern)) return false;
        if (checkAllowed && !IsAllowedValue(text, p.AllowedValues)) return false;
        auto &v = m_result.Operator->Values[static_cast<std::size_t>(id)];
        v.Text.assign(text);
        m_ranges[id] = r;
        m_owner[s] = id;
        return true;
    }
    // A linear search. Each parameter gets at most one value in both matches, so the first hit is
    // the only one.
    int ValueOfParam(int r) const {
        for (std::size_t i = 0; i < m_valueParam.size(); ++i)
            if (m_valueParam[i] == r) return static_cast<int>(i);
        return -1;
    }

    // Only Unordered calls this, after sizing m_usedParam.
    void Take(int r, std::size_t s) {
        AddValue(r, s, s);
        m_usedParam[static_cast<std::size_t>(r)] = true;
    }
    // Appends the tokens that pass the parameter's test, in token order.
    void Candidates(int r, std::vector<std::size_t> &out) const;
    void GlueToNeighbour(int r, std::size_t s);
    void Finish();

    const TQVXTokenList &m_toks;
    const TQVXCommand *m_cmd;
    std::string_view m_line;
    bool m_keepApart;
    TQVXScratch<MatchBuffers> m_buffers;
    std::vector<int> &m_owner;
    std::vector<Range> &m_ranges;
    std::vector<int> &m_valueParam;
    std::vector<bool> &m_usedParam;
    TQVXMatch m_result;
};

TQVXMatch Matcher::Ordered() {
    const int m = m_cmd->ParamCount();
    const std::size_t n = Count();
    std::vector<std::size_t> &unmatched = m_buffers->Unmatched;
    // j is the first parameter still open. A token taken by parameter r closes r and every
    // parameter before it, so values keep catalogue order. Example: with parameters A, B and C, a
    // token only C accepts leaves A and B empty for the rest of the line.
    int j = 0;
    for (std::size_t i = 0; i < n; ++i) {
        if (m_toks[i].IsContinuation()) continue; // attached to a value in Finish
        bool taken = false;
        for (int r = j; r < m && !taken; ++r) {
            if (Accepts(P(r), m_toks[i].Text)) {
                AddValue(r, i, i);
                j = r + 1;
                taken = true;
            }
        }
        if (!taken) unmatched.push_back(i);
    }
    // Unmatched tokens join a value that stands right next to them.
    for (std::size_t u : unmatched) {
        // This test includes allowed values, and it runs left to right. So a token glued to its
        // left neighbour's value can carry the next unmatched token into that value as well.
        const bool glued = (u > 0 && !Free(u - 1) && Extend(m_owner[u - 1], u, true)) ||
                           (u + 1 < n && !Free(u + 1) && Extend(m_owner[u + 1], u, true));
        if (!glued) m_result.Complete = false;
    }
    Finish();
    return std::move(m_result);
}

// Boolean and list parameters are recognised by their allowed values alone; every other parameter
// by its pattern alone.
void Matcher::Candidates(int r, std::vector<std::size_t> &out) const {
    const TQVXParam &p = P(r);
    const bool byValue = p.ParamType == TQVXParamType::Boolean || p.ParamType == TQVXParamType::List;
    for (std::size_t s = 0; s < Count(); ++s) {
        if (m_toks[s].IsContinuation()) continue;
        const std::string_view t = m_toks[s].Text;
        if (byValue ? IsAllowedValue(t, p.AllowedValues) : MatchesPattern(t, p.ParsingPattern)) out.push_back(s);
    }
}

// Pairs the neighbouring parameter in catalogue order with the neighbouring token: r - 1 with s -
// 1, then r + 1 with s + 1, string parameters only. If that parameter already has a value, s must
// touch it. Otherwise a new value covers both tokens when the neighbour is free and their joined
// text fits the pattern.
void Matcher::GlueToNeighbour(int r, std::size_t s) {
    const int m = m_cmd->ParamCount();
    const auto tryParam = [&](int q, std::size_t neighbour) {
        if (!IsStringKind(P(q))) return false;
        const int id = ValueOfParam(q);
        if (id >= 0) return Extend(id, s);
        if (!Free(neighbour)) return false;
        const std::size_t first = std::min(s, neighbour), last = std::max(s, neighbour);
        if (!MatchesPattern(SourceOf(first, last), P(q).ParsingPattern)) return false;
        AddValue(q, first, last);
        m_usedParam[static_cast<std::size_t>(q)] = true;
        return true;
    };
    if (r > 0 && s > 0 && tryParam(r - 1, s - 1)) return;
    // Tried only when the left pairing failed, so a token joins at most one value here.
    if (r < m - 1 && s + 1 < Count()) tryParam(r + 1, s + 1);
}

TQVXMatch Matcher::Unordered() {
    const int m = m_cmd->ParamCount();
    m_usedParam.assign(static_cast<std::size_t>(m), false);
    // Every parameter starts unused. With no tokens the operator stays without values.
    if (Count() == 0) return std::move(m_result);
    // Gluing token after token grows values one token at a time; on lines with
    // thousands of arguments that would take quadratic time, so they stay text.
    if (Count() > kMaxUnorderedTokens) {
        m_result.Complete = false;
        return std::move(m_result);
    }

    // Candidates of all parameters in one buffer: parameter r owns [start[r], start[r + 1]).
    std::vector<std::size_t> &flat = m_buffers->Flat;
    std::vector<std::size_t> &start = m_buffers->Start;
    start.resize(static_cast<std::size_t>(m) + 1);
    for (int r = 0; r < m; ++r) {
        start[static_cast<std::size_t>(r)] = flat.size();
        Candidates(r, flat);
    }
    start[static_cast<std::size_t>(m)] = flat.size();
    const auto cands = [&](int r) {
        return std::vector<std::size_t>::const_iterator(
            flat.begin() + static_cast<std::ptrdiff_t>(start[static_cast<std::size_t>(r)]));
    };
    const auto candCount = [&](int r) {
        return start[static_cast<std::size_t>(r) + 1] - start[static_cast<std::size_t>(r)];
    };
    const auto usedParam = [&](int r) { return m_usedParam[static_cast<std::size_t>(r)]; };

    // Passes over three groups of parameters: other kinds, patterned strings, plain strings.
    const auto group = [&](int r) {
        const TQVXParam &p = P(r);
        if (!IsStringKind(p)) return 0;
        return IsPlainStringPattern(p.ParsingPattern) ? 2 : 1;
    };
    std::vector<int> &later = m_buffers->Later;
    // Within each group, parameters with exactly one candidate take it before any parameter with
    // several candidates is placed. Those others follow in catalogue order.
    for (int g = 0; g < 3; ++g) {
        later.clear();
        for (int r = 0; r < m; ++r) {
            if (group(r) != g) continue;
            const std::size_t count = candCount(r);
            // A parameter whose only candidate is already owned gets nothing here.
            if (count == 1) {
                const std::size_t only = *cands(r);
                if (Free(only) && !usedParam(r)) Take(r, only);
            } else if (count > 1) {
                later.push_back(r);
            }
        }
        for (int r : later) {
            for (auto it = cands(r), end = it + static_cast<std::ptrdiff_t>(candCount(r)); it != end; ++it) {
                const std::size_t s = *it;
                if (!Free(s)) continue;
                const TQVXParam &p = P(r);
                // Groups 0 and 1 take the first free candidate that passes either test. After that
                // the parameter skips the rest, so each takes at most one token.
                if (g < 2) {
                    if (usedParam(r)) continue;
                    if (MatchesPattern(m_toks[s].Text, p.ParsingPattern) ||
                        IsAllowedValue(m_toks[s].Text, p.AllowedValues))
                        Take(r, s);
                } else if (!usedParam(r)) {
                    // For plain strings, the first free candidate starts the value, and later free
                    // candidates are appended when they touch it. Example: candidates 3, 4 and 6
                    // give a value over tokens 3 to 4, and token 6 goes to GlueToNeighbour.
                    if (MatchesPattern(m_toks[s].Text, p.ParsingPattern))
                        Take(r, s);
                    else
                        GlueToNeighbour(r, s);
                } else if (!Extend(ValueOfParam(r), s)) {
                    GlueToNeighbour(r, s);
                }
            }
        }
    }
    // Final pass: free tokens join a string value right next to them.
    for (std::size_t s = 0; s < Count(); ++s) {
        // Joining checks the pattern only, not the allowed values, and tries the left neighbour's
        // value first. Continuations are left to Finish.
        if (!Free(s) || m_toks[s].IsContinuation()) continue;
        const auto joins = [&](std::size_t neighbour) {
            const int id = m_owner[neighbour];
            return id >= 0 && IsStringKind(P(m_valueParam[static_cast<std::size_t>(id)])) && Extend(id, s);
        };
        if (!(s > 0 && joins(s - 1)) && !(s + 1 < Count() && joins(s + 1))) m_result.Complete = false;
    }
    Finish();
    return std::move(m_result);
}

// Attaches continuations to the value before them and checks that writing the
// values back, one blank apart and in catalogue order, keeps the line's meaning.
void Matcher::Finish() {
    auto &values = m_result.Operator->Values;
    for (std::size_t c = 0; c < Count(); ++c) {
        // Each value takes at most one line break. A continuation that follows another free
        // continuation, follows a value already broken or has no value before it marks the match
        // incomplete.
        if (!m_toks[c].IsContinuation() || !Free(c)) continue;
        std::size_t prev = c;
        while (prev > 0 && m_toks[prev - 1].IsContinuation() && Free(prev - 1))
            --prev;
        const int id = prev > 0 ? m_owner[prev - 1] : -1;
        if (id < 0 || values[static_cast<std::size_t>(id)].LineBreak || prev != c) {
            m_result.Complete = false;
            continue;
        }
        auto &broken = values[static_cast<std::size_t>(id)];
        broken.LineBreak = true;
        // True when the continuation starts exactly where the value's last token ends, with no
        // blank before it.
        broken.BreakTouches = m_toks[c].Begin == m_toks[m_ranges[static_cast<std::size_t>(id)].Last].End;
        m_owner[c] = id;
    }
    // The blanks before each value as the script had them, back to the token
    // before it (for the first token, back to the command word).
    for (std::size_t id = 0; id < m_ranges.size(); ++id) {
        const std::size_t first = m_ranges[id].First;
        const std::size_t begin = m_toks[first].Begin;
        if (begin > m_line.size()) continue;
        const std::size_t floor = first > 0 ? m_toks[first - 1].End : 0;
        std::size_t from = begin;
        while (from > floor && IsBlank(m_line[from - 1]))
            --from;
        const std::string_view before = m_line.substr(from, begin - from);
        // A single blank is what writing back puts there, so only other spacing is stored. Two
        // blanks or a tab are kept in Before; one blank leaves Before empty.
        if (!before.empty() && before != " ") values[id].Before.assign(before);
    }
    // Any token still without an owner, continuations included, makes the match incomplete.
    for (std::size_t s = 0; s < Count(); ++s)
        if (Free(s)) m_result.Complete = false;

    // Two values whose tokens touch (no blank between them in the script) would
    // be written with a blank between them, which splits one argument in two.
    std::size_t prev = Count();
    // Continuations are skipped, so prev is always the previous ordinary token.
    for (std::size_t s = 0; s < Count(); ++s) {
        if (m_toks[s].IsContinuation()) continue;
        if (m_keepApart && prev < Count() && m_owner[prev] != m_owner[s] &&
            !BlankBetween(m_line, m_toks[prev], m_toks[s]))
            m_result.Complete = false;
        prev = s;
    }
    // A single value cannot be reordered. The checks below still run for it when it carries a line
    // break.
    if (values.size() < 2 && (values.empty() || !values[0].LineBreak)) return;
    std::vector<std::size_t> &order = m_buffers->Order;
    order.resize(values.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Each parameter has at most one value, so the keys are distinct and order lists the values in
    // catalogue order.
    std::sort(order.begin(), order.end(),
              [&](std::size_t a, std::size_t b) { return m_valueParam[a] < m_valueParam[b]; });
    // Moved is set when catalogue order puts a value before one that starts earlier in the line.
    // Example: values at tokens 0 and 2 for parameters 3 and 1 give order [1, 0], so Moved.
    for (std::size_t i = 0; i + 1 < order.size(); ++i)
        if (m_ranges[order[i]].First > m_ranges[order[i + 1]].First) m_result.Moved = true;
    // A continuation written after a value that moved would end the line early.
    bool hasBreak = false;
    for (const auto &v : values)
        hasBreak = hasBreak || v.LineBreak;
    // Any break makes the match incomplete when the values moved or the break sits on the value
    // written last. A lone value with a break is therefore always incomplete.
    if (hasBreak && (m_result.Moved || values[order.back()].LineBreak)) m_result.Complete = false;
}

} // namespace

// A null command gives an empty match. Commands not marked ordered are matched unordered as they
// stand.
TQVXMatch MatchCommand(const TQVXTokenList &tokens, const TQVXCommand *command, std::string_view line, bool keepApart) {
    if (!command) return {};
    if (!command->Ordered) return Matcher(tokens, command, line, keepApart).Unordered();
    // The last parameter receives the rest of the line.
    const auto m = static_cast<std::size_t>(command->ParamCount());
    if (m == 0 || tokens.size() <= m) return Matcher(tokens, command, line, keepApart).Ordered();
    TQVXScratch<TQVXTokenList> buffer;
    TQVXTokenList &merged = *buffer;
    // Extra tokens are folded into the last parameter's token. Example: with two parameters,
    // tokens "a", "b" and "c" become "a" and "b c". The second token is stretched to the end of
    // "c" and its text is re-read from the line, blanks kept.
    merged.assign(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(m));
    merged.back().End = tokens.back().End;
    merged.back().Text = line.substr(merged.back().Begin, merged.back().End - merged.back().Begin);
    return Matcher(merged, command, line, keepApart).Ordered();
}

// Joins the texts with one blank each and records each text's offsets as a token before matching
// that line. Complete and Moved are dropped; only the operator comes back, or null for a null
// command.
std::unique_ptr<TQVXOperator> MatchCommand(const std::vector<std::string> &texts, const TQVXCommand *command) {
    if (!command) return nullptr;
    std::string line;
    TQVXTokenList tokens;
    for (const auto &t : texts) {
        if (!line.empty()) line += ' ';
        const auto begin = static_cast<std::uint32_t>(line.size());
        line += t;
        tokens.push_back({t, begin, static_cast<std::uint32_t>(line.size())});
    }
    return MatchCommand(tokens, command, line).Operator;
}
