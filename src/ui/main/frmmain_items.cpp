// TfrmMain: adding, inserting and editing Simple Mode items through the command
// chooser and the editors; the workspace places the results.

#include "ui/main/frmmain.h"

#include "documents/scriptfile.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frminsertcommand.h"
#include "ui/main/windowfactory.h"

template <typename T> T *TfrmMain::Window(TQVXWindowRole role) const {
    return m_windows ? qobject_cast<T *>(m_windows->Window(role)) : nullptr;
}

bool TfrmMain::CanEditSelectedItem() const {
    const TQVXOpenedFile *d = ActiveDocument();
    const int a = m_workspace->SelectedItem(SelectedListRow());
    // Items with sub-operators need the compound editors, which are not built yet.
    return d && a >= 0 && d->Parser.Operators.Get(a)->SubOperators.empty();
}

bool TfrmMain::EditInParameterEditor(TQVXOperator &op, bool isNew) {
    auto *editor = Window<TfrmEditCommandParameters>(TQVXWindowRole::EditCommandParameters);
    if (!editor) return false;
    editor->EditOperator(&op, isNew);
    editor->exec();
    return editor->Accepted;
}

void TfrmMain::AddOrInsertItem(bool insert) {
    auto *chooser = Window<TfrmInsertCommand>(TQVXWindowRole::InsertCommand);
    if (!chooser || !ActiveDocument()) return;
    const int row = SelectedListRow();
    // Compound commands are offered once their editors exist.
    chooser->FillCommandList(false);
    chooser->exec();
    if (chooser->Cancelled) return;
    auto op = std::make_unique<TQVXOperator>();
    if (chooser->IsOtherCommand) {
        op->Text = UnicodeToScript(chooser->OtherCommandText);
        if (!EditInParameterEditor(*op, true)) return;
    } else {
        const TQVXCommand *command = m_catalogue.Commands().Get(chooser->ChosenIndex);
        if (!command || command->Name.empty() || EditorForName(command->Name) != TQVXEditorKind::Parameters) return;
        op->Command = command;
        if (command->ParamCount() > 0 && !EditInParameterEditor(*op, true)) return;
    }
    m_workspace->PlaceItem(row, std::move(op), insert);
}

void TfrmMain::EditItem() {
    if (!CanEditSelectedItem()) return;
    const int row = SelectedListRow();
    auto copy = m_workspace->ItemCopy(row);
    if (copy && EditInParameterEditor(*copy, false)) m_workspace->ReplaceItem(row, std::move(copy));
}
