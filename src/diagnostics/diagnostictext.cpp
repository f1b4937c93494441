/*
 * Turns a diagnostic code into its text in the interface language. A table maps each code to a
 * message id, and the message's %1 and %2 are filled from the diagnostic's pieces or shown as an
 * ellipsis.
 */
#include "diagnostics/diagnostictext.h"

#include "platform/ansitext.h"
#include "settings/messages.h"

#include <iterator>

namespace {

// MessageOf looks a code up by its numeric value, so entry i must belong to the code whose value
// is i.
constexpr TQVXMsg Messages[] = {
#define QUIVEX_DIAGNOSTIC_MESSAGE(code, name, severity, message) TQVXMsg::message,
    QUIVEX_DIAGNOSTIC_CODES(QUIVEX_DIAGNOSTIC_MESSAGE)
#undef QUIVEX_DIAGNOSTIC_MESSAGE
};

TQVXMsg MessageOf(TQVXDiagnosticCode code) {
    const auto i = static_cast<std::size_t>(code);
    // A value past the end of the table gets the unknown-label message instead of being read out
    // of range.
    return i < std::size(Messages) ? Messages[i] : TQVXMsg::Msg_DiagUnknownLabel;
}

} // namespace

QString DiagnosticMessage(const TQVXDiagnostic &diagnostic, bool utf8Pieces) {
    QString text = Msg(MessageOf(diagnostic.Code));
    const auto piece = [utf8Pieces](const std::string &bytes) {
        return QString::fromStdString(utf8Pieces ? bytes : AnsiToUtf8(bytes));
    };
    // Pieces are filled in one call, so a piece that holds "%1" is never taken for a placeholder.
    switch (diagnostic.Args.size()) {
    case 0:
        return text;
    case 1:
        return text.arg(piece(diagnostic.Args[0]));
    default:
        // Any pieces after the second are ignored.
        return text.arg(piece(diagnostic.Args[0]), piece(diagnostic.Args[1]));
    }
}

QString DiagnosticExplanation(TQVXDiagnosticCode code) {
    QString text = Msg(MessageOf(code));
    for (const char *piece : {"%1", "%2"})
        text.replace(QLatin1String(piece), QStringLiteral("\u2026"));
    return text;
}
