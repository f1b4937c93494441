#pragma once
// The target a user types for a redirection: a file, and perhaps one more
// redirection of another handle, as in "listing.txt 2>&1".

#include "catalogue/commandlist.h"

#include <string>
#include <string_view>

class TQVXOperator;

struct TQVXRedirectionTarget {
    std::string File;
    // The second redirection's symbol, handle and target; Symbol stays empty without one.
    std::string Symbol;
    std::string Handle;
    std::string Target;
    // The text from the first operator on, and again as Offending when that is
    // not such a redirection.
    std::string Rest;
    std::string Offending;
};

// True for the commands that redirect a handle: >, >> and <.
bool IsRedirectionCommand(const TQVXCommand *command);

TQVXRedirectionTarget SplitRedirectionTarget(std::string_view text);

// Makes the typed text the target of the redirection op (its parameter param):
// the file as one argument, and a second redirection as an operator that
// encloses op, as a line such as dir > a 2>&1 is read. Nothing changes when
// the text holds another operator or commands lacks the second one's command.
void SetRedirectionTarget(TQVXOperator &op, const TQVXParam *param, std::string_view text,
                          const TQVXCommandList &commands);
