#include "model/blockcommands.h"

#include "model/tokenizer.h"

namespace {

std::size_t IndentLength(std::string_view line) {
    std::size_t i = 0;
    while (i < line.size() && IsBlank(line[i]))
        ++i;
    return i;
}

// Where the first word starts: after the indent and an optional `@`.
std::size_t WordStart(std::string_view line) {
    std::size_t i = IndentLength(line);
    if (i < line.size() && line[i] == '@') ++i;
    return i;
}

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

bool IsBlankLine(std::string_view line) { return IndentLength(line) == line.size(); }

// The line without the word at `at` and one blank after it.
std::string RemoveWord(std::string_view line, std::size_t at, std::size_t length) {
    std::size_t end = at + length;
    if (end < line.size() && IsBlank(line[end])) ++end;
    std::string out(line.substr(0, at));
    out.append(line.substr(end));
    return out;
}

std::string Prefixed(std::string_view line, std::string_view prefix) {
    const std::size_t indent = IndentLength(line);
    std::string out;
    out.reserve(line.size() + prefix.size());
    out.append(line.substr(0, indent));
    out.append(prefix);
    out.append(line.substr(indent));
    return out;
}

} // namespace

bool LineStartsWithWord(std::string_view line, std::string_view word) {
    const std::size_t start = WordStart(line);
    if (line.size() - start < word.size() || !SameAscii(line.substr(start, word.size()), word)) return false;
    const std::size_t end = start + word.size();
    return end == line.size() || IsBlank(line[end]);
}

bool IsCommentLine(std::string_view line) {
    const std::size_t indent = IndentLength(line);
    return line.substr(indent, 2) == "::" || LineStartsWithWord(line, "rem");
}

bool LineStartsWithAt(std::string_view line) {
    const std::size_t indent = IndentLength(line);
    return indent < line.size() && line[indent] == '@';
}

namespace {

// The line without the level that starts right after its indent: the word and
// one blank after it, or the line itself when it does not start with that level.
std::string WithoutLevel(std::string_view line, std::string_view level, bool isWord) {
    const std::size_t indent = IndentLength(line);
    const std::string_view rest = line.substr(indent);
    if (rest.size() < level.size() || !SameAscii(rest.substr(0, level.size()), level)) return std::string(line);
    if (isWord && rest.size() > level.size() && !IsBlank(rest[level.size()])) return std::string(line);
    return RemoveWord(line, indent, level.size());
}

} // namespace

std::string ApplyBlockCommand(TQVXBlockCommand command, std::string_view line) {
    if (IsBlankLine(line)) return std::string(line);
    // Every command adds one level in front of the line and its opposite takes
    // exactly the first one away, so that the opposite always restores the line.
    switch (command) {
    case TQVXBlockCommand::Comment:
        return Prefixed(line, "rem ");
    case TQVXBlockCommand::Uncomment: {
        const std::string withoutRem = WithoutLevel(line, "rem", true);
        return withoutRem.size() != line.size() ? withoutRem : WithoutLevel(line, "::", false);
    }
    case TQVXBlockCommand::Echo:
        return Prefixed(line, "echo ");
    case TQVXBlockCommand::Unecho:
        return WithoutLevel(line, "echo", true);
    case TQVXBlockCommand::At:
        return Prefixed(line, "@");
    case TQVXBlockCommand::UnAt: {
        if (!LineStartsWithAt(line)) return std::string(line);
        std::string out(line);
        out.erase(IndentLength(line), 1);
        return out;
    }
    }
    return std::string(line);
}

std::string ApplyBlockCommandToLines(TQVXBlockCommand command, std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        out += ApplyBlockCommand(command, text.substr(i, end - i));
        std::size_t next = end;
        if (next < text.size() && text[next] == '\r') ++next;
        if (next < text.size() && text[next] == '\n' && (next == end || text[end] == '\r')) ++next;
        out.append(text.substr(end, next - end));
        i = next;
    }
    return out;
}
