#pragma once
// Small text helpers shared by the parser, the windows and the wizards.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct TQVXParam;

// The first index from `from` on whose character cmd reads as itself (outside quotes,
// not escaped by a caret) and for which found(index) holds, or npos.
template <class Found> std::size_t FindUnquoted(std::string_view text, std::size_t from, Found found) {
    bool inQuotes = false;
    for (std::size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"')
            inQuotes = !inQuotes;
        else if (inQuotes)
            continue;
        else if (c == '^')
            ++i;
        else if (found(i))
            return i;
    }
    return std::string_view::npos;
}

// Every entry followed by one blank.
std::string JoinWithTrailingBlanks(const std::vector<std::string> &items);
// Entries separated by single blanks.
std::string JoinWithBlanks(const std::vector<std::string> &items);
// '<' and '>' as "&lt;" and "&gt;".
std::string HtmlEscapeAngles(std::string_view text);
// Every run of '@' becomes one '@'.
std::string CollapseAt(std::string_view text);
// "==", "%", "%%" and, in any letter case, equ neq lss leq gtr geq.
bool IsComparison(std::string_view word);
bool IsIntInArray(int value, const std::vector<int> &array);
bool IsDigitOrMinus(char c);
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "par<index>-" and ten random digits, with "required" in front for required parameters.
std::string MakeParamRowName(int index, const TQVXParam &param);

// Replaces the first %owner%, %year%, %date% and %time% (any letter case).
std::string ExpandCopyrightPlaceholders(std::string_view text, const std::string &owner);
