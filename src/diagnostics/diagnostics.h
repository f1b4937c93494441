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
    X(NonAscii, "non-ascii", Warning, Msg_DiagNonAscii)                                                                \
    X(BrokenPercent, "broken-percent", Warning, Msg_DiagBrokenPercent)                                                 \
    X(BadModifier, "bad-modifier", Error, Msg_DiagBadModifier)                                                         \
    X(ErrorlevelZero, "errorlevel-zero", Warning, Msg_DiagErrorlevelZero)                                              \
    X(ForSinglePercent, "for-single-percent", Error, Msg_DiagForSinglePercent)                                         \
    X(ForMissingIn, "for-missing-in", Error, Msg_DiagForMissingIn)                                                     \
    X(ForSetParentheses, "for-set-parentheses", Error, Msg_DiagForSetParentheses)                                      \
    X(ForMissingDo, "for-missing-do", Error, Msg_DiagForMissingDo)                                                     \
    X(GotoInLoop, "goto-in-loop", Warning, Msg_DiagGotoInLoop)                                                         \
    X(IfSingleEquals, "if-single-equals", Error, Msg_DiagIfSingleEquals)                                               \
    X(IfQuotesOneSide, "if-quotes-one-side", Warning, Msg_DiagIfQuotesOneSide)                                         \
    X(ElseOwnLine, "else-own-line", Error, Msg_DiagElseOwnLine)                                                        \
    X(ParenthesisInValue, "parenthesis-in-value", Error, Msg_DiagParenthesisInValue)                                   \
    X(LabelEndsBlock, "label-ends-block", Error, Msg_DiagLabelEndsBlock)                                               \
    X(LabelRunsAsCommand, "label-runs-as-command", Error, Msg_DiagLabelRunsAsCommand)                                  \
    X(EofLabel, "eof-label", Warning, Msg_DiagEofLabel)                                                                \
    X(ExitInSubroutine, "exit-in-subroutine", Warning, Msg_DiagExitInSubroutine)                                       \
    X(FallIntoSubroutine, "fall-into-subroutine", Warning, Msg_DiagFallIntoSubroutine)                                 \
    X(SetlocalLosesResult, "setlocal-loses-result", Warning, Msg_DiagSetlocalLosesResult)                              \
    X(BatchWithoutCall, "batch-without-call", Warning, Msg_DiagBatchWithoutCall)                                       \
    X(ShiftedScriptName, "shifted-script-name", Warning, Msg_DiagShiftedScriptName)                                    \
    X(OctalArithmetic, "octal-arithmetic", Warning, Msg_DiagOctalArithmetic)                                           \
    X(CdWithoutDrive, "cd-without-d", Warning, Msg_DiagCdWithoutDrive)                                                 \
    X(EchoRedirection, "echo-redirection", Warning, Msg_DiagEchoRedirection)

enum class TQVXDiagnosticCode {
#define QUIVEX_DIAGNOSTIC_ENUM(code, name, severity, message) code,
    QUIVEX_DIAGNOSTIC_CODES(QUIVEX_DIAGNOSTIC_ENUM)
#undef QUIVEX_DIAGNOSTIC_ENUM
};

enum class TQVXSeverity { Error, Warning };

// One change of the text that mends a problem: Length bytes from Column on the
// physical line Line (both from 0) are replaced by Text.
struct TQVXEdit {
    int Line = 0;
    int Column = 0;
    int Length = 0;
    std::string Text;
};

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
    // The mechanical fix, when the problem has one; empty otherwise.
    std::vector<TQVXEdit> Fix;
    // Whether the fix may be applied to files without a look at the preview: it changes nothing that runs right.
    bool SafeFix = false;
};

struct TQVXDiagnosticOptions {
    // Whether LF-only line ends count: not where the text will be saved with CR LF anyway.
    bool CheckLineEnds = true;
    // Whether "rem quivex: disable=..." lines in the script silence problems.
    bool HonourSuppressions = true;
    // Codes never reported, and codes reported even where the script silences them.
    std::vector<TQVXDiagnosticCode> Disabled;
    std::vector<TQVXDiagnosticCode> Enabled;
};

// Every problem of the script, sorted by line and column.
std::vector<TQVXDiagnostic> AnalyzeScript(std::string_view text, const TQVXDiagnosticOptions &options = {});

// The short stable name of a problem, as printed in brackets ("unknown-label").
const char *DiagnosticCodeName(TQVXDiagnosticCode code);
TQVXSeverity DiagnosticSeverity(TQVXDiagnosticCode code);
// The code of a short name, case-insensitive; false when there is none.
bool DiagnosticCodeOf(std::string_view name, TQVXDiagnosticCode &code);
// Every code in the order of the table.
std::vector<TQVXDiagnosticCode> AllDiagnosticCodes();

// The text with the fixes of the given problems applied; fixes that overlap an earlier one are left out.
std::string ApplyFixes(std::string_view text, const std::vector<TQVXDiagnostic> &problems);
