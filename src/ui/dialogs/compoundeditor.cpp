/*
 * Builds the dialog frame that the IF, FOR, redirection and chain editors share, and runs the slot
 * life cycle behind it. A subclass adds its rows with AddSlot while it is being constructed. Open
 * clones each sub-operator of the edited operator into its slot and then calls Opened, and the
 * edit and replace buttons change only those clones. Apply records which slots changed, moves the
 * clones into the operator and calls WriteBack. MakeCompoundEditor picks the subclass from the
 * command's editor kind, and EditCompoundOperator runs one instance modally.
 */
#include "ui/dialogs/compoundeditor.h"

#include "model/parser.h"
#include "platform/scriptencoding.h"
#include "ui/common/dialogparts.h"
#include "ui/common/localizer.h"
#include "ui/common/markupdelegate.h"
#include "ui/dialogs/frmcompoundcommandeditor.h"
#include "ui/dialogs/frmcompoundiocommandeditor.h"
#include "ui/dialogs/frmeditcommandparameters.h"
#include "ui/dialogs/frmforcommandeditor.h"
#include "ui/dialogs/frmifcommandeditor.h"
#include "ui/dialogs/frminformationoncommand.h"
#include "ui/dialogs/frminsertcommand.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

TQVXCompoundEditor::TQVXCompoundEditor(const TQVXCompoundServices &services, QWidget *parent)
    : TQVXDialog(services.Prompts, QStringLiteral("AditingCompoundCommands"), parent), m_services(services) {
    setWindowTitle(QStringLiteral("Compound Command Editor"));

    QFrame *header = HeaderPanel(this);
    auto *title = Named<QLabel>("lblHeader", QStringLiteral("Edit compound command"), header);
    lblCommandName = Named<QLabel>("lblCommandName", header);
    QFont bold = lblCommandName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.2);
    lblCommandName->setFont(bold);
    MarkDynamicText(lblCommandName);
    auto *picture = Named<QLabel>("imgHeader", header);
    picture->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView, nullptr, this).pixmap(32, 32));
    MarkDynamicText(picture);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->addWidget(title);
    headerLayout->addWidget(lblCommandName);
    headerLayout->addStretch(1);
    headerLayout->addWidget(picture);

    lblDescription = Named<QLabel>("lblDescription", this);
    lblDescription->setWordWrap(true);
    MarkDynamicText(lblDescription);
    m_grid = new QGridLayout;
    m_grid->setColumnStretch(1, 1);
    m_grid->setColumnMinimumWidth(1, 320);
    m_extras = new QVBoxLayout;
    chkDoNotPrintWhileExecution = Named<QCheckBox>(
        "chkDoNotPrintWhileExecution", QStringLiteral("Do not type this command on screen while the execution"), this);
    auto *information =
        Named<QPushButton>("btnInformation", QStringLiteral("Information on compound command..."), this);
    information->setAutoDefault(false);
    // The button is enabled only when an information dialog was supplied. The handler checks again
    // and passes the edited command, or null before Open.
    information->setEnabled(services.Information != nullptr);
    connect(information, &QPushButton::clicked, this, [this] {
        if (!m_services.Information) return;
        m_services.Information->Fill(m_op ? m_op->Command : nullptr);
        m_services.Information->exec();
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 9);
    layout->addWidget(header);
    auto *inner = new QVBoxLayout;
    inner->setContentsMargins(9, 0, 9, 0);
    inner->addWidget(lblDescription);
    inner->addLayout(m_grid);
    inner->addLayout(m_extras);
    inner->addWidget(chkDoNotPrintWhileExecution);
    inner->addStretch(1);
    inner->addLayout(ButtonRow(OK | Cancel | Help, {information}));
    layout->addLayout(inner, 1);
    setMinimumWidth(720);
}

TQVXCompoundEditor::~TQVXCompoundEditor() = default;

QPushButton *TQVXCompoundEditor::AddSlot(int position, const char *captionName, const char *caption,
                                         const char *labelName, const char *buttonName, const char *buttonText,
                                         TQVXMsg missing) {
    // Each call appends a row below those already in the grid, so slots appear in the order the
    // subclass adds them.
    const int row = m_grid->rowCount();
    auto *label = Named<TQVXMarkupLabel>(labelName, this);
    auto *button = Named<QPushButton>(buttonName, QString::fromLatin1(buttonText), this);
    button->setAutoDefault(false);
    // A filled slot takes another command without leaving the editor.
    auto *replace = Named<QPushButton>(QByteArray(buttonName).replace("btnEdit", "btnReplace").constData(),
                                       QStringLiteral("Another command..."), this);
    replace->setAutoDefault(false);
    m_grid->addWidget(Named<QLabel>(captionName, QString::fromLatin1(caption), this), row, 0);
    m_grid->addWidget(label, row, 1);
    m_grid->addWidget(button, row, 2);
    m_grid->addWidget(replace, row, 3);
    // slot is the index in m_slots that the button lambdas capture. Position is the sub-operator
    // index the slot fills, and the two may differ.
    const int slot = static_cast<int>(m_slots.size());
    // A new slot starts empty, with no operator and an empty original line, until Open fills it.
    m_slots.push_back({position, missing, label, nullptr, {}, replace});
    connect(button, &QPushButton::clicked, this, [this, slot] { EditSlot(slot); });
    connect(replace, &QPushButton::clicked, this, [this, slot] { PickSubCommand(slot); });
    return button;
}

void TQVXCompoundEditor::Open(TQVXOperator *op) {
    m_op = op;
    // Accepted is reset so that an earlier OK on this instance does not count for the new opening.
    Accepted = false;
    const TQVXCommand *command = op ? op->Command : nullptr;
    lblCommandName->setText(command ? ScriptToUnicode(ScriptName(*command)) : QString());
    lblDescription->setText(command ? ScriptToUnicode(command->Description) : QString());
    chkDoNotPrintWhileExecution->setChecked(op && op->NoEcho);
    for (Slot &slot : m_slots) {
        // Each slot gets its own clone, so edits never reach op before Apply; a null op leaves
        // every slot empty.
        const TQVXOperator *sub = op ? op->SubOperator(static_cast<std::size_t>(slot.Position)) : nullptr;
        slot.Operator = sub ? sub->Clone() : nullptr;
        // The opening line is kept for SlotChanged, which compares it with the line at OK.
        slot.OriginalLine = LineOf(slot.Operator.get());
        ShowSlot(slot);
    }
    // Opened runs after the slots are filled, so a subclass can read them there.
    Opened();
}

void TQVXCompoundEditor::showEvent(QShowEvent *event) {
    TQVXDialog::showEvent(event);
    // The tab order is redone on every showing, when all of the subclass's rows exist.
    OrderTabsAsShown();
}

namespace {

// The widgets that take Tab in the order their layouts show them: rows from the top, a grid row by row.
void CollectInLayoutOrder(QLayout *layout, QList<QWidget *> &order) {
    // Nested layouts are walked recursively. A widget that was already taken is skipped, as
    // happens when a grid item spans several cells.
    const auto take = [&order](QLayoutItem *item) {
        if (!item) return;
        if (QLayout *inner = item->layout()) {
            CollectInLayoutOrder(inner, order);
            return;
        }
        QWidget *w = item->widget();
        if (!w || order.contains(w)) return;
        // Only widgets that accept Tab focus are listed, but a container without Tab focus still
        // contributes its children.
        if (w->focusPolicy() & Qt::TabFocus) order << w;
        // A container's own controls follow it in the order they were made.
        for (QWidget *c = w->nextInFocusChain(); c && c != w && w->isAncestorOf(c); c = c->nextInFocusChain())
            if ((c->focusPolicy() & Qt::TabFocus) && !order.contains(c)) order << c;
    };
    if (auto *grid = qobject_cast<QGridLayout *>(layout)) {
        // Rows come first, then columns, so each grid row is read from left to right before the
        // next row.
        for (int row = 0; row < grid->rowCount(); ++row)
            for (int column = 0; column < grid->columnCount(); ++column)
                take(grid->itemAtPosition(row, column));
        return;
    }
    for (int i = 0; i < layout->count(); ++i)
        take(layout->itemAt(i));
}

} // namespace

void TQVXCompoundEditor::OrderTabsAsShown() {
    // The button row and the check box are made before the fields each editor adds, so the order they were made in
    // is not the order on screen: Tab follows the layout instead, from the top, each row from the left.
    QList<QWidget *> order;
    if (layout()) CollectInLayoutOrder(layout(), order);
    // Links each listed widget to the next one; with fewer than two widgets nothing changes.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // The dialog opens at its first field, so the round of Tab starts at the top.
    for (QWidget *w : order)
        if (w->isEnabled() && w->isVisibleTo(this)) {
            w->setFocus(Qt::TabFocusReason);
            break;
        }
}

std::string TQVXCompoundEditor::LineOf(TQVXOperator *op) {
    // A line that cannot be generated reads as empty, just like an empty slot, so SlotChanged
    // treats the two alike.
    if (!op) return {};
    try {
        return op->GetLine();
    } catch (const GeneratorError &) {
        return {};
    }
}

void TQVXCompoundEditor::ShowSlot(const Slot &slot) {
    // A filled slot shows its rendered markup and an empty one its Missing message. Only a filled
    // slot can be replaced.
    slot.Label->SetMarkup(slot.Operator ? ScriptToUnicode(TBATParser::RenderItem(slot.Operator.get()))
                                        : Msg(slot.Missing));
    slot.Replace->setEnabled(slot.Operator != nullptr);
}

bool TQVXCompoundEditor::SlotChanged(int slot) const {
    // False for any index out of range and before the first Apply, since m_changed is filled only
    // there.
    return slot >= 0 && slot < static_cast<int>(m_changed.size()) && m_changed[static_cast<std::size_t>(slot)];
}

TQVXMarkupLabel *TQVXCompoundEditor::SlotLabel(int slot) const {
    return slot >= 0 && slot < SlotCount() ? m_slots[static_cast<std::size_t>(slot)].Label : nullptr;
}

const TQVXOperator *TQVXCompoundEditor::SlotOperator(int slot) const {
    return slot >= 0 && slot < SlotCount() ? m_slots[static_cast<std::size_t>(slot)].Operator.get() : nullptr;
}

std::unique_ptr<TQVXOperator> TQVXCompoundEditor::TakeSlot(int slot) {
    // The caller passes an index below SlotCount(). The slot is left empty and shows its Missing
    // message.
    auto taken = std::move(m_slots[static_cast<std::size_t>(slot)].Operator);
    ShowSlot(m_slots[static_cast<std::size_t>(slot)]);
    return taken;
}

void TQVXCompoundEditor::SetSlot(int slot, std::unique_ptr<TQVXOperator> op) {
    // The slot's previous operator is destroyed as the new one takes its place.
    m_slots[static_cast<std::size_t>(slot)].Operator = std::move(op);
    ShowSlot(m_slots[static_cast<std::size_t>(slot)]);
}

bool TQVXCompoundEditor::EditInParameters(TQVXOperator &op, bool isNew) {
    // Without a parameter editor nothing is edited and the answer is false.
    if (!m_services.Parameters) return false;
    // The shared parameter dialog edits op in place, and its Accepted flag after exec is the
    // result.
    m_services.Parameters->EditOperator(&op, isNew);
    m_services.Parameters->exec();
    return m_services.Parameters->Accepted;
}

void TQVXCompoundEditor::EditSlot(int index) {
    if (index < 0 || index >= SlotCount()) return;
    Slot &slot = m_slots[static_cast<std::size_t>(index)];
    // An empty slot has nothing to edit, so its button opens the chooser instead.
    if (!slot.Operator) {
        PickSubCommand(index);
        return;
    }
    // The editors work on a copy, which takes the slot's place only on OK.
    auto copy = slot.Operator->Clone();
    // A command without sub-operators, or the parameters-only slot, goes to the parameter editor.
    // Anything else opens a nested editor on the copy, chosen by the copy's command.
    const bool accepted = copy->SubOperators.empty() || index == m_parametersOnlySlot
                              ? EditInParameters(*copy, false)
                              : EditCompoundOperator(m_services, *copy, this);
    // Cancel drops the copy and leaves the slot as it was.
    if (accepted) SetSlot(index, std::move(copy));
}

void TQVXCompoundEditor::PickSubCommand(int index) {
    TfrmInsertCommand *chooser = m_services.Chooser;
    if (!chooser) return;
    // The parameters-only slot lists conditions; every other slot lists sub-commands.
    chooser->FillCommandList(index == m_parametersOnlySlot ? TQVXChooserUse::Condition : TQVXChooserUse::SubCommand);
    chooser->exec();
    if (chooser->Cancelled) return;
    auto op = std::make_unique<TQVXOperator>();
    if (chooser->IsOtherCommand) {
        // Text typed as another command is converted to the script encoding and edited with no
        // command attached.
        op->Text = UnicodeToScript(chooser->OtherCommandText);
    } else {
        const TQVXCommand *command = m_services.Commands.Get(chooser->ChosenIndex);
        // An index the list cannot resolve, or a command without a name, ends the pick with no
        // change.
        if (!command || command->Name.empty()) return;
        op->Command = command;
        // A compound command nests: an IF in a FOR in a chain is built editor by editor.
        if (IsCompoundCommandName(command->Name) && index != m_parametersOnlySlot) {
            if (EditCompoundOperator(m_services, *op, this)) SetSlot(index, std::move(op));
            return;
        }
    }
    // isNew is true here, and the slot is filled only when the parameter editor ends with OK.
    if (EditInParameters(*op, true)) SetSlot(index, std::move(op));
}

void TQVXCompoundEditor::KeepFirstCommandWhole() {
    // This reads m_op, so it runs only while Apply holds it. An unchanged, missing or null first
    // sub-operator is left alone.
    if (!SlotChanged(0) || m_op->SubOperators.empty() || !m_op->SubOperators[0]) return;
    TQVXOperator &first = *m_op->SubOperators[0];
    // An IF or FOR takes the rest of its line as its command, so it goes in parentheses.
    if (first.Command && EditorForName(first.Command->Name) != TQVXEditorKind::Parameters &&
        (SameTextAscii(first.Command->Name, "if") || SameTextAscii(first.Command->Name, "for")))
        first.Block = true;
}

void TQVXCompoundEditor::PutSubOperator(int position, std::unique_ptr<TQVXOperator> op) {
    auto &subs = m_op->SubOperators;
    // The vector grows with null entries as needed: putting position 2 into a one-element list
    // makes three elements, the middle one null.
    if (static_cast<int>(subs.size()) <= position) subs.resize(static_cast<std::size_t>(position) + 1);
    subs[static_cast<std::size_t>(position)] = std::move(op);
}

void TQVXCompoundEditor::Apply() {
    // Set before the check, so Accepted is true even when Open was given no operator and nothing
    // is written.
    Accepted = true;
    if (!m_op) return;
    m_changed.clear();
    // Changes are measured before the move below, because the move leaves every slot's Operator
    // null.
    for (Slot &slot : m_slots)
        m_changed.push_back(LineOf(slot.Operator.get()) != slot.OriginalLine);
    for (Slot &slot : m_slots)
        PutSubOperator(slot.Position, std::move(slot.Operator));
    // At this point WriteBack sees the new sub-operators in m_op, and SlotChanged gives valid
    // answers.
    WriteBack();
    m_op->NoEcho = chkDoNotPrintWhileExecution->isChecked();
    // With m_op cleared, a later Apply or reject writes nothing to the operator.
    m_op = nullptr;
}

void TQVXCompoundEditor::reject() {
    Accepted = false;
    // Nothing was moved, so the operator keeps its old sub-operators; the slot clones are
    // destroyed with the instance.
    m_op = nullptr;
    TQVXDialog::reject();
}

std::unique_ptr<TQVXCompoundEditor> MakeCompoundEditor(const TQVXCompoundServices &services, const TQVXOperator &op,
                                                       QWidget *parent) {
    // Without a command there is no editor kind to choose, so the result is null.
    if (!op.Command) return nullptr;
    std::unique_ptr<TQVXCompoundEditor> editor;
    switch (EditorForName(op.Command->Name)) {
    case TQVXEditorKind::If:
        editor = std::make_unique<TfrmIFCommandEditor>(services, parent);
        break;
    case TQVXEditorKind::For:
        editor = std::make_unique<TfrmFORCommandEditor>(services, parent);
        break;
    case TQVXEditorKind::Redirection:
        editor = std::make_unique<TfrmCompoundIOCommandEditor>(services, parent);
        break;
    // Any other compound operator is a chain, whatever its command.
    case TQVXEditorKind::Chain:
    case TQVXEditorKind::Parameters:
        editor = std::make_unique<TfrmCompoundCommandEditor>(services, parent);
        break;
    }
    // Each new instance is translated here, since no instance is reused.
    if (services.Language) TranslateWindow(editor.get(), *services.Language);
    return editor;
}

bool EditCompoundOperator(const TQVXCompoundServices &services, TQVXOperator &op, QWidget *parent) {
    // A fresh instance is made for each call and destroyed when this function returns.
    auto editor = MakeCompoundEditor(services, op, parent);
    if (!editor) return false;
    editor->Open(&op);
    editor->exec();
    // op was changed in place only if this is true.
    return editor->Accepted;
}
