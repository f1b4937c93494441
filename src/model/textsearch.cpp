/*
 * Searches single-byte script text, with optional case folding and whole-word bounds checked at
 * the match's edges. FindForward compares the first byte before it calls MatchesAt for the whole
 * needle, and FindBackward tries every start from right to left. ReplaceAllMatches calls
 * FindForward repeatedly, resuming past each match. FindRow pads the needle with blanks for whole
 * words and runs a plain FindForward over each row that the callback supplies.
 */
#include "model/textsearch.h"

namespace {

// Letter case of ASCII and of the code page's letters, which sit 32 apart.
unsigned char Fold(char c) {
    const auto u = static_cast<unsigned char>(c);
    // 'A' (65) gives 97 and 0xC0 gives 0xE0. 0xD7 and lower-case bytes stay as they are, so two
    // folded bytes compare equal regardless of case.
    if (u >= 'A' && u <= 'Z') return static_cast<unsigned char>(u + 32);
    if (u >= 0xC0 && u <= 0xDE && u != 0xD7) return static_cast<unsigned char>(u + 32);
    return u;
}

bool MatchesAt(std::string_view text, std::size_t at, std::string_view needle, TQVXSearchOptions options) {
    if (at + needle.size() > text.size()) return false;
    if (options.MatchCase) {
        if (text.compare(at, needle.size(), needle) != 0) return false;
    } else {
        for (std::size_t k = 0; k < needle.size(); ++k)
            if (Fold(text[at + k]) != Fold(needle[k])) return false;
    }
    if (!options.WholeWord) return true;
    const std::size_t end = at + needle.size();
    // For a whole word, the byte on each side must be a non-word byte or the end of the text.
    // "cat" in "cat_s" fails because '_' is a word character.
    return (at == 0 || !IsWordChar(text[at - 1])) && (end == text.size() || !IsWordChar(text[end]));
}

} // namespace

bool IsWordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '_' ||
           (u >= 192 && u != 215 && u != 247);
}

std::size_t FindForward(std::string_view text, std::string_view needle, std::size_t from, TQVXSearchOptions options) {
    // An empty needle, or one longer than the text, never matches.
    if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
    const unsigned char first = Fold(needle.front());
    const unsigned char firstExact = static_cast<unsigned char>(needle.front());
    // The bound stops at the last start where the whole needle still fits.
    for (std::size_t at = from; at + needle.size() <= text.size(); ++at) {
        const auto c = static_cast<unsigned char>(text[at]);
        // A cheap look at the first character before the whole comparison.
        if (options.MatchCase ? c != firstExact : Fold(text[at]) != first) continue;
        if (MatchesAt(text, at, needle, options)) return at;
    }
    return std::string_view::npos;
}

std::size_t FindBackward(std::string_view text, std::string_view needle, std::size_t before,
                         TQVXSearchOptions options) {
    if (needle.empty() || needle.size() > text.size()) return std::string_view::npos;
    // A match must end at or before `before`, so the first start tried is before minus the
    // needle's size. With "abcab" and "ab", before 5 tries 3 and returns 3. Before 4 tries 2, 1
    // and 0, and returns 0.
    before = std::min(before, text.size());
    if (before < needle.size()) return std::string_view::npos;
    for (std::size_t at = before - needle.size() + 1; at-- > 0;)
        if (MatchesAt(text, at, needle, options)) return at;
    return std::string_view::npos;
}

TQVXReplaced ReplaceAllMatches(std::string_view text, std::string_view needle, std::string_view replacement,
                               TQVXSearchOptions options) {
    TQVXReplaced out;
    // An empty needle gives the text back unchanged, with Count 0.
    if (needle.empty()) {
        out.Text = std::string(text);
        return out;
    }
    out.Text.reserve(text.size());
    std::size_t from = 0;
    while (true) {
        const std::size_t at = FindForward(text, needle, from, options);
        if (at == std::string_view::npos) break;
        out.Text.append(text.substr(from, at - from));
        out.Text.append(replacement);
        // The search resumes past the match. In "aaa" with needle "aa", only the match at 0 is
        // replaced, and replacement text is never searched.
        from = at + needle.size();
        ++out.Count;
    }
    out.Text.append(text.substr(from));
    return out;
}

int FindRow(int rowCount, const std::function<std::string_view(int)> &row, int findRow, std::string_view text,
            TQVXSearchOptions options, bool down) {
    if (rowCount <= 0 || text.empty()) return -1;
    std::string needle(text);
    // With whole word the needle becomes " if " for "if", so it is found in "x if y" but not in
    // "xif y".
    if (options.WholeWord) needle = " " + needle + " ";
    // Rows are matched as plain text, the blanks standing in for word bounds.
    const TQVXSearchOptions plain{options.MatchCase, false};
    const int step = down ? 1 : -1;
    // The search starts next to findRow and never wraps. A findRow of -1 with down searches from
    // row 0, and empty rows are skipped.
    for (int r = findRow + step; r >= 0 && r < rowCount; r += step) {
        const std::string_view t = row(r);
        if (!t.empty() && FindForward(t, needle, 0, plain) != std::string_view::npos) return r;
    }
    return -1;
}
