/*
 * Builds and reads the row table of TQVXItemRows. FromText scans the text once for CR LF breaks,
 * recording where each row starts and how many characters it shows. Row slices a row back out
 * between two consecutive starts, leaving out its break.
 */
#include "model/itemrows.h"

#include <algorithm>

std::size_t ShownLength(std::string_view row) {
    std::size_t shown = 0;
    bool inTag = false;
    for (const char c : row) {
        if (c == '<')
            inTag = true;
        else if (c == '>')
            inTag = false;
        else if (!inTag)
            ++shown;
    }
    return shown;
}

std::string_view TQVXItemRows::Row(std::size_t k) const {
    if (k >= Count()) return {};
    const std::size_t start = std::min(Starts[k], Text.size());
    // A row ends two characters before the next start, where its CR LF begins. Clamping to Text
    // keeps the sentinel and padded rows in range, and max keeps end from falling below start.
    // Example: with "ab\r\ncd" and starts 0, 4, 8, row 1 is [4, 6), "cd".
    const std::size_t end = std::max(start, std::min(Starts[k + 1] - 2, Text.size()));
    return std::string_view(Text).substr(start, end - start);
}

int TQVXItemRows::Widest() const {
    if (Shown.empty()) return -1;
    return static_cast<int>(std::max_element(Shown.begin(), Shown.end()) - Shown.begin());
}

TQVXItemRows TQVXItemRows::FromText(std::string text, std::size_t rows) {
    TQVXItemRows out;
    out.Text = std::move(text);
    out.Starts.reserve(rows + 1);
    out.Shown.reserve(rows);
    const std::string_view all = out.Text;
    std::size_t start = 0;
    for (std::size_t k = 0; k < rows; ++k) {
        out.Starts.push_back(start);
        const std::size_t end = all.find("\r\n", std::min(start, all.size()));
        const std::size_t rowEnd = std::min(end, all.size());
        out.Shown.push_back(
            static_cast<std::uint32_t>(start < rowEnd ? ShownLength(all.substr(start, rowEnd - start)) : 0));
        // Without a further break, the next start is Text.size() + 2, so every row after this one
        // comes out empty.
        start = end == std::string::npos ? all.size() + 2 : std::min(all.size() + 2, end + 2);
    }
    out.Starts.push_back(start);
    return out;
}
