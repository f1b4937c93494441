#pragma once
// Cuts the arguments of one logical line into tokens.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// One token with the place it came from, so that values made of several tokens
// can keep the exact text between them. Text views the tokenized line, which
// must outlive the token.
struct TQVXToken {
    std::string_view Text;
    std::uint32_t Begin = 0; // offset of the first character in the tokenized line
    std::uint32_t End = 0;   // offset just past the last character
    bool IsContinuation() const { return Text == "^\r\n"; }
};

using TQVXTokenList = std::vector<TQVXToken>;

// Tokenizes text; offsets are shifted by base so they refer to an enclosing line.
void Tokenize(std::string_view text, std::string_view commandWord, TQVXTokenList &tokens, std::uint32_t base = 0);
inline bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Position of the first blank (space or tab) at or after from, or npos. A plain
// loop: find_first_of searches the set once per character.
inline std::size_t FindBlank(std::string_view text, std::size_t from = 0) {
    for (std::size_t i = from; i < text.size(); ++i)
        if (text[i] == ' ' || text[i] == '\t') return i;
    return std::string_view::npos;
}

// True when the line holds a blank between two of its tokens, a before b:
// tokens that touch are one argument to cmd.
inline bool BlankBetween(std::string_view line, const TQVXToken &a, const TQVXToken &b) {
    return FindBlank(line.substr(a.End, b.Begin - a.End)) != std::string_view::npos;
}

// The token texts alone.
std::vector<std::string> TokenTexts(const TQVXTokenList &tokens);
