#include "diagnostics/diagnostictext.h"

#include "catalogue/ansitext.h"
#include "settings/messages.h"

namespace {

TQVXMsg MessageOf(TQVXDiagnosticCode code) {
    switch (code) {
    case TQVXDiagnosticCode::UnknownLabel:
        return TQVXMsg::Msg_DiagUnknownLabel;
    case TQVXDiagnosticCode::UnclosedBlock:
        return TQVXMsg::Msg_DiagUnclosedBlock;
    case TQVXDiagnosticCode::StrayParenthesis:
        return TQVXMsg::Msg_DiagStrayParenthesis;
    case TQVXDiagnosticCode::LineFeedOnly:
        return TQVXMsg::Msg_DiagLineFeedOnly;
    case TQVXDiagnosticCode::DuplicateLabel:
        return TQVXMsg::Msg_DiagDuplicateLabel;
    case TQVXDiagnosticCode::Unreachable:
        return TQVXMsg::Msg_DiagUnreachable;
    case TQVXDiagnosticCode::StaleVariable:
        return TQVXMsg::Msg_DiagStaleVariable;
    case TQVXDiagnosticCode::BlankBeforeEquals:
        return TQVXMsg::Msg_DiagBlankBeforeEquals;
    case TQVXDiagnosticCode::UnquotedArgument:
        return TQVXMsg::Msg_DiagUnquotedArgument;
    case TQVXDiagnosticCode::NonAscii:
        return TQVXMsg::Msg_DiagNonAscii;
    }
    return TQVXMsg::Msg_DiagUnknownLabel;
}

} // namespace

QString DiagnosticMessage(const TQVXDiagnostic &diagnostic) {
    QString text = Msg(MessageOf(diagnostic.Code));
    // Pieces are filled in one call, so a piece that holds "%1" is never taken for a placeholder.
    switch (diagnostic.Args.size()) {
    case 0:
        return text;
    case 1:
        return text.arg(QString::fromStdString(AnsiToUtf8(diagnostic.Args[0])));
    default:
        return text.arg(QString::fromStdString(AnsiToUtf8(diagnostic.Args[0])),
                        QString::fromStdString(AnsiToUtf8(diagnostic.Args[1])));
    }
}
