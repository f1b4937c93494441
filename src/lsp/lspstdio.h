#pragma once
// The command line "lsp --stdio": the language server on standard input and
// output, without any window, display or settings written.

#include <QString>

// Serves one client until it sends "exit" or closes standard input. Returns 0
// after a shutdown request, 1 without one and 2 for wrong arguments.
int RunLanguageServer(int argc, char **argv, const QString &appDir);
