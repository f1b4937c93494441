#include "model/textutils.h"

#include "catalogue/commandlist.h"
#include "platform/random.h"
#include "platform/system.h"

#include <ctime>

// {"a","b"} gives "a b ", and an empty list gives "".
std::string JoinWithTrailingBlanks(const std::vector<std::string> &items) {
    std::string out;
    for (const auto &s : items) {
        out += s;
        out += ' ';
    }
    return out;
}

// {"a","b"} gives "a b" with no blank at either end.
std::string JoinWithBlanks(const std::vector<std::string> &items) {
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (i) out += ' ';
        out += items[i];
    }
    return out;
}

// Only the angle brackets change; '&' and quotes pass through as they are.
std::string HtmlEscapeAngles(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else
            out += c;
    }
    return out;
}

std::string CollapseAt(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text)
        if (!(c == '@' && !out.empty() && out.back() == '@')) out += c;
    return out;
}

bool IsComparison(std::string_view word) {
    if (word == "==" || word == "%" || word == "%%") return true;
    // The letter operators are compared through SameTextAscii. The symbolic ones must match
    // exactly.
    for (const char *w : {"equ", "neq", "lss", "leq", "gtr", "geq"})
        if (SameTextAscii(word, w)) return true;
    return false;
}

bool IsIntInArray(int value, const std::vector<int> &array) {
    for (int v : array)
        if (v == value) return true;
    return false;
}

bool IsDigitOrMinus(char c) { return (c >= '0' && c <= '9') || c == '-'; }

std::string MakeParamRowName(int index, const TQVXParam &param) {
    TQVXRandomDigits random;
    // Index 3 gives "par3-" followed by what random.Next(10) returns, and "requiredpar3-…" for a
    // needful parameter.
    std::string name = "par" + std::to_string(index) + "-" + random.Next(10);
    return param.Needful ? "required" + name : name;
}

namespace {

// Replaces the first occurrence of a placeholder, found without regard to case.
void ReplaceFirst(std::string &text, std::string_view placeholder, const std::string &value) {
    // The position found in the lowered copy is used in the original text. The placeholders passed
    // in are therefore lower case, which lets them match any letter case.
    const std::string lower = LowerAscii(text);
    const auto pos = lower.find(placeholder);
    if (pos != std::string::npos) text.replace(pos, placeholder.size(), value);
}

std::string FormatNow(const char *format) {
    const std::tm tm = LocalTimeNow();
    char buf[64];
    // strftime returns 0 when the result does not fit the 64 bytes, which yields an empty string.
    // %x and %X follow the C library's current locale.
    const std::size_t n = std::strftime(buf, sizeof buf, format, &tm);
    return std::string(buf, n);
}

} // namespace

std::string ExpandCopyrightPlaceholders(std::string_view text, const std::string &owner) {
    std::string out(text);
    // Each placeholder is replaced once, in this order, and each FormatNow call reads the clock
    // anew.
    ReplaceFirst(out, "%owner%", owner);
    ReplaceFirst(out, "%year%", FormatNow("%Y"));
    ReplaceFirst(out, "%date%", FormatNow("%x"));
    ReplaceFirst(out, "%time%", FormatNow("%X"));
    return out;
}
