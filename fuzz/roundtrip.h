#pragma once
// The properties every parse must keep, checked by the parser's fuzz targets:
// text nobody changed is written back byte for byte; and where the generator
// writes every line, writing back is idempotent, no non-blank character is
// lost or added, the number of logical lines stays the same, and every value
// keeps its text and the blanks before it. A violation
// prints what differs and aborts, so that the fuzzer saves the input as a
// reproducer.

#include "model/parser.h"
#include "model/textutils.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace fuzzcheck {

inline std::string NonBlankCharacters(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') out += c;
    std::sort(out.begin(), out.end());
    return out;
}

// Shows a text with its line ends and control characters visible.
inline std::string Visible(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n\n";
        else if (c == '\t')
            out += "\\t";
        else if (c < 32 || c >= 127) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else
            out += static_cast<char>(c);
    }
    return out;
}

// The first line (CR LF separated) in which two written texts differ.
inline std::string FirstDifference(std::string_view a, std::string_view b) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t endA = std::min(a.find("\r\n", start), a.size());
        const std::size_t endB = std::min(b.find("\r\n", start), b.size());
        const std::string_view lineA = a.substr(std::min(start, a.size()), endA - std::min(start, endA));
        const std::string_view lineB = b.substr(std::min(start, b.size()), endB - std::min(start, endB));
        if (lineA != lineB || endA >= a.size() || endB >= b.size())
            return "[" + Visible(lineA) + "]\n  became\n[" + Visible(lineB) + "]";
        start = endA + 2;
    }
}

[[noreturn]] inline void Fail(const char *what, std::string_view input, std::string_view once, std::string_view twice) {
    std::fprintf(stderr, "\n*** property violated: %s\n", what);
    if (input.size() + once.size() + twice.size() < 6000)
        std::fprintf(stderr, "--- input:\n%s\n--- written back:\n%s\n--- written back again:\n%s\n",
                     Visible(input).c_str(), Visible(once).c_str(), Visible(twice).c_str());
    else if (!twice.empty())
        std::fprintf(stderr, "--- first changed line:\n%s\n", FirstDifference(once, twice).c_str());
    std::abort();
}

// The values of an operator and of the operators nested in it, in order: the
// text cmd hands to each command, with the blanks that stood before it where
// the command reads them (IF, FOR, labels, comparisons and redirection targets
// take the generator's own blanks).
inline void AppendValues(const TQVXOperator *op, std::string &out) {
    if (!op) return;
    const bool plain =
        op->Command && op->SubOperators.empty() && !IsComparison(op->Command->Name) && op->Command->Name != ":";
    // In any order: the generator writes values in catalogue order.
    std::vector<std::string> values;
    for (const auto &v : op->Values) {
        std::string &value = values.emplace_back("[");
        if (plain) value += v.Before.empty() ? std::string_view(" ") : v.Before.View();
        value += v.Text;
        value += ']';
    }
    std::sort(values.begin(), values.end());
    for (const auto &value : values)
        out += value;
    for (const auto &sub : op->SubOperators)
        AppendValues(sub.get(), out);
}

inline std::string ValuesOf(const TBATParser &parser) {
    std::string out;
    for (int i = 0; i < parser.Operators.Count(); ++i) {
        AppendValues(parser.Operators.Get(i), out);
        out += '\n';
    }
    return out;
}

// Parses text with the catalogue, writes it back as read and generated, and
// checks the properties.
inline void CheckRoundTrip(const TQVXCommandList &catalogue, std::string_view text) {
    TBATParser parser(&catalogue);
    parser.ParseText(text);
    const int lines = parser.Operators.Count();
    std::string asRead, once, twice;
    try {
        asRead = parser.GetScriptText();
    } catch (const GeneratorError &e) {
        Fail(e.what(), text, "(not written)", "");
    }
    if (asRead != text) Fail("text nobody changed was not written back byte for byte", text, asRead, "");
    try {
        once = parser.GetScriptText(TQVXTextForm::Generated);
    } catch (const GeneratorError &e) {
        Fail(e.what(), text, "(not written)", "");
    }
    const std::string values = ValuesOf(parser);
    parser.ParseText(once);
    try {
        twice = parser.GetScriptText(TQVXTextForm::Generated);
    } catch (const GeneratorError &e) {
        Fail(e.what(), text, once, "(not written)");
    }
    if (parser.Operators.Count() != lines) Fail("the number of logical lines changed", text, once, twice);
    if (NonBlankCharacters(once) != NonBlankCharacters(text))
        Fail("non-blank characters were lost or added", text, once, twice);
    if (twice != once) Fail("writing back twice changed the text", text, once, twice);
    // Generated lines keep the text of every value and the blanks before it.
    if (ValuesOf(parser) != values) Fail("a value or the blanks before it changed", text, once, twice);
}

} // namespace fuzzcheck
