#include "model/parser.h"

#include "model/halves.h"
#include "model/scratch.h"
#include "model/textutils.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <deque>
#include <future>
#include <system_error>
#include <thread>
#include <unordered_map>

namespace {

// Real scripts nest a few levels; this bound keeps hostile input from
// exhausting the stack while parsing or writing back.
constexpr int kMaxNesting = 64;
// Every level of a nested line tokenizes and keeps the rest of the line, so
// memory grows with depth times length: long lines nest less deeply, so that
// depth times the line's non-blank characters stays near this many. The
// non-blank characters are what writing back keeps, so a line written back
// nests exactly as deeply when it is read again.
constexpr std::size_t kNestingCharacters = std::size_t{1} << 18;
constexpr int kAlwaysNesting = 2;
constexpr std::size_t kMaxLineOperators = 256;

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

// The tokenizer drops a caret that ends a text, so such a text cannot be
// rebuilt from its tokens.
bool EndsWithCaret(std::string_view s) { return !s.empty() && s.back() == '^'; }

// A continuation followed by an empty line: cmd takes that line end literally
// and joins the next line too, but a value carries one continuation only, so
// such a line can only be kept as it stands.
bool HoldsEmptyLine(std::string_view s) { return s.find("\r\n\r\n") != std::string_view::npos; }

// Words that cannot start an IF condition: cmd rejects them there, and the
// generator writes them in shapes of their own (a label's colon touches its
// name, a loop's values come out in catalogue order).
bool IsConditionTest(const TQVXCommand &test) {
    return test.Name != ":" && !SameTextAscii(test.Name, "for") && !SameTextAscii(test.Name, "if");
}

// An odd run of carets at the end continues the line; an even run is literal.
bool EndsWithContinuation(std::string_view s) {
    std::size_t run = 0;
    while (run < s.size() && s[s.size() - 1 - run] == '^')
        ++run;
    return run % 2 == 1;
}

// Tokens with nothing between them (/c:"text", "a"b) are one argument to cmd,
// so a command's arguments are matched as such.
void JoinTouchingTokens(TQVXTokenList &tokens, std::string_view line) {
    std::size_t out = 0;
    for (std::size_t k = 0; k < tokens.size(); ++k) {
        if (out > 0 && tokens[k].Begin == tokens[out - 1].End && !tokens[k].IsContinuation() &&
            !tokens[out - 1].IsContinuation()) {
            TQVXToken &last = tokens[out - 1];
            last.End = tokens[k].End;
            last.Text = line.substr(last.Begin, last.End - last.Begin);
            continue;
        }
        tokens[out++] = tokens[k];
    }
    tokens.resize(out);
}

// Values are written in catalogue order. When that moves them, the line is
// read again as it will be written: unless every parameter gets the same text,
// the next reading would write it differently again (patterns that accept
// several of the tokens), so the caller keeps the line as it stands.
bool ReadsTheSameWhenWritten(const TQVXOperator &op, std::string_view word, bool joinTouching) {
    const TQVXCommand *command = op.Command;
    std::string written;
    for (int i = 0; i < command->ParamCount(); ++i) {
        if (const auto *v = op.ValueByIndex(i)) {
            if (!written.empty()) written += ' ';
            written += v->Text;
        }
    }
    TQVXTokenList tokens;
    Tokenize(written, word, tokens);
    if (joinTouching) JoinTouchingTokens(tokens, written);
    const TQVXMatch again = MatchCommand(tokens, command, written);
    if (!again.Complete || again.Operator->Values.size() != op.Values.size()) return false;
    for (const auto &v : again.Operator->Values) {
        const auto *mine = op.ValueOf(v.Param);
        if (!mine || mine->Text != v.Text) return false;
    }
    return true;
}

// An operator without command: the text written for it, and one value without
// parameter (the arguments of an unknown command, or the whole text).
std::unique_ptr<TQVXOperator> UnknownOperator(std::string_view text, std::string_view value) {
    auto op = std::make_unique<TQVXOperator>();
    op->Text.assign(text);
    op->Values.emplace_back().Text.assign(value);
    return op;
}

// Some text of the line kept as it is, such as a condition that names no known test.
std::unique_ptr<TQVXOperator> TextOperator(std::string_view text) { return UnknownOperator(text, text); }

// Adds a value holding one token's text.
void AddTokenValue(TQVXOperator &op, const TQVXParam *param, const TQVXToken &token) {
    TQVXOperatorParameterValue &v = op.Values.emplace_back();
    v.Param = param;
    v.Text.assign(token.Text);
}

// The first word of a line as the compound test sees it.
std::string_view FirstWord(std::string_view line) {
    const auto sep = FindBlank(line);
    if (sep == std::string_view::npos || sep == 0) return {};
    std::string_view word = line.substr(0, sep);
    if (!word.empty() && word[0] == '@') word.remove_prefix(1);
    return word;
}

// How deep the line being parsed on this thread is nested in compound lines,
// the top line it belongs to, and how deep that line may nest (worked out
// once it matters). Per thread, since the halves of a large script are parsed
// side by side.
thread_local int t_depth = 0;
thread_local std::string_view t_topLine;
thread_local int t_depthLimit = -1;

int NestingLimit(std::string_view line) {
    std::size_t characters = 0;
    for (char c : line)
        characters += !(IsBlank(c) || c == '\r' || c == '\n');
    const std::size_t limit = kNestingCharacters / std::max<std::size_t>(characters, 1);
    return static_cast<int>(std::clamp<std::size_t>(limit, kAlwaysNesting, kMaxNesting));
}

// Marks an operator read from a block in parentheses and gives its values as the
// user sees them: without the carets that kept their parentheses inside the block.
void MarkBlock(TQVXOperator &op) {
    op.Block = true;
    const auto unescape = [](auto &self, TQVXOperator &o) -> void {
        for (auto &v : o.Values) {
            // Only parentheses are written differently inside a block.
            if (v.Text.find_first_of("()") == std::string::npos) continue;
            // The value as it stood, kept when escaping it inside the block would
            // write it otherwise (a bare parenthesis, a caret the script did not need).
            const std::string read = v.ScriptText();
            v.Text.assign(UnescapeParentheses(v.Text));
            v.Source.clear();
            if (EscapeBlockValue(v.Text, v.Param && v.Param->Name == "set") != read) {
                v.Source.assign(read);
                v.InBlock = true;
            }
        }
        // A block inside this one took its own values when it was read.
        for (auto &sub : o.SubOperators)
            if (sub && !sub->Block) self(self, *sub);
    };
    unescape(unescape, op);
}

} // namespace

// True when the line has operators and every one of them stands inside
// parentheses, where they belong to the blocks of its IF or FOR.
bool OperatorsOnlyInParentheses(std::string_view line) {
    TQVXScratch<std::vector<TQVXLineOperator>> buffer;
    FindLineOperators(line, *buffer);
    const std::vector<TQVXLineOperator> &hits = *buffer;
    if (hits.empty()) return false;
    std::size_t next = 0;
    int depth = 0;
    bool inQuotes = false;
    for (std::size_t i = 0; i < line.size() && next < hits.size(); ++i) {
        if (i == hits[next].Begin) {
            if (depth == 0) return false;
            ++next;
        }
        const char c = line[i];
        if (c == '"')
            inQuotes = !inQuotes;
        else if (inQuotes)
            continue;
        else if (c == '^')
            ++i;
        else if (c == '(')
            ++depth;
        else if (c == ')' && depth > 0)
            --depth;
    }
    return next == hits.size();
}

void FindLineOperators(std::string_view t, std::vector<TQVXLineOperator> &hits) {
    hits.clear();
    bool inQuotes = false;
    const std::size_t n = t.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = t[i];
        if (c == '"') {
            inQuotes = !inQuotes;
            continue;
        }
        if (inQuotes) continue;
        if (c == '^') {
            ++i; // the next character is taken literally
            continue;
        }
        TQVXLineOperator hit;
        hit.Begin = i;
        if (c == '>' || c == '<') {
            if (i > 0 && IsDigit(t[i - 1]) && (i == 1 || IsBlank(t[i - 2]))) {
                hit.Handle = t.substr(i - 1, 1);
                hit.Begin = i - 1;
            }
            hit.Symbol = c == '<' ? "<" : (i + 1 < n && t[i + 1] == '>') ? ">>" : ">";
            hit.End = i + hit.Symbol.size();
            i = hit.End - 1;
            // The & of a handle duplication (2>&1) belongs to the target.
            if (hit.End + 1 < n && t[hit.End] == '&' && IsDigit(t[hit.End + 1])) i = hit.End + 1;
        } else if (c == '|' || c == '&') {
            const bool doubled = i + 1 < n && t[i + 1] == c;
            hit.Symbol = c == '|' ? (doubled ? "||" : "|") : (doubled ? "&&" : "&");
            hit.End = i + hit.Symbol.size();
            i = hit.End - 1;
        } else {
            continue;
        }
        hits.push_back(hit);
    }
}

bool IsCompoundLine(std::string_view line) {
    if (!line.empty() && line[0] == ':') return false; // labels and :: comments
    const std::string_view word = FirstWord(line);
    if (SameTextAscii(word, "rem") || word == ":" || word == "::") return false;
    const auto quote = word.find('"');
    if (quote != std::string_view::npos) {
        const auto caret = word.find('^');
        if (caret == std::string_view::npos || quote != caret + 1) return false;
    }
    // Only whether an operator exists matters here, so stop at the first one.
    return FindUnquoted(line, 0, [line](std::size_t i) {
               const char c = line[i];
               return c == '>' || c == '<' || c == '|' || c == '&';
           }) != std::string_view::npos;
}

void TBATParser::ParseText(std::string_view text) { ParseText(std::make_shared<const std::string>(text)); }

void TBATParser::ParseText(std::shared_ptr<const std::string> file) {
    const std::string_view text = file ? std::string_view(*file) : std::string_view();
    // Reused between calls: a fresh large buffer per parse makes the allocator
    // sweep all the small blocks the old operators just freed.
    thread_local std::vector<std::string_view> lines;
    lines.clear();
    // cmd ends a line at LF (a CR before it belongs to the line end); a CR
    // anywhere else is part of the line.
    std::size_t start = 0, crlf = 0, lf = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        const bool withCr = i > start && text[i - 1] == '\r';
        ++(withCr ? crlf : lf);
        lines.push_back(text.substr(start, i - start - (withCr ? 1 : 0)));
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    if (crlf + lf > 0) LineEnd = lf > crlf ? "\n" : "\r\n";

    // Logical lines first, so that they can be parsed in any order; the few
    // joined ones live in a deque, which never moves its strings.
    thread_local std::vector<std::string_view> logicalBuffer;
    // A plain reference: inside the second thread the name of a thread_local
    // would mean that thread's own, empty buffer.
    std::vector<std::string_view> &logical = logicalBuffer;
    logical.clear();
    // Where each logical line starts in the text; it runs to where the next starts.
    thread_local std::vector<std::size_t> startsBuffer;
    std::vector<std::size_t> &starts = startsBuffer;
    starts.clear();
    std::deque<std::string> joinedLines;
    for (std::size_t i = 0; i < lines.size();) {
        starts.push_back(static_cast<std::size_t>(lines[i].data() - text.data()));
        std::string_view line = lines[i++];
        if (EndsWithContinuation(line) && i < lines.size()) {
            // As cmd does: the line after a caret joins; when it is empty its line
            // end is taken literally and the line after it joins as well.
            std::string &joined = joinedLines.emplace_back(line);
            while (i < lines.size()) {
                std::string_view next = lines[i++];
                joined += "\r\n";
                joined += next;
                if (next.empty() && i < lines.size()) {
                    next = lines[i++];
                    joined += "\r\n";
                    joined += next;
                }
                if (!EndsWithContinuation(next)) break;
            }
            line = joined;
        }
        logical.push_back(line);
    }
    starts.push_back(text.size());
    FitScratch(lines);
    FitScratch(logical);
    // Spans count in 32 bits; a text beyond that is generated instead.
    const bool keep = file && text.size() <= UINT32_MAX;

    const TQVXBlockRecycling recycling;
    std::vector<std::unique_ptr<TQVXOperator>> old = Operators.Release();
    std::vector<std::unique_ptr<TQVXOperator>> parsed(logical.size());
    // Each half frees its share of the old operators and parses its lines.
    InHalves(std::max(old.size(), logical.size()), ParallelThreshold, [&](std::size_t begin, std::size_t end) {
        const std::size_t oldEnd = std::min(end, old.size());
        for (std::size_t k = begin; k < oldEnd; ++k) {
            if (k + kPrefetchAhead < oldEnd) PrefetchOperator(old[k + kPrefetchAhead].get());
            old[k].reset();
        }
        // The new operators share an arena per half; it lives as long as any of them.
        const TQVXArenaRef arena(new TQVXArena);
        const TQVXArenaScope scope(arena.get());
        for (std::size_t k = begin; k < std::min(end, logical.size()); ++k) {
            parsed[k] = ParseLine(logical[k]);
            if (keep)
                parsed[k]->Kept = {file, static_cast<std::uint32_t>(starts[k]),
                                   static_cast<std::uint32_t>(starts[k + 1] - starts[k])};
        }
    });
    FitScratch(starts);
    Operators.Adopt(std::move(parsed));
    GiveBackFreedMemory();
}

std::unique_ptr<TQVXOperator> TBATParser::ParseLine(std::string_view line) const {
    if (t_depth == 0) {
        t_topLine = line;
        t_depthLimit = -1;
    }
    // The indent: spaces, then tabs.
    std::size_t p = 0;
    while (p < line.size() && line[p] == ' ')
        ++p;
    while (p < line.size() && line[p] == '\t')
        ++p;
    const std::string_view indent = line.substr(0, p);

    std::string_view rest = line.substr(p);
    const std::string_view body = TrimRight(rest);
    const std::string_view trailing = rest.substr(body.size());
    rest = body;

    std::unique_ptr<TQVXOperator> op;
    if (rest.empty()) {
        op = std::make_unique<TQVXOperator>();
        op->IsEmptyLine = true;
        op->Indent.assign(indent);
        op->Trailing.assign(trailing);
        return op;
    }

    const auto sep = FindBlank(rest);
    std::string_view word = (sep == std::string_view::npos || sep == 0) ? rest : rest.substr(0, sep);
    bool noEcho = false;
    // A doubled '@' cannot be written back from the flag alone; such a line stays as it is.
    if (!word.empty() && word[0] == '@' && !(word.size() > 1 && word[1] == '@')) {
        noEcho = true;
        word.remove_prefix(1);
        rest.remove_prefix(1);
    }

    // The blanks after the command word, less the one separating blank, which is
    // written back as the last one so that a tab among them keeps its place.
    std::string_view gap;
    if (rest.size() > word.size() + 2) {
        std::size_t end = word.size();
        while (end + 1 < rest.size() && IsBlank(rest[end]))
            ++end;
        if (end > word.size()) gap = rest.substr(word.size(), end - word.size() - 1);
    }

    // A lone '@' leaves nothing to analyse (and no first character to look at).
    if (!rest.empty() && !(rest.size() > 1 && rest[0] == '@' && rest[1] == '@')) {
        const bool ownsBlocks =
            (SameTextAscii(word, "if") && Find("if")) || (SameTextAscii(word, "for") && Find("for"));
        if (IsCompoundLine(rest) && !(ownsBlocks && OperatorsOnlyInParentheses(rest))) {
            op = BuildCompound(rest);
            if (!op && rest[0] == ':') op = ParseLabel(rest);
        } else if (SameTextAscii(word, "if") && Find("if")) {
            op = BuildIf(rest, word);
        } else if (SameTextAscii(word, "for") && Find("for")) {
            op = BuildFor(rest, word);
        } else if (const TQVXCommand *cmd = Find(word); cmd && cmd->Name != ":" && !IsComparison(word)) {
            // A comparison word is written between its operands, so as a command word it stays text.
            op = ParseCommand(rest, word, cmd);
        } else if (rest[0] == ':') {
            op = ParseLabel(rest);
        }
    }
    bool label = op && op->Command && op->Command->Name == ":"; // labels keep their own gap
    if (op) {
        for (auto &v : op->Values)
            v.TakeScriptText();
        // A label is written as the colon, its blanks and its first value; a
        // command set whose label command takes other parameters cannot give
        // the line back that way.
        if (label) {
            std::string written;
            if (op->ValueByIndex(0)) op->AppendText(written); // without it writing fails
            if (written != rest) {
                op.reset();
                label = false;
            } else {
                op->Text.assign(rest.substr(1));
            }
        }
    }
    if (!op) {
        op = UnknownOperator(rest, rest.substr(std::min(word.size() + 1, rest.size())));
        for (auto &v : op->Values)
            v.TakeScriptText();
    }
    op->NoEcho = noEcho;
    op->Indent.assign(indent);
    // A command written value by value has the blanks after its word with its
    // first value, so that they move with it when the values are reordered.
    const bool valueByValue = op->Command && op->SubOperators.empty() && !op->Values.empty() &&
                              !IsComparison(op->Command->Name) && op->Command->Name != ":";
    if (!label && !valueByValue) op->Gap.assign(gap);
    op->Trailing.assign(trailing);
    return op;
}

std::unique_ptr<TQVXOperator> TBATParser::ParseCommand(std::string_view line, std::string_view word,
                                                       const TQVXCommand *command) const {
    const std::size_t argStart = std::min(word.size() + 1, line.size());
    std::string_view args = line.substr(argStart);
    if (EndsWithCaret(args)) return nullptr;
    const bool comment = SameTextAscii(word, "rem");
    if (!comment && HoldsEmptyLine(args)) return nullptr;
    // Matching does not parse further lines, so one token buffer serves every call.
    thread_local TQVXTokenList tokens;
    tokens.clear();
    if (comment) {
        // The whole comment is one value; the blanks before it are the gap.
        std::size_t lead = 0;
        while (lead < args.size() && IsBlank(args[lead]))
            ++lead;
        if (lead < args.size())
            tokens.push_back({args.substr(lead), static_cast<std::uint32_t>(argStart + lead),
                              static_cast<std::uint32_t>(line.size())});
    } else {
        Tokenize(args, word, tokens, static_cast<std::uint32_t>(argStart));
        JoinTouchingTokens(tokens, line);
    }
    TQVXMatch match = MatchCommand(tokens, command, line);
    TrimScratch(tokens);
    if (!match.Complete || (match.Moved && !ReadsTheSameWhenWritten(*match.Operator, word, true))) return nullptr;
    match.Operator->Text.assign(args);
    match.Operator->Word.assign(word);
    return std::move(match.Operator);
}

std::unique_ptr<TQVXOperator> TBATParser::ParseLabel(std::string_view line) const {
    const TQVXCommand *label = Find(":");
    if (!label || EndsWithCaret(line) || HoldsEmptyLine(line)) return nullptr;
    std::size_t lead = 1;
    while (lead < line.size() && IsBlank(line[lead]))
        ++lead;
    TQVXScratch<TQVXTokenList> tokens;
    Tokenize(line.substr(lead), ":", *tokens, static_cast<std::uint32_t>(lead));
    // A colon without a name is a label all the same (one no goto can reach), as
    // an editor writes a label whose name was left empty.
    if (tokens->empty() && label->Params.size() > 0 && label->Params[0]) {
        auto op = std::make_unique<TQVXOperator>();
        op->Command = label;
        op->Values.emplace_back().Param = label->Params[0].get();
        op->Text.assign(line.substr(1));
        op->Word = ":";
        op->Gap.assign(line.substr(1, lead - 1));
        return op;
    }
    TQVXMatch match = MatchCommand(*tokens, label, line);
    if (!match.Complete) return nullptr;
    auto &op = match.Operator;
    op->Text.assign(line.substr(1));
    op->Word = ":";
    op->Gap.assign(line.substr(1, lead - 1));
    return std::move(op);
}

std::unique_ptr<TQVXOperator> TBATParser::ParsePart(std::string_view line, std::size_t begin, std::size_t end) const {
    // Parts nested deeper than their line may go are kept as text.
    const std::string_view part = line.substr(begin, end - begin);
    if (t_depth >= kAlwaysNesting) {
        if (t_depthLimit < 0) t_depthLimit = NestingLimit(t_topLine);
        if (t_depth >= t_depthLimit) return TextOperator(part);
    }
    struct Deeper {
        Deeper() { ++t_depth; }
        ~Deeper() { --t_depth; }
    } deeper;
    return ParseLine(part);
}

std::unique_ptr<TQVXOperator> TBATParser::ParseBlockOrPart(std::string_view line, std::size_t begin,
                                                           std::size_t end) const {
    if (begin + 1 < end && line[begin] == '(' && ClosingParenthesis(line.substr(0, end), begin) == end - 1) {
        auto op = ParsePart(line, begin + 1, end - 1);
        if (op && !op->IsEmptyLine) {
            MarkBlock(*op);
            return op;
        }
    }
    return ParsePart(line, begin, end);
}

std::unique_ptr<TQVXOperator> TBATParser::BuildCompound(std::string_view line) const {
    TQVXScratch<std::vector<TQVXLineOperator>> buffer;
    const std::vector<TQVXLineOperator> &hits = *buffer;
    FindLineOperators(line, *buffer);
    // A leading block in parentheses is one command; the operators inside are its own.
    if (!line.empty() && line[0] == '(') {
        const std::size_t close = ClosingParenthesis(line, 0);
        if (close != std::string_view::npos)
            std::erase_if(*buffer, [close](const TQVXLineOperator &h) { return h.Begin < close; });
    }
    if (hits.empty() || hits.size() > kMaxLineOperators) return nullptr;
    // Split where cmd binds least: '&', then '&&' and '||', then '|'; a command
    // with several redirections is split at its last one.
    const TQVXLineOperator *split = nullptr;
    for (const auto &group : {std::initializer_list<const char *>{"&"}, {"&&", "||"}, {"|"}}) {
        for (const auto &h : hits) {
            for (const char *s : group)
                if (h.Symbol == s) split = &h;
            if (split) break;
        }
        if (split) break;
    }
    if (!split) split = &hits.back();

    const std::string_view left = TrimRight(line.substr(0, split->Begin));
    if (left.empty()) return nullptr;
    std::size_t after = split->End;
    while (after < line.size() && IsBlank(line[after]))
        ++after;
    if (after >= line.size()) return nullptr;

    const TQVXCommand *command = Find(split->Symbol);
    if (!command) return nullptr;
    std::unique_ptr<TQVXOperator> op;
    if (split->IsRedirection()) {
        // The target is the one word after the symbol; anything after it would
        // belong to the command and cannot be written back in this shape.
        std::size_t end = after;
        bool inQuotes = false;
        for (; end < line.size(); ++end) {
            if (line[end] == '"')
                inQuotes = !inQuotes;
            else if (line[end] == '^' && !inQuotes)
                ++end;
            else if (IsBlank(line[end]) && !inQuotes)
                break;
        }
        end = std::min(end, line.size());
        if (!TrimRight(line.substr(end)).empty()) return nullptr;
        const std::string_view target = line.substr(after, end - after);
        if (EndsWithCaret(target)) return nullptr;
        TQVXScratch<TQVXTokenList> tokens;
        tokens->push_back({target, static_cast<std::uint32_t>(after), static_cast<std::uint32_t>(end)});
        TQVXMatch match = MatchCommand(*tokens, command, line);
        if (!match.Complete || match.Operator->Values.empty()) return nullptr;
        op = std::move(match.Operator);
        op->Handle.assign(split->Handle);
        op->SubOperators.reserve(1);
        op->SubOperators.push_back(ParseBlockOrPart(line, 0, left.size()));
    } else {
        op = std::make_unique<TQVXOperator>();
        op->Command = command;
        // Room for the parts before they are parsed keeps it next to the operator in memory.
        op->SubOperators.reserve(2);
        op->SubOperators.push_back(ParseBlockOrPart(line, 0, left.size()));
        op->SubOperators.push_back(ParsePart(line, after, line.size()));
    }
    op->Word.assign(split->Symbol);
    op->SymbolBefore.assign(line.substr(left.size(), split->Begin - left.size()));
    op->SymbolAfter.assign(line.substr(split->End, after - split->End));
    op->Text.assign(line);
    return op;
}

std::unique_ptr<TQVXOperator> TBATParser::BuildIf(std::string_view line, std::string_view word) const {
    const TQVXCommand *ifCmd = Find("if");
    const std::size_t argStart = std::min(word.size() + 1, line.size());
    const std::string_view args = line.substr(argStart);
    if (EndsWithCaret(args)) return nullptr;
    TQVXScratch<TQVXTokenList> buffer;
    TQVXTokenList &toks = *buffer;
    Tokenize(args, "if", toks, static_cast<std::uint32_t>(argStart));
    for (const auto &t : toks)
        if (t.IsContinuation()) return nullptr;

    auto op = std::make_unique<TQVXOperator>();
    op->Command = ifCmd;
    op->SubOperators.reserve(2);
    op->Word.assign(word);
    op->Text.assign(args);
    if (toks.empty()) {
        op->SubOperators.resize(2);
        return op;
    }
    if (toks.size() < 2) return nullptr;

    // Leading /i and not, once each and in either order.
    std::size_t first = 0;
    for (bool again = true; again && first < toks.size();) {
        again = false;
        for (const char *name : {"/i", "[not]"}) {
            const std::string_view keyword = name[0] == '[' ? "not" : name;
            const TQVXParam *param = ifCmd->FindParam(name);
            if (first < toks.size() && param && !op->ValueOf(param) && SameTextAscii(toks[first].Text, keyword)) {
                AddTokenValue(*op, param, toks[first++]);
                again = true;
            }
        }
    }
    std::size_t last = toks.size(); // one past the last token of condition and command
    // The parts that nest are parsed once the tokens are given up, so that a
    // long line does not hold the tokens of every level at once.
    struct Range {
        std::size_t Begin = 0, End = 0;
    } elseRange;
    bool hasElse = false;
    // cmd takes else as a keyword only after a command in parentheses; elsewhere
    // it is an argument of the command before it (echo prints it).
    for (std::size_t e = first + 1; e + 1 < toks.size(); ++e) {
        if (!SameTextAscii(toks[e].Text, "else") || toks[e - 1].Text.back() != ')') continue;
        if (!BlankBetween(line, toks[e - 1], toks[e]) || !BlankBetween(line, toks[e], toks[e + 1])) return nullptr;
        const TQVXParam *p = ifCmd->FindParam("else");
        if (!p) return nullptr;
        AddTokenValue(*op, p, toks[e]);
        elseRange = {toks[e + 1].Begin, toks.back().End};
        hasElse = true;
        op->SymbolBefore.assign(line.substr(toks[e - 1].End, toks[e].Begin - toks[e - 1].End));
        op->SymbolAfter.assign(line.substr(toks[e].End, toks[e + 1].Begin - toks[e].End));
        last = e;
        break;
    }
    if (first >= last) return nullptr;
    if (first > 0 && !BlankBetween(line, toks[first - 1], toks[first])) return nullptr;

    std::size_t w = last;
    for (std::size_t k = first; k < last && w == last; ++k)
        if (Find(toks[k].Text)) w = k;

    std::unique_ptr<TQVXOperator> condition;
    std::size_t commandStart = last;
    const auto textOf = [&](std::size_t a, std::size_t b) { // tokens a..b-1
        return line.substr(toks[a].Begin, toks[b - 1].End - toks[a].Begin);
    };
    if (w == last) {
        condition = TextOperator(textOf(first, last));
    } else if (w == first || (w == first + 1 && IsComparison(toks[w].Text))) {
        const TQVXCommand *test = Find(toks[w].Text);
        TQVXScratch<TQVXTokenList> operandBuffer;
        TQVXTokenList &operands = *operandBuffer;
        std::size_t condEnd;
        if (w == first) {
            if (IsComparison(toks[w].Text) || !IsConditionTest(*test)) return nullptr;
            condEnd = std::min(last, w + 1 + static_cast<std::size_t>(test->ParamCount()));
            operands.assign(toks.begin() + static_cast<std::ptrdiff_t>(w + 1),
                            toks.begin() + static_cast<std::ptrdiff_t>(condEnd));
        } else {
            condEnd = std::min(last, w + 2);
            operands.push_back(toks[first]);
            if (w + 1 < last) operands.push_back(toks[w + 1]);
        }
        // A comparison writes its own operator between the operands.
        TQVXMatch match = MatchCommand(operands, test, line, w == first);
        // A comparison is written as its left operand, the word and its right
        // operand; anything else it matched (an operand stretched over the word,
        // a value of another parameter) could not be written back.
        if (match.Complete && w != first) {
            const auto *left = match.Operator->ValueByIndex(0);
            const auto *right = match.Operator->ValueByIndex(1);
            match.Complete = match.Operator->Values.size() == operands.size() && left &&
                             left->Text == operands[0].Text &&
                             (operands.size() < 2 || (right && right->Text == operands[1].Text));
        }
        if (match.Moved && !ReadsTheSameWhenWritten(*match.Operator, "if", false)) match.Complete = false;
        if (match.Complete) {
            condition = std::move(match.Operator);
            condition->Word.assign(toks[w].Text);
            condition->Text.assign(textOf(first, condEnd));
        } else {
            condition = TextOperator(textOf(first, condEnd));
        }
        commandStart = condEnd;
    } else {
        condition = TextOperator(textOf(first, w));
        commandStart = w;
    }
    // Condition and command must be apart in the script: they are written with blanks between.
    if (commandStart < last && !BlankBetween(line, toks[commandStart - 1], toks[commandStart])) return nullptr;

    for (auto &v : condition->Values)
        v.TakeScriptText();
    op->SubOperators.push_back(std::move(condition));
    const Range commandRange = commandStart < last ? Range{toks[commandStart].Begin, toks[last - 1].End} : Range{};
    const bool hasCommand = commandStart < last;
    toks.clear();
    TrimScratch(toks);
    op->SubOperators.push_back(hasCommand ? ParseBlockOrPart(line, commandRange.Begin, commandRange.End) : nullptr);
    if (hasElse) op->SubOperators.push_back(ParseBlockOrPart(line, elseRange.Begin, elseRange.End));
    return op;
}

std::unique_ptr<TQVXOperator> TBATParser::BuildFor(std::string_view line, std::string_view word) const {
    const TQVXCommand *forCmd = Find("for");
    const std::size_t argStart = std::min(word.size() + 1, line.size());
    const std::string_view args = line.substr(argStart);
    if (EndsWithCaret(args)) return nullptr;
    TQVXScratch<TQVXTokenList> buffer;
    TQVXTokenList &toks = *buffer;
    Tokenize(args, "for", toks, static_cast<std::uint32_t>(argStart));
    if (toks.size() <= 4) return nullptr;
    std::size_t in = 0, d = 0;
    for (std::size_t k = 1; k < toks.size() && !in; ++k)
        if (SameTextAscii(toks[k].Text, "in")) in = k;
    for (std::size_t k = 0; k < toks.size() && !d; ++k)
        if (SameTextAscii(toks[k].Text, "do")) d = k;
    if (!in || d <= in + 1) return nullptr;

    // The pieces in script order: switches, options or root, variable, in, set, do.
    TQVXScratch<TQVXTokenList> pieceBuffer;
    TQVXTokenList &pieces = *pieceBuffer;
    pieces.assign(toks.begin(), toks.begin() + static_cast<std::ptrdiff_t>(in + 1));
    TQVXToken set{{}, toks[in + 1].Begin, toks[d - 1].End};
    set.Text = line.substr(set.Begin, set.End - set.Begin);
    pieces.push_back(set);
    pieces.push_back(toks[d]);
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].IsContinuation()) return nullptr;
        if (k > 0 && !BlankBetween(line, pieces[k - 1], pieces[k])) return nullptr;
    }
    if (d + 1 < toks.size() && !BlankBetween(line, toks[d], toks[d + 1])) return nullptr;

    std::unique_ptr<TQVXOperator> op;
    if (forCmd->ParamCount() >= 10) {
        // The standard layout: /d /r /l /f, options, root, variable, in, set, do.
        // Assigning by position avoids mistaking %%f for an option, which any
        // pattern would accept.
        op = std::make_unique<TQVXOperator>();
        op->Command = forCmd;
        op->Values.reserve(in + 3);
        int lastIndex = -1;
        const auto add = [&](int index, const TQVXToken &t) {
            if (index <= lastIndex) return false;
            AddTokenValue(*op, forCmd->GetParam(index), t);
            lastIndex = index;
            return true;
        };
        bool fSwitch = false, rSwitch = false;
        const std::size_t variable = in - 1;
        for (std::size_t k = 0; k < variable; ++k) {
            const TQVXParam *sw = forCmd->FindParam(toks[k].Text);
            const int index = forCmd->IndexOfParam(sw);
            if (sw && index >= 0 && index <= 3) {
                fSwitch = fSwitch || index == 3;
                rSwitch = rSwitch || index == 1;
                if (!add(index, toks[k])) return nullptr;
            } else if (!((fSwitch && add(4, toks[k])) || (rSwitch && add(5, toks[k])))) {
                return nullptr;
            }
        }
        if (!add(6, toks[variable]) || !add(7, toks[in]) || !add(8, set) || !add(9, toks[d])) return nullptr;
    } else {
        TQVXMatch match = MatchCommand(pieces, forCmd, line);
        if (!match.Complete) return nullptr;
        op = std::move(match.Operator);
        int previous = -1;
        for (const auto &v : op->Values) { // written in catalogue order, so it must be the script's
            const int index = forCmd->IndexOfParam(v.Param);
            if (index < previous) return nullptr;
            previous = index;
        }
    }
    op->Word.assign(word);
    op->Text.assign(args);
    op->SubOperators.reserve(1);
    const std::size_t commandBegin = d + 1 < toks.size() ? toks[d + 1].Begin : line.size();
    // The command nests; the tokens of this level are given up first.
    toks.clear();
    TrimScratch(toks);
    pieces.clear();
    TrimScratch(pieces);
    op->SubOperators.push_back(commandBegin < line.size() ? ParseBlockOrPart(line, commandBegin, line.size())
                                                          : nullptr);
    return op;
}

std::string TBATParser::GetScriptText(TQVXTextForm form) const {
    std::string out, second;
    const auto count = static_cast<std::size_t>(Operators.Count());
    const bool asRead = form == TQVXTextForm::AsRead;
    const std::string_view lineEnd = asRead ? std::string_view(LineEnd) : std::string_view("\r\n");
    const auto write = [&](std::string &text, std::size_t begin, std::size_t end) {
        text.reserve((begin == 0 ? count : end - begin) * 40);
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kPrefetchAhead < end) PrefetchOperator(Operators.Get(static_cast<int>(i + kPrefetchAhead)), 128);
            TQVXOperator *op = Operators.Get(static_cast<int>(i));
            if (asRead && op->Kept) {
                const std::string_view kept = op->Kept.View();
                text += kept;
                // The last line of the text may lack a line end; one follows it once it is last no more.
                if (i + 1 < count && (kept.empty() || kept.back() != '\n')) text += lineEnd;
                continue;
            }
            op->AppendLine(text);
            text += lineEnd;
        }
    };
    InHalves(count, ParallelThreshold,
             [&](std::size_t begin, std::size_t end) { write(begin == 0 ? out : second, begin, end); });
    out += second;
    return out;
}
std::string TBATParser::ParseAndBuildItems(std::string_view text) {
    ParseText(text);
    return BuildItems();
}
