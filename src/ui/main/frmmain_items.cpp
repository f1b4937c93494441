// TfrmMain: adding, inserting and editing Simple Mode items through the command
// chooser and the editors; the workspace places the results.

#include "ui/main/frmmain.h"

#include "platform/scriptencoding.h"
#include "ui/common/localizer.h"
#include "ui/dialogs/compoundeditor.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminsertcommand.h"
#include "ui/main/windowfactory.h"

// Looks up the window registered for role and casts it to T. The result is null when there is no
// window factory or the window is not a T.
template <typename T> T *TfrmMain::Window(TQVXWindowRole role) const {
    return m_windows ? qobject_cast<T *>(m_windows->Window(role)) : nullptr;
}

// True only for a selected item in an active document that is either a plain item or a compound
// item with a command. a is tested before the operator is fetched, so Get never sees a negative
// index.
bool TfrmMain::CanEditSelectedItem() const {
    const TQVXOpenedFile *d = ActiveDocument();
    const int a = m_workspace->SelectedItem(SelectedListRow());
    if (!d || a < 0) return false;
    // A compound item without a command has no editor.
    const TQVXOperator *op = d->Parser.Operators.Get(a);
    return op->SubOperators.empty() || op->Command;
}

// Runs the parameter editor modally on op, which it changes in place. The result is the editor's
// Accepted flag, or false when no such window exists.
bool TfrmMain::EditInParameterEditor(TQVXOperator &op, bool isNew) {
    auto *editor = Window<TfrmEditCommandParameters>(TQVXWindowRole::EditCommandParameters);
    if (!editor) return false;
    editor->EditOperator(&op, isNew);
    editor->exec();
    return editor->Accepted;
}

// The compound editor is made anew for each call and lives only as long as this call.
bool TfrmMain::EditInCompoundEditor(TQVXOperator &op) {
    auto editor = m_windows ? m_windows->MakeCompoundEditor(op) : nullptr;
    if (!editor) return false;
    editor->Open(&op);
    editor->exec();
    return editor->Accepted;
}

void TfrmMain::AddOrInsertItem(bool insert) {
    auto *chooser = Window<TfrmInsertCommand>(TQVXWindowRole::InsertCommand);
    if (!chooser || !ActiveDocument()) return;
    const int row = SelectedListRow();
    chooser->FillCommandList(true);
    chooser->exec();
    if (chooser->Cancelled) return;
    // The new operator is placed only when every editor it went through accepted it. Any cancel
    // returns early, and the unique_ptr deletes the operator.
    auto op = std::make_unique<TQVXOperator>();
    if (chooser->IsOtherCommand) {
        op->Text = UnicodeToScript(chooser->OtherCommandText);
        if (!EditInParameterEditor(*op, true)) return;
    } else {
        const TQVXCommand *command = m_catalogue.Commands().Get(chooser->ChosenIndex);
        if (!command || command->Name.empty()) return;
        op->Command = command;
        // Compound commands always open the compound editor. Other commands open the parameter
        // editor only when they take parameters, so a command without parameters is placed at
        // once.
        if (IsCompoundCommandName(command->Name)) {
            if (!EditInCompoundEditor(*op)) return;
        } else if (command->ParamCount() > 0 && !EditInParameterEditor(*op, true)) {
            return;
        }
    }
    m_workspace->PlaceItem(row, std::move(op), insert);
}

void TfrmMain::EditItem() {
    if (!CanEditSelectedItem()) return;
    const int row = SelectedListRow();
    auto copy = m_workspace->ItemCopy(row);
    // With no copy of the row's item, there is nothing to edit.
    if (!copy) return;
    // The editors change the copy; the document takes it only on OK.
    const bool accepted =
        copy->SubOperators.empty() ? EditInParameterEditor(*copy, false) : EditInCompoundEditor(*copy);
    if (accepted) m_workspace->ReplaceItem(row, std::move(copy));
}

void TfrmMain::ShowCommandInformation() {
    auto *information = Window<TfrmInformationOnCommand>(TQVXWindowRole::InformationOnCommand);
    const TQVXOpenedFile *d = ActiveDocument();
    const int a = m_workspace->SelectedItem(SelectedListRow());
    // The information window opens only for a selected item of an active document.
    if (!information || !d || a < 0) return;
    information->Fill(d->Parser.Operators.Get(a)->Command);
    information->exec();
}
