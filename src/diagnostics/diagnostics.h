#pragma once
// Problems in a batch script found by reading it the way cmd does: blocks,
// quotes, carets, comments and percent expansion. No widgets and no Qt, so the
// editor, Simple Mode and the command line share it.

#include <string>
#include <string_view>
#include <vector>

enum class TQVXDiagnosticCode {
    UnknownLabel,
    UnclosedBlock,
    StrayParenthesis,
    LineFeedOnly,
    DuplicateLabel,
    Unreachable,
    StaleVariable,
    BlankBeforeEquals,
    UnquotedArgument,
    NonAscii,
};

enum class TQVXSeverity { Error, Warning };

struct TQVXDiagnostic {
    TQVXDiagnosticCode Code = TQVXDiagnosticCode::UnknownLabel;
    TQVXSeverity Severity = TQVXSeverity::Error;
    // Physical line and byte column in the script, both from 0.
    int Line = 0;
    int Column = 0;
    // Bytes marked from Column on, at least 1.
    int Length = 1;
    // The pieces the message names (a label, a variable, a line number from 1).
    std::vector<std::string> Args;
};

struct TQVXDiagnosticOptions {
    // Whether LF-only line ends count: not where the text will be saved with CR LF anyway.
    bool CheckLineEnds = true;
};

// Every problem of the script, sorted by line and column.
std::vector<TQVXDiagnostic> AnalyzeScript(std::string_view text, const TQVXDiagnosticOptions &options = {});

// The short stable name of a problem, as printed in brackets ("unknown-label").
const char *DiagnosticCodeName(TQVXDiagnosticCode code);
TQVXSeverity DiagnosticSeverity(TQVXDiagnosticCode code);
