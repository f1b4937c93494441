#pragma once
// The words of a diagnostic: its message in the current interface language.

#include "diagnostics/diagnostics.h"

#include <QString>

// The message with its pieces filled in, from the message table. The pieces are
// Windows-1252 bytes of the script, or UTF-8 where the script was analysed as UTF-8.
QString DiagnosticMessage(const TQVXDiagnostic &diagnostic, bool utf8Pieces = false);

// What a code means, for lists of codes: its message with "…" for the pieces.
QString DiagnosticExplanation(TQVXDiagnosticCode code);
