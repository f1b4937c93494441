#pragma once
// How a value typed in a dialog becomes script text that cmd reads as the one
// argument the user meant.

#include "catalogue/commandlist.h"

#include <string>
#include <string_view>

// True when the parameter takes several words by design (an echo text, a set
// assignment, the remaining arguments), so blanks in its value separate words.
bool TakesSeveralWords(const TQVXCommand *command, const TQVXParam *param);

// The value quoted when it holds a blank, a tab or one of , ; = that cmd would
// split it at, unless the parameter takes several words or the user quoted it
// already. A switch such as /d: keeps its prefix outside the quotes, and a
// trailing backslash is doubled so that it does not escape the closing quote.
std::string QuoteArgument(const TQVXCommand *command, const TQVXParam *param, std::string_view text);
