/*
 * Finds the command the editor's caret stands in and which of its parameters it is at, then builds
 * and slices the hint line shown for it. FindParameterHint walks left from the caret, counting
 * blanks and trying each word and its shorter left parts against the command list.
 * ParameterHintLine lists the command's name and parameter names in quotes. ParameterHintPart
 * finds the quoted part whose number is the hint's Part, so the editor can mark it.
 */
#include "model/parameterhint.h"

#include "catalogue/commandlist.h"
#include "model/textsearch.h"

TQVXParameterHint FindParameterHint(std::string_view line, int column, const TQVXCommandList &commands) {
    TQVXParameterHint hint;
    // p counts from 1 as the characters of the line do: line[p - 1] is the one before position p.
    std::size_t p = column < 0 ? 0 : std::min(static_cast<std::size_t>(column), line.size());
    int count = 0;
    // Each blank counts once, so two blanks in a row count twice; for "copy a b" with column 8,
    // "b" and "a" match no command, two blanks are counted, and "copy" gives Part 2.
    while (p > 0) {
        const char c = line[p - 1];
        if (c == ' ') {
            ++count;
            --p;
            continue;
        }
        const std::size_t first = p;
        while (p > 0 && !IsWordChar(line[p - 1]))
            --p;
        if (p == 0) break;
        std::size_t begin = p;
        while (begin > 0 && IsWordChar(line[begin - 1]))
            --begin;
        const std::string_view word = line.substr(begin, p - begin);
        // Only a command whose name equals the word, ignoring ASCII case, counts.
        if (const TQVXCommand *command = commands.FindCommand(word); command && SameTextAscii(command->Name, word)) {
            hint.Command = command;
            hint.Word = std::string(word);
            hint.Part = count;
            return hint;
        }
        // A shorter left part of the same word comes next.
        p = first - 1;
    }
    return hint;
}

std::string ParameterHintLine(const TQVXCommand &command) {
    std::string line = "\"" + command.Name + "\"";
    for (const auto &param : command.Params)
        line += ", \"" + param->Name + "\"";
    return line;
}

bool ParameterHintPart(std::string_view hintLine, int part, std::size_t &begin, std::size_t &end) {
    begin = 0;
    // Part k begins after the k-th comma and its blanks; with fewer commas than k there is no such
    // part.
    for (int k = 0; k < part; ++k) {
        const std::size_t comma = hintLine.find(',', begin);
        if (comma == std::string_view::npos) return false;
        begin = comma + 1;
        while (begin < hintLine.size() && hintLine[begin] == ' ')
            ++begin;
    }
    end = hintLine.find(',', begin);
    if (end == std::string_view::npos) end = hintLine.size();
    return true;
}
