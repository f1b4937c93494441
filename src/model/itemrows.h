#pragma once
// TQVXItemRows: the Simple Mode list as one string of row markup with a table of
// where each row starts and how much text it shows, so a list of 100,000 rows is
// one allocation and a change of a few rows is spliced in, not rebuilt.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TQVXItemRows {
    std::string Text;                 // the rows' markup, separated by CR LF
    std::vector<std::size_t> Starts;  // where each row starts, and one more: Text.size() + 2
    std::vector<std::uint32_t> Shown; // the characters each row shows, its tags left out
    bool EmptyLinesShown = false;     // whether the rows were built with a row for every empty line

    std::size_t Count() const { return Shown.size(); }
    std::string_view Row(std::size_t k) const;
    // The row that shows the most text; -1 without rows.
    int Widest() const;

    // Rows taken from text separated by CR LF: exactly `rows` of them (missing ones are empty).
    static TQVXItemRows FromText(std::string text, std::size_t rows);
};

// The characters a row shows: everything outside its tags (an entity counts as its letters, close enough).
std::size_t ShownLength(std::string_view row);
