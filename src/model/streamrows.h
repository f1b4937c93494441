#pragma once
// Simple Mode rows of redirections (>, >>, <, with or without a handle as in
// 2>nul, 2>&1, >&2): the row says which stream goes where ("errors into
// output"), where the command set's row could only say "output into". The
// words follow the interface language, so all redirections of a line read in one.

#include "model/operator.h"

#include <functional>
#include <string>

// Script text (ANSI); %1 is the redirected command's row, %2 the stream, %3 the target.
struct TQVXStreamWords {
    std::string Into = "%1, %2 into %3";        // >
    std::string AddedTo = "%1, %2 added to %3"; // >>
    std::string From = "%1, %2 from %3";        // <
    std::string Input = "input";                // handle 0
    std::string Output = "output";              // handle 1
    std::string Errors = "errors";              // handle 2
    std::string Stream = "stream %1";           // handles 3 to 9, %1 the digit
};

// Set once the message table is read, before rows are built; rows read them on any thread.
void SetStreamWords(TQVXStreamWords words);
TQVXStreamWords StreamWords();

// The operator redirects a stream: its row comes from the stream words.
bool IsRedirectionRow(const TQVXOperator &op);
// Appends the row of a redirection in its command's colour; appendSub
// appends the row of the redirected command.
void AppendStreamRow(std::string &row, const TQVXOperator &op,
                     const std::function<void(const TQVXOperator *)> &appendSub);
