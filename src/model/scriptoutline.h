#pragma once
// What a long script is made of, for finding one's way in the editor: the fold
// levels of its bracketed blocks, its labels, the labels goto and call jump to.
// The text may be in the script's code page or in UTF-8: only ASCII characters
// carry meaning here, and names come back in the text's own bytes.

#include <string>
#include <string_view>
#include <vector>

// One physical line's place in the bracketed blocks. Level is the depth of
// blocks the line belongs to; a header line opens a block that the lines after
// it belong to (an IF line ending in "(", or ") else (").
struct TQVXFoldLine {
    int Level = 0;
    bool Header = false;
    bool operator==(const TQVXFoldLine &) const = default;
};

struct TQVXLabel {
    std::string Name; // without its colon
    int Line = 0;     // from 0
    bool operator==(const TQVXLabel &) const = default;
};

// A label that a goto or call on a line names, and where the name stands in the line.
struct TQVXJump {
    std::string Label; // without a colon
    int Begin = 0;     // offset of the name (its colon included) in the line
    int End = 0;       // just past the name
};

struct TQVXScriptOutline {
    std::vector<TQVXFoldLine> Folds; // one per physical line
    std::vector<TQVXLabel> Labels;   // in the order of the text
};

// The brackets of one line, read with the tokenizer's rules so that quoted text
// and brackets after a caret do not count; comments and labels hold none, and an
// echo's text opens no block but closes one, as cmd reads it. `depth` is the
// depth before the line and becomes the depth after it.
TQVXFoldLine FoldLine(std::string_view line, int &depth);
// The label a line defines ("", when it is none): a colon after the indent, not
// followed by a second colon, and the name up to the first blank or separator.
std::string_view LabelOfLine(std::string_view line);
// The jumps of one line: "goto name", "goto :name", "call :name", in order.
// "goto :eof" leaves the script and names no label.
std::vector<TQVXJump> JumpsOfLine(std::string_view line);

// Fold levels and labels of the whole text, in one pass over its lines.
TQVXScriptOutline ScriptOutline(std::string_view text);
// The index in labels (sorted by line) of the last label at or before the line, -1 when none.
int LabelIndexAtLine(const std::vector<TQVXLabel> &labels, int line);
// The index of the label with this name, letter case ignored as cmd ignores it; -1 when none.
int FindLabel(const std::vector<TQVXLabel> &labels, std::string_view name);
