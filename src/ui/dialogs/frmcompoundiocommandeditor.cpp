/*
 * Builds the redirection editor from one command slot plus a file row added to the base's extras
 * layout. Opened fills the file edit from the operator's first parameter value and clears the
 * edited flag. Validate and WriteBack act on the file only after the user typed in it or picked a
 * file, so an untouched target keeps its script text. WriteBack empties the second sub-operator
 * and sets the target again through SetRedirectionTarget.
 */
#include "ui/dialogs/frmcompoundiocommandeditor.h"

#include "model/operator.h"
#include "model/redirectiontarget.h"
#include "platform/scriptencoding.h"
#include "settings/messages.h"
#include "ui/common/dialogparts.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TfrmCompoundIOCommandEditor::TfrmCompoundIOCommandEditor(const TQVXCompoundServices &services, QWidget *parent)
    : TQVXCompoundEditor(services, parent) {
    setObjectName(QStringLiteral("frmCompoundIOCommandEditor"));
    AddSlot(0, "lblFirstCaption", "Command:", "lblFirstCommand", "btnEditFirst", "Edit the command...",
            TQVXMsg::Msg_NoFirstCommand);
    auto *caption = Named<QLabel>("lblFileName", QStringLiteral("File to be used:"), this);
    edtFileName = Named<QLineEdit>("edtFileName", this);
    caption->setBuddy(edtFileName);
    // textEdited fires only for the user's typing, not for the setText in Opened, so loading the
    // file does not mark it edited.
    connect(edtFileName, &QLineEdit::textEdited, this, [this] { m_fileEdited = true; });
    auto *browse = Named<QToolButton>("btnBrowse", this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        TQVXFileDialogRequest request;
        request.Title = Msg(TQVXMsg::Msg_DialogFileToBeUsed);
        request.Filter = Msg(TQVXMsg::Msg_FilterAnyFile);
        request.InitialPath = edtFileName->text();
        if (const auto chosen = Prompts().SaveFileName(request)) {
            edtFileName->setText(*chosen);
            // setText does not emit textEdited, so the flag is set here by hand.
            m_fileEdited = true;
        }
    });
    auto *row = new QHBoxLayout;
    row->addWidget(caption);
    row->addWidget(edtFileName, 1);
    row->addWidget(browse);
    m_extras->addLayout(row);
}

void TfrmCompoundIOCommandEditor::Opened() {
    // With no operator, or no first parameter value, the edit is emptied.
    const TQVXOperatorParameterValue *target = m_op ? m_op->ValueByIndex(0) : nullptr;
    edtFileName->setText(target ? ScriptToUnicode(target->Text) : QString());
    m_fileEdited = false;
}

TQVXValidation TfrmCompoundIOCommandEditor::Validate() {
    if (!m_fileEdited) return {};
    // The typed target is split in script encoding; any offending part is named in a warning.
    const std::string offending = SplitRedirectionTarget(UnicodeToScript(edtFileName->text())).Offending;
    if (!offending.empty())
        return {Msg(TQVXMsg::Msg_TargetHoldsOperator).arg(ScriptToUnicode(offending)), TQVXPromptKind::Warning};
    return {};
}

void TfrmCompoundIOCommandEditor::WriteBack() {
    KeepFirstCommandWhole();
    // An unchanged file keeps its script text, and a target written as a sub-operator stays.
    if (!m_fileEdited || !m_op->Command) return;
    const TQVXParam *param = m_op->Command->GetParam(0);
    if (!param) return;
    // The second sub-operator is emptied before the target is set again from the typed text; the
    // vector keeps its length.
    if (m_op->SubOperators.size() > 1) m_op->SubOperators[1].reset();
    SetRedirectionTarget(*m_op, param, UnicodeToScript(edtFileName->text()), Services().Commands);
}
