#pragma once
// Problems in a batch script found by reading it the way cmd does: blocks,
// quotes, carets, comments and percent expansion. No widgets and no Qt, so the
// editor, Simple Mode and the command line share it.

#include <string>
#include <string_view>
#include <vector>

// Every problem once: its code, the short stable name printed in brackets, its
// severity and the key of its message in the message table.
#define QUIVEX_DIAGNOSTIC_CODES(X)                                                                                     \
    X(UnknownLabel, "unknown-label", Error, Msg_DiagUnknownLabel)                                                      \
    X(UnclosedBlock, "unclosed-block", Error, Msg_DiagUnclosedBlock)                                                   \
    X(StrayParenthesis, "stray-parenthesis", Warning, Msg_DiagStrayParenthesis)                                        \
    X(LineFeedOnly, "lf-line-ends", Warning, Msg_DiagLineFeedOnly)                                                     \
    X(DuplicateLabel, "duplicate-label", Warning, Msg_DiagDuplicateLabel)                                              \
    X(Unreachable, "unreachable", Warning, Msg_DiagUnreachable)                                                        \
    X(StaleVariable, "stale-variable", Warning, Msg_DiagStaleVariable)                                                 \
    X(BlankBeforeEquals, "blank-before-equals", Warning, Msg_DiagBlankBeforeEquals)                                    \
    X(UnquotedArgument, "unquoted-argument", Warning, Msg_DiagUnquotedArgument)                                        \
    X(NonAscii, "non-ascii", Warning, Msg_DiagNonAscii)

enum class TQVXDiagnosticCode {
#define QUIVEX_DIAGNOSTIC_ENUM(code, name, severity, message) code,
    QUIVEX_DIAGNOSTIC_CODES(QUIVEX_DIAGNOSTIC_ENUM)
#undef QUIVEX_DIAGNOSTIC_ENUM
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
