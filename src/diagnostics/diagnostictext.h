#pragma once
// The words of a diagnostic: its message in the current interface language.

#include "diagnostics/diagnostics.h"

#include <QString>

// The message with its pieces filled in, from the message table.
QString DiagnosticMessage(const TQVXDiagnostic &diagnostic);

// What a code means, for lists of codes: its message with "…" for the pieces.
QString DiagnosticExplanation(TQVXDiagnosticCode code);
