/*
 * Sets up the chain editor with two command slots, numbered 0 and 1. Each slot has a caption, a
 * command label, an edit button, and its own message from the message table.
 */
#include "ui/dialogs/frmcompoundcommandeditor.h"

TfrmCompoundCommandEditor::TfrmCompoundCommandEditor(const TQVXCompoundServices &services, QWidget *parent)
    : TQVXCompoundEditor(services, parent) {
    setObjectName(QStringLiteral("frmCompoundCommandEditor"));
    AddSlot(0, "lblFirstCaption", "First command:", "lblFirstCommand", "btnEditFirst", "Edit the first command...",
            TQVXMsg::Msg_NoFirstCommand);
    AddSlot(1, "lblSecondCaption", "Second command:", "lblSecondCommand", "btnEditSecond", "Edit the second command...",
            TQVXMsg::Msg_NoSecondCommand);
}
