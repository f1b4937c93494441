#include "ui/dialogs/frmcompoundcommandeditor.h"

TfrmCompoundCommandEditor::TfrmCompoundCommandEditor(const TQVXCompoundServices &services, QWidget *parent)
    : TQVXCompoundEditor(services, parent) {
    setObjectName(QStringLiteral("frmCompoundCommandEditor"));
    AddSlot(0, "lblFirstCaption", "First command:", "lblFirstCommand", "btnEditFirst", "Edit the first command...",
            "There is no first command");
    AddSlot(1, "lblSecondCaption", "Second command:", "lblSecondCommand", "btnEditSecond", "Edit the second command...",
            "There is no second command");
}
