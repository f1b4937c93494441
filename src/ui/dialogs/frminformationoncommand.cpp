/*
 * Fills an information window for one catalogue command with its script name, description and
 * minimum and maximum parameter counts, or with unknown-command and unknown messages when there is
 * no command.
 */
#include "ui/dialogs/frminformationoncommand.h"

#include "catalogue/commandlist.h"
#include "platform/scriptencoding.h"
#include "settings/messages.h"
#include "ui/dialogs/frminsertcommand.h"

#include <QLabel>

TfrmInformationOnCommand::TfrmInformationOnCommand(TQVXOptions &options, TQVXPrompts &prompts, QWidget *parent)
    : TQVXInformationWindow(options, prompts, QStringLiteral("GettingInformationonaComma"),
                            QStringLiteral("Information On Command:"), parent) {
    setObjectName(QStringLiteral("frmInformationOnCommand"));
    lblMin = AddField("lblMinCaption", "Minimal amount of parameters:", "lblMin");
    lblMax = AddField("lblMaxCaption", "Maximal amount of parameters:", "lblMax");
}

// A null command puts the unknown-command message in the header, search term and description, and
// the shorter unknown message in both count labels.
void TfrmInformationOnCommand::Fill(const TQVXCommand *command) {
    const QString unknown = Msg(TQVXMsg::Msg_UnknownCommand);
    const QString name = command ? ScriptToUnicode(ScriptName(*command)) : unknown;
    SetHeaderName(name);
    SetSearchTerm(name);
    SetDescription(command ? ScriptToUnicode(command->Description) : unknown);
    lblMin->setText(command ? QString::number(command->MinParamCount) : Msg(TQVXMsg::Msg_Unknown));
    lblMax->setText(command ? QString::number(command->MaxParamCount) : Msg(TQVXMsg::Msg_Unknown));
}

// Both getters read back the label text Fill last set, so they return exactly what the window
// shows.
QString TfrmInformationOnCommand::Minimum() const { return lblMin->text(); }
QString TfrmInformationOnCommand::Maximum() const { return lblMax->text(); }
