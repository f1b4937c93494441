#pragma once
// The block commands of the editor: comment, echo and `@` prefixes put in front
// of whole lines or taken away again, on script text without a widget.

#include <string>
#include <string_view>

enum class TQVXBlockCommand { Comment, Uncomment, Echo, Unecho, At, UnAt };

// True when the line's first word after its indent and an optional `@` is the
// word, in any letter case ("rem", "echo").
bool LineStartsWithWord(std::string_view line, std::string_view word);
// True when the line is a comment: its first word is rem, or it starts with "::".
bool IsCommentLine(std::string_view line);
// True when `@` is the first character after the line's indent.
bool LineStartsWithAt(std::string_view line);

// One line without its line break, processed by the command. Comment, Echo and
// At put their prefix after the indent of every non-blank line, comments and
// echoes included; Uncomment, Unecho and UnAt take away only the one prefix that
// stands right after the indent, so each un-command gives back the line its
// command changed. Blank lines stay as they are: an echo or `@` of nothing would
// change what the script does.
std::string ApplyBlockCommand(TQVXBlockCommand command, std::string_view line);

// Every line of the text processed; the line breaks (CR LF, CR or LF, or none
// after the last line) stay exactly as they were.
std::string ApplyBlockCommandToLines(TQVXBlockCommand command, std::string_view text);
