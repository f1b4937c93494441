#include "ui/dialogs/frmforcommandeditor.h"

#include "model/operator.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"
#include "ui/dialogs/frmeditcommandparameters.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TfrmFORCommandEditor::TfrmFORCommandEditor(const TQVXCompoundServices &services, QWidget *parent)
    : TQVXCompoundEditor(services, parent) {
    setObjectName(QStringLiteral("frmFORCommandEditor"));
    AddSlot(0, "lblFirstCaption", "Command to be executed:", "lblFirstCommand", "btnEditFirst", "Edit the command...",
            TQVXMsg::Msg_NoFirstCommand);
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

namespace {

const TQVXParam *ForParam(const TQVXOperator *op, const char *name) {
    return op && op->Command ? op->Command->FindParam(name) : nullptr;
}

std::string TextOf(const TQVXOperator *op, const char *name) {
    const TQVXOperatorParameterValue *v = op ? op->ValueOf(ForParam(op, name)) : nullptr;
    return v ? std::string(v->Text) : std::string();
}

void SetText(TQVXOperator &op, const char *name, std::string text) {
    const TQVXParam *param = ForParam(&op, name);
    if (!param) return;
    TQVXOperatorParameterValue value;
    value.Text = text;
    op.SetValue(param, std::move(value), true);
}

} // namespace

TQVXValidation TfrmFORCommandEditor::Validate() {
    // Without these cmd reports a syntax error for the whole line.
    if (TextOf(m_op, "variable").empty() || TextOf(m_op, "set").empty())
        return {Msg(TQVXMsg::Msg_ForNeedsVariableAndSet), TQVXPromptKind::Warning};
    if (!SlotOperator(0)) return {Msg(TQVXMsg::Msg_ForNeedsCommand), TQVXPromptKind::Warning};
    return {};
}

void TfrmFORCommandEditor::WriteBack() {
    // The second position keeps what it held, or is an empty slot.
    if (m_op->SubOperators.size() < 2) m_op->SubOperators.resize(2);
    // An IF with an else as the loop's command is written in parentheses, where
    // every cmd reads its else as part of the loop's command.
    TQVXOperator *command = m_op->SubOperators[0].get();
    if (command && SlotChanged(0) && command->Command && SameTextAscii(command->Command->Name, "if") &&
        command->SubOperators.size() > 2 && command->SubOperators[2])
        command->Block = true;
    // The keywords are no choice of the user's, so they are written whatever the options hold.
    if (!SameTextAscii(TextOf(m_op, "in"), "in")) SetText(*m_op, "in", "in");
    if (!SameTextAscii(TextOf(m_op, "do"), "do")) SetText(*m_op, "do", "do");
    // A loop variable is a percent pair and a letter in a script; a set stands in parentheses.
    std::string variable = TextOf(m_op, "variable");
    if (variable.rfind("%%", 0) != 0) {
        while (!variable.empty() && variable.front() == '%')
            variable.erase(0, 1);
        SetText(*m_op, "variable", "%%" + variable);
    }
    const std::string set = TextOf(m_op, "set");
    if (set.front() != '(' || set.back() != ')') SetText(*m_op, "set", "(" + set + ")");
}
