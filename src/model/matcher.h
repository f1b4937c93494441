#pragma once
// Decides which token of a line is the value of which parameter of a command.

#include "model/operator.h"
#include "model/tokenizer.h"

#include <memory>
#include <string_view>
#include <vector>

// True when the token fits the parameter pattern ($string$, $integer$, $date$,
// $time$ placeholders and literal text; both compared in lower case).
bool MatchesPattern(std::string_view token, std::string_view pattern);
// True when the token is one of the '|'-separated allowed values (any letter case);
// an empty list allows everything, an empty token nothing.
bool IsAllowedValue(std::string_view token, std::string_view allowedValues);

struct TQVXMatch {
    std::unique_ptr<TQVXOperator> Operator;
    // False when some token found no place, so writing the operator back would
    // lose it; the caller then keeps the text as it stood.
    bool Complete = true;
    // Written in catalogue order, the values would not stand in the order the
    // line had them.
    bool Moved = false;
};

// Matches tokens cut from `line` (their offsets refer to it) against a command:
// by position when the command is ordered, by patterns in passes otherwise.
// Values made of several tokens keep the line's exact text between them.
// With keepApart, tokens that touch in the line must not end up in different
// values (they would be written with a blank between them).
TQVXMatch MatchCommand(const TQVXTokenList &tokens, const TQVXCommand *command, std::string_view line,
                       bool keepApart = true);
// The same for bare token texts, as if they stood in a line separated by single blanks.
std::unique_ptr<TQVXOperator> MatchCommand(const std::vector<std::string> &tokens, const TQVXCommand *command);
