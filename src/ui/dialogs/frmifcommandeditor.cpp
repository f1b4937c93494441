#include "ui/dialogs/frmifcommandeditor.h"

#include "model/operator.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/dialogs/frmeditcommandparameters.h"

#include <QCheckBox>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The IF command's negation parameter, "[not]", stands at index 1 of its catalogue entry.
const TQVXParam *NotParam(const TQVXOperator *op) { return op && op->Command ? op->Command->GetParam(1) : nullptr; }

} // namespace

TfrmIFCommandEditor::TfrmIFCommandEditor(const TQVXCompoundServices &services, QWidget *parent)
    : TQVXCompoundEditor(services, parent) {
    setObjectName(QStringLiteral("frmIFCommandEditor"));
    AddSlot(Condition, "lblFirstCaption", "Condition:", "lblFirstCommand", "btnEditFirst", "Edit the condition...",
            TQVXMsg::Msg_NoCondition);
    AddSlot(ThenCommand, "lblSecondCaption", "Command to be executed:", "lblSecondCommand", "btnEditSecond",
            "Edit the command...", TQVXMsg::Msg_NoCommandToExecute);
    AddSlot(ElseCommand, "lblElseCaption", "Else execute the following command:", "lblElseCommand", "btnEditElse",
            "Edit the command...", TQVXMsg::Msg_NoElseCommand);
    // The condition is always a plain operator for the parameter editor.
    m_parametersOnlySlot = Condition;
    findChild<QPushButton *>(QStringLiteral("btnReplaceFirst"))->setText(QStringLiteral("Another condition..."));
    auto *remove = Named<QPushButton>("btnRemoveElse", QStringLiteral("Remove the command"), this);
    remove->setAutoDefault(false);
    connect(remove, &QPushButton::clicked, this, &TfrmIFCommandEditor::RemoveElseCommand);
    chkNOT = Named<QCheckBox>("chkNOT", QStringLiteral("Execute if the condition is false"), this);
    auto *options = Named<QPushButton>("btnAdditionalOptions", QStringLiteral("Additional options..."), this);
    options->setAutoDefault(false);
    connect(options, &QPushButton::clicked, this, &TfrmIFCommandEditor::AdditionalOptions);
    auto *row = new QHBoxLayout;
    row->addWidget(chkNOT);
    row->addStretch(1);
    row->addWidget(remove);
    row->addWidget(options);
    m_extras->addLayout(row);
}

void TfrmIFCommandEditor::Opened() {
    // A missing negation value is not made here: an empty one would add a blank to the line.
    const TQVXOperatorParameterValue *value = m_op ? m_op->ValueOf(NotParam(m_op)) : nullptr;
    m_wasNot = value && SameTextAscii(value->Text, "not");
    chkNOT->setChecked(m_wasNot);
}

void TfrmIFCommandEditor::RemoveElseCommand() {
    if (!SlotOperator(ElseCommand)) {
        Prompts().Message(TQVXPromptKind::Confirmation, Msg(TQVXMsg::Msg_NothingToRemove), TQVXPromptButtons::OK);
        return;
    }
    if (Prompts().Confirm(Msg(TQVXMsg::Msg_AreYouSureWantToRemoveCommand))) TakeSlot(ElseCommand);
}

void TfrmIFCommandEditor::AdditionalOptions() {
    if (!m_op || !Services().Parameters) return;
    // The parameter editor changes the operator only on its own OK; Cancel here drops that with the copy.
    Services().Parameters->EditOperatorSubset(m_op, {0});
    Services().Parameters->exec();
}

TQVXValidation TfrmIFCommandEditor::Validate() {
    // cmd reads else only after a command in parentheses.
    if (SlotOperator(ElseCommand) && !SlotOperator(ThenCommand))
        return {Msg(TQVXMsg::Msg_ElseNeedsCommand), TQVXPromptKind::Warning};
    return {};
}

void TfrmIFCommandEditor::WriteBack() {
    // Without an ELSE command the third position goes.
    if (!SlotOperator(ElseCommand) && m_op->SubOperators.size() > 2 && !m_op->SubOperators[2])
        m_op->SubOperators.erase(m_op->SubOperators.begin() + 2, m_op->SubOperators.end());
    // With a new or changed ELSE command both branches are written in parentheses,
    // the form cmd runs as two branches, and the else is one of the IF's values.
    const bool hasElse = m_op->SubOperators.size() > 2 && m_op->SubOperators[2];
    if (hasElse && m_op->SubOperators[1] && (SlotChanged(ThenCommand) || SlotChanged(ElseCommand))) {
        m_op->SubOperators[1]->Block = true;
        m_op->SubOperators[2]->Block = true;
    }
    if (const TQVXParam *elseParam = m_op->Command ? m_op->Command->FindParam("else") : nullptr) {
        auto &values = m_op->Values;
        if (!hasElse) {
            values.erase(std::remove_if(values.begin(), values.end(),
                                        [elseParam](const auto &v) { return v.Param == elseParam; }),
                         values.end());
        } else if (!m_op->ValueOf(elseParam)) {
            TQVXOperatorParameterValue value;
            value.Text = "else";
            m_op->SetValue(elseParam, std::move(value), true);
        }
    }
    const TQVXParam *param = NotParam(m_op);
    if (!param || chkNOT->isChecked() == m_wasNot) return;
    if (chkNOT->isChecked()) {
        TQVXOperatorParameterValue value;
        value.Param = param;
        value.Text = "not";
        m_op->SetValue(param, std::move(value), true);
    } else {
        auto &values = m_op->Values;
        values.erase(std::remove_if(values.begin(), values.end(), [param](const auto &v) { return v.Param == param; }),
                     values.end());
    }
}
