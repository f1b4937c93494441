/*
 * Gives UserPrompts its four shortcut messages on top of the virtual Message, and turns
 * pipe-separated file filters into Qt's form.
 */
#include "ui/common/userprompts.h"

void UserPrompts::Information(QWidget *parent, const QString &text) {
    Message(parent, TQVXPromptKind::Information, text, TQVXPromptButtons::OK);
}

void UserPrompts::Warning(QWidget *parent, const QString &text) {
    Message(parent, TQVXPromptKind::Warning, text, TQVXPromptButtons::OK);
}

void UserPrompts::Error(QWidget *parent, const QString &text) {
    Message(parent, TQVXPromptKind::Error, text, TQVXPromptButtons::OK);
}

bool UserPrompts::Confirm(QWidget *parent, const QString &text) {
    // Only a Yes answer gives true; any other answer gives false.
    return Message(parent, TQVXPromptKind::Confirmation, text, TQVXPromptButtons::YesNo) == TQVXPromptAnswer::Yes;
}

QString QtFileFilter(const QString &pipeFilter) {
    const QStringList parts = pipeFilter.split(QLatin1Char('|'));
    QStringList filters;
    // Parts are read in description and pattern pairs. An unpaired last part is dropped, and an
    // empty filter gives an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed();
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Semicolons have already become spaces, so Scripts|*.bat;*.cmd turns into Scripts (*.bat
        // *.cmd). A description that already holds that exact bracket is kept as it is.
        if (description.contains(QLatin1Char('(') + patterns + QLatin1Char(')')))
            filters << description;
        else
            filters << description + QLatin1String(" (") + patterns + QLatin1Char(')');
    }
    return filters.join(QLatin1String(";;"));
}
