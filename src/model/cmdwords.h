#pragma once
// How cmd splits a line into words, shared by the checker and the language server so both read a line alike.

#include <cstddef>
#include <string_view>

inline bool IsCmdBlank(char c) { return c == ' ' || c == '\t'; }
inline bool IsCmdLineEnd(char c) { return c == '\r' || c == '\n'; }
// cmd separates the words of a command at these, not only at blanks.
inline bool IsCmdDelimiter(char c) { return IsCmdBlank(c) || c == ',' || c == ';' || c == '='; }

// A label, and the name after goto or call, ends at the first of these.
inline bool EndsCmdLabel(char c) {
    return IsCmdDelimiter(c) || IsCmdLineEnd(c) || c == '+' || c == '&' || c == '|' || c == '<' || c == '>' || c == '^';
}

// The end of a file name that starts at `from`: the first delimiter, operator, bracket or caret outside
// quotes, or the end of the line.
inline std::size_t FileWordEnd(std::string_view text, std::size_t from) {
    bool quoted = false;
    std::size_t end = from;
    for (; end < text.size() && !IsCmdLineEnd(text[end]); ++end) {
        const char c = text[end];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (IsCmdDelimiter(c) || c == '&' || c == '|' || c == '<' || c == '>' || c == '(' ||
                             c == ')' || c == '^'))
            break;
    }
    return end;
}
