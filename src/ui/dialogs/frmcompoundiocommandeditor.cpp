#include "ui/dialogs/frmcompoundiocommandeditor.h"

#include "model/argumentquoting.h"
#include "model/operator.h"
#include "model/parser.h"
#include "model/tokenizer.h"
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
            "There is no first command");
    auto *caption = Named<QLabel>("lblFileName", QStringLiteral("File to be used:"), this);
    edtFileName = Named<QLineEdit>("edtFileName", this);
    caption->setBuddy(edtFileName);
    connect(edtFileName, &QLineEdit::textEdited, this, [this] { m_fileEdited = true; });
    auto *browse = Named<QToolButton>("btnBrowse", this);
    browse->setText(QStringLiteral("..."));
    connect(browse, &QToolButton::clicked, this, [this] {
        TQVXFileDialogRequest request;
        request.Title = QStringLiteral("File to be used");
        request.Filter = QStringLiteral("All Files|*.*");
        request.InitialPath = edtFileName->text();
        if (const auto chosen = Prompts().SaveFileName(request)) {
            edtFileName->setText(*chosen);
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
    const TQVXOperatorParameterValue *target = m_op ? m_op->ValueByIndex(0) : nullptr;
    edtFileName->setText(target ? ScriptToUnicode(target->Text) : QString());
    m_fileEdited = false;
}

namespace {

// A file name followed by one more redirection of another handle, as in
// "listing.txt 2>&1": the file, and the redirection's symbol, handle and target.
struct TargetParts {
    std::string File;
    TQVXLineOperator Extra;
    std::string ExtraTarget;
};

// The parts of a typed target; Extra.Symbol stays empty when the target holds
// no operator, and File empty when it holds one that is not such a redirection.
TargetParts SplitTarget(std::string_view text, std::string &offending) {
    TargetParts parts;
    std::vector<TQVXLineOperator> hits;
    FindLineOperators(text, hits);
    if (hits.empty()) {
        parts.File = std::string(text);
        return parts;
    }
    const TQVXLineOperator &h = hits.front();
    std::size_t before = h.Begin;
    while (before > 0 && IsBlank(text[before - 1]))
        --before;
    std::size_t after = h.End;
    while (after < text.size() && IsBlank(text[after]))
        ++after;
    const std::string_view target = text.substr(after);
    const bool blankInTarget = target.find_first_of(" \t") != std::string_view::npos;
    if (hits.size() == 1 && h.IsRedirection() && !h.Handle.empty() && before > 0 && before < h.Begin &&
        !target.empty() && !blankInTarget) {
        parts.File = std::string(text.substr(0, before));
        parts.Extra = h;
        parts.ExtraTarget = std::string(target);
        return parts;
    }
    offending = std::string(text.substr(h.Begin));
    return parts;
}

} // namespace

TQVXValidation TfrmCompoundIOCommandEditor::Validate() {
    if (!m_fileEdited) return {};
    std::string offending;
    SplitTarget(UnicodeToScript(edtFileName->text()), offending);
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
    std::string offending;
    // The parts view this text, so it lives as long as they do.
    const std::string typed = UnicodeToScript(edtFileName->text());
    const TargetParts parts = SplitTarget(typed, offending);
    TQVXOperatorParameterValue value;
    if (const TQVXOperatorParameterValue *old = m_op->ValueOf(param)) value = *old;
    value.Param = param;
    value.Text = QuoteArgument(m_op->Command, param, parts.File);
    value.Source.clear();
    m_op->SetValue(param, std::move(value), true);
    if (m_op->SubOperators.size() > 1) m_op->SubOperators[1].reset();
    const TQVXCommand *extra =
        parts.Extra.Symbol.empty() ? nullptr : Services().Commands.FindCommand(parts.Extra.Symbol);
    if (!extra || !extra->GetParam(0)) return;
    // The second redirection encloses the first: cmd applies them from left to
    // right, and this is the shape a line such as dir > a 2>&1 is read in.
    auto inner = std::make_unique<TQVXOperator>();
    inner->Command = m_op->Command;
    inner->Values.assign(m_op->Values.begin(), m_op->Values.end());
    for (auto &sub : m_op->SubOperators)
        inner->SubOperators.push_back(std::move(sub));
    inner->Handle = m_op->Handle;
    m_op->SubOperators.clear();
    m_op->SubOperators.push_back(std::move(inner));
    m_op->Values.clear();
    m_op->Command = extra;
    m_op->Word.clear();
    m_op->Handle = std::string(parts.Extra.Handle);
    TQVXOperatorParameterValue target;
    target.Param = extra->GetParam(0);
    target.Text = parts.ExtraTarget;
    // A handle such as &1 is written as it is: escaped, it would name a file.
    if (!target.Text.empty() && target.Text[0] == '&') {
        target.Source = target.Text;
        // After a blank, cmd would take the & for a chain.
        m_op->SymbolAfter.clear();
    }
    m_op->Values.push_back(std::move(target));
}
