#pragma once
// Finding and replacing text in script bytes (the script's code page): the
// search of the find and replace dialogs, and the find of Simple Mode rows.

#include <functional>
#include <string>
#include <string_view>

struct TQVXSearchOptions {
    bool MatchCase = false;
    bool WholeWord = false;
};

// Word characters: ASCII letters and digits, the underscore and the letters of
// the code page (192 to 255 except 215 and 247).
bool IsWordChar(char c);

// The first match starting at or after `from`; npos when none.
std::size_t FindForward(std::string_view text, std::string_view needle, std::size_t from, TQVXSearchOptions options);
// The last match ending at or before `before`; npos when none.
std::size_t FindBackward(std::string_view text, std::string_view needle, std::size_t before, TQVXSearchOptions options);

struct TQVXReplaced {
    std::string Text;
    int Count = 0;
};
// Every match in the text replaced, left to right, the replacements not searched again.
TQVXReplaced ReplaceAllMatches(std::string_view text, std::string_view needle, std::string_view replacement,
                               TQVXSearchOptions options);

// Simple Mode find: the rows after findRow (down) or before it (up) are tried in
// order; a row matches when it contains text (with whole word, text between two
// blanks). The matching row, or -1.
int FindRow(int rowCount, const std::function<std::string_view(int)> &row, int findRow, std::string_view text,
            TQVXSearchOptions options, bool down);
