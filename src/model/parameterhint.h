#pragma once
// The parameter hint of the editor: which command the caret stands in and which
// of its parameters it is at, found by walking the line left from the caret.

#include <string>
#include <string_view>

class TQVXCommand;
class TQVXCommandList;

struct TQVXParameterHint {
    const TQVXCommand *Command = nullptr; // none: no hint
    std::string Word;                     // the command word as found in the line
    int Part = 0;                         // 0 the command, k its k-th parameter
};

// `column` is the caret's column from 0 (the number of characters before it); a
// column beyond the line counts as its end. Word characters are those of IsWordChar.
TQVXParameterHint FindParameterHint(std::string_view line, int column, const TQVXCommandList &commands);

// The hint's line: the command's name in double quotes, then for each parameter
// a comma, a blank and its name in double quotes.
std::string ParameterHintLine(const TQVXCommand &command);
// Where part k of a hint line starts and ends (the comma not included); false past the last part.
bool ParameterHintPart(std::string_view hintLine, int part, std::size_t &begin, std::size_t &end);
