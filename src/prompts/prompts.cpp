/*
 * Builds the plain message helpers on top of the one Message call that implementations provide,
 * and turns pipe-separated file filters into Qt's form.
 */
#include "prompts/prompts.h"

void TQVXPrompts::Information(const QString &text) {
    Message(TQVXPromptKind::Information, text, TQVXPromptButtons::OK);
}

void TQVXPrompts::Warning(const QString &text) { Message(TQVXPromptKind::Warning, text, TQVXPromptButtons::OK); }

void TQVXPrompts::Error(const QString &text) { Message(TQVXPromptKind::Error, text, TQVXPromptButtons::OK); }

bool TQVXPrompts::Confirm(const QString &text) {
    return Message(TQVXPromptKind::Confirmation, text, TQVXPromptButtons::YesNo) == TQVXPromptAnswer::Yes;
}

QString QtFileFilter(const QString &pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are taken in description and pattern pairs; a trailing unpaired part is dropped.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        // For example "Text|*.txt;*.log" gives "Text (*.txt *.log)". A description that already
        // contains exactly "(*.txt *.log)" is kept as it is.
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QLatin1String(";;"));
}
