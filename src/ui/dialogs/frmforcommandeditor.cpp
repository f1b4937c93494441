#include "ui/dialogs/frmforcommandeditor.h"

#include "model/operator.h"
#include "ui/common/dialogparts.h"
#include "ui/dialogs/frmeditcommandparameters.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFORCommandEditor::TfrmFORCommandEditor(const TQVXCompoundServices &services, QWidget *parent)
    : TQVXCompoundEditor(services, parent) {
    setObjectName(QStringLiteral("frmFORCommandEditor"));
    AddSlot(0, "lblFirstCaption", "Command to be executed:", "lblFirstCommand", "btnEditFirst", "Edit the command...",
            "There is no first command");
    auto *options = Named<QPushButton>("btnAdditionalOptions", QStringLiteral("Additional options..."), this);
    options->setAutoDefault(false);
    connect(options, &QPushButton::clicked, this, &TfrmFORCommandEditor::AdditionalOptions);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(options);
    m_extras->addLayout(row);
}

void TfrmFORCommandEditor::AdditionalOptions() {
    if (!m_op || !Services().Parameters) return;
    Services().Parameters->EditOperatorSubset(m_op, {0, 1, 2, 3, 4, 5, 6, 8});
    Services().Parameters->exec();
}

void TfrmFORCommandEditor::WriteBack() {
    // The second position keeps what it held, or is an empty slot.
    if (m_op->SubOperators.size() < 2) m_op->SubOperators.resize(2);
}
