#include "documents/workspace.h"

#include "documents/scriptfile.h"
#include "platform/codepage.h"
#include "prompts/prompts.h"
#include "settings/commatext.h"
#include "settings/commonoptions.h"
#include "settings/messages.h"

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <numeric>

namespace {

const QString CaptionSuffix = QStringLiteral(" - Quivex");

bool Exists(const QString &fileName) { return !fileName.isEmpty() && QFileInfo(fileName).isFile(); }

// A code page the system does not know leaves every character as it was; two
// different known single-byte code pages always move or replace some of the
// upper 128 characters.
bool CodePagesConvertible(int ansi, int oem) {
    if (ansi == oem) return true;
    std::string upper;
    for (int c = 0x80; c <= 0xFF; ++c)
        upper += static_cast<char>(c);
    return AnsiToOem(upper, ansi, oem) != upper && OemToAnsi(upper, oem, ansi) != upper;
}

} // namespace

QString SaveChangesQuestion(const TQVXOpenedFile &d) {
    return Msg(TQVXMsg::StrDoYouWantToSave) + QStringLiteral("\r\n") + d.DisplayName() + QLatin1Char('?');
}

TQVXDocumentWorkspace::TQVXDocumentWorkspace(TQVXCommandCatalogue *catalogue, TQVXOptions &options,
                                             TQVXPrompts &prompts, QObject *parent)
    : QObject(parent), m_catalogue(catalogue), m_options(options), m_prompts(prompts), m_undoTimer(new QTimer(this)) {
    m_undoTimer->setObjectName(QStringLiteral("tmrUndo1"));
    m_undoTimer->setSingleShot(true);
    m_undoTimer->setInterval(m_options.Values().frmMain_tmrUndo1_Interval);
    connect(m_undoTimer, &QTimer::timeout, this, &TQVXDocumentWorkspace::UndoTimerFired);
    connect(&m_options, &TQVXOptions::Changed, this,
            [this] { m_undoTimer->setInterval(m_options.Values().frmMain_tmrUndo1_Interval); });
    if (m_catalogue) m_catalogue->AddListener(this);
}

TQVXDocumentWorkspace::~TQVXDocumentWorkspace() {
    if (m_catalogue) m_catalogue->RemoveListener(this);
    OpenDocuments.Clear();
    ClosedDocuments.Clear();
}

std::unique_ptr<TQVXOpenedFile> TQVXDocumentWorkspace::NewDocument() const {
    auto d = std::make_unique<TQVXOpenedFile>(m_catalogue);
    d->Parser.DisplayEmptyLines = m_options.Values().optDisplayEmptyLines;
    connect(d.get(), &TQVXOpenedFile::DisplayChanged, this, &TQVXDocumentWorkspace::OnDisplayChanged);
    return d;
}

bool TQVXDocumentWorkspace::ScriptRuns() const {
    for (int i = 0; i < OpenDocuments.Count(); ++i)
        if (OpenDocuments.Get(i)->Running) return true;
    return false;
}

int TQVXDocumentWorkspace::UndoCapacity() const { return m_options.Values().optUndoListCapacity; }

std::string TQVXDocumentWorkspace::EditorText(const TQVXOpenedFile &d) const {
    return m_editor ? m_editor->ScriptText() : d.SnapshotText;
}

TQVXResult<std::string> TQVXDocumentWorkspace::CurrentScriptText(const TQVXOpenedFile &d) const {
    if (d.SimpleMode) {
        if (!d.OperatorsEdited) return d.SnapshotText;
        auto generated = d.Parser.TryGetScriptText();
        if (!generated) return TQVXFailure{generated.error()};
        return std::move(*generated);
    }
    if (&d == ActiveDocument()) return EditorText(d);
    return d.SnapshotText;
}

void TQVXDocumentWorkspace::TakeGeneratedText(TQVXOpenedFile &d) {
    if (!d.OperatorsEdited) return;
    if (auto text = d.Parser.TryGetScriptText()) {
        d.SnapshotText = std::move(*text);
        d.OperatorsEdited = false;
    }
}

void TQVXDocumentWorkspace::OnDisplayChanged() {
    auto *d = qobject_cast<TQVXOpenedFile *>(sender());
    if (d && OpenDocuments.IndexOf(d) >= 0) emit DisplayNameChanged(d);
}

// ---- Showing the active document

void TQVXDocumentWorkspace::CommitActive() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    emit ViewStateWanted(d);
    if (d->SimpleMode) {
        TakeGeneratedText(*d);
        return;
    }
    // Typing not yet recorded becomes its undo step now, before the document leaves the views.
    const bool parsed = FlushUndoTimer();
    d->SnapshotText = EditorText(*d);
    if (!parsed) d->Parser.ParseText(d->SnapshotText);
}

void TQVXDocumentWorkspace::ShowRows(TQVXOpenedFile &d, TQVXItemRows rows) {
    d.Rows = std::make_shared<const TQVXItemRows>(std::move(rows));
    emit ActiveDocumentChanged(&d, d.Rows);
}

void TQVXDocumentWorkspace::Show(TQVXOpenedFile &d) {
    d.Parser.DisplayEmptyLines = m_options.Values().optDisplayEmptyLines;
    if (d.SimpleMode) {
        d.Parser.ParseText(d.SnapshotText);
        d.OperatorsEdited = false;
        ShowRows(d, d.Parser.BuildRows());
        return;
    }
    d.Rows.reset();
    // The editor gets the text as it was read or typed; only list changes made in Simple Mode write it anew.
    TakeGeneratedText(d);
    d.OperatorsEdited = false;
    emit ActiveDocumentChanged(&d, nullptr);
}

void TQVXDocumentWorkspace::ActivateDocument(TQVXOpenedFile *d) {
    if (!d || d == ActiveDocument()) return;
    CommitActive();
    // A document out of sight keeps no rows: they are built again when it is shown.
    if (TQVXOpenedFile *leaving = ActiveDocument()) leaving->Rows.reset();
    ActiveIndex = OpenDocuments.IndexOf(d);
    Show(*d);
    emit DisplayNameChanged(d);
    emit CaptionChanged(d->DisplayName() + CaptionSuffix);
}

TQVXOpenedFile *TQVXDocumentWorkspace::AddDocument(std::unique_ptr<TQVXOpenedFile> d) {
    d->SetRunning(false);
    TQVXOpenedFile *added = OpenDocuments.Add(std::move(d));
    emit DocumentAdded(added);
    ActivateDocument(added);
    return added;
}

TQVXOpenedFile *TQVXDocumentWorkspace::AddNewDocument(const std::string &text) {
    auto d = NewDocument();
    d->Saved = false;
    const TQVXOpenedFile *active = ActiveDocument();
    const int startMode = m_options.Values().optAutoStartMode;
    d->SimpleMode = startMode == 1 || (startMode != 2 && active && active->SimpleMode);
    if (!d->SimpleMode) d->Parser.ParseText(text);
    d->SnapshotText = text;
    TQVXOpenedFile *added = AddDocument(std::move(d));
    emit CaptionChanged(QStringLiteral("Quivex"));
    return added;
}

void TQVXDocumentWorkspace::SwitchToSimpleMode() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d || d->SimpleMode) return;
    emit ViewStateWanted(d);
    FlushUndoTimer();
    // Showing the document parses SnapshotText into the operators; parsing it here too would do it twice.
    d->SnapshotText = EditorText(*d);
    d->SimpleMode = true;
    d->OperatorsEdited = false;
    Show(*d);
}

void TQVXDocumentWorkspace::SwitchToProfessionalMode() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d || !d->SimpleMode) return;
    emit ViewStateWanted(d);
    d->SimpleMode = false;
    Show(*d);
}

// ---- Undo and redo

void TQVXDocumentWorkspace::TextEdited() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    d->SetSaved(false);
    if (!m_undoTimer->isActive()) {
        m_undoTimerDocument = d;
        m_undoTimer->start();
        // Undo has something to take back from the first keystroke on.
        emit UndoStepsChanged();
    }
}

bool TQVXDocumentWorkspace::TypingPending(const TQVXOpenedFile &d) const {
    return m_undoTimer->isActive() && m_undoTimerDocument == &d && !d.SimpleMode;
}

void TQVXDocumentWorkspace::PushTypingStep(TQVXOpenedFile &d) {
    // Until the burst is recorded the operators hold the text from before it, which its step must restore; the
    // step is taken after the burst rather than at its first keystroke, so typing never waits for a copy.
    d.PushUndo(UndoCapacity());
    d.ClearRedo();
}

bool TQVXDocumentWorkspace::RecordPendingTyping(TQVXOpenedFile &d) {
    if (!TypingPending(d)) return false;
    DropUndoTimer();
    PushTypingStep(d);
    return true;
}

void TQVXDocumentWorkspace::UndoTimerFired() {
    TQVXOpenedFile *d = ActiveDocument();
    // Typing belongs to the document it was made in; another one shown since must not get the step.
    if (d && d == m_undoTimerDocument && !d->SimpleMode) {
        PushTypingStep(*d);
        d->Parser.ParseText(EditorText(*d));
        emit UndoStepsChanged();
    }
    m_undoTimerDocument = nullptr;
}

bool TQVXDocumentWorkspace::FlushUndoTimer() {
    if (!m_undoTimer->isActive()) return false;
    m_undoTimer->stop();
    TQVXOpenedFile *d = ActiveDocument();
    const bool recorded = d && d == m_undoTimerDocument && !d->SimpleMode;
    UndoTimerFired();
    return recorded;
}

void TQVXDocumentWorkspace::DropUndoTimer() {
    m_undoTimer->stop();
    m_undoTimerDocument = nullptr;
}

void TQVXDocumentWorkspace::SaveUndoStep(TQVXOpenedFile &d) {
    // Typing not yet recorded is a step of its own, before the command's.
    RecordPendingTyping(d);
    if (!d.SimpleMode && &d == ActiveDocument()) d.Parser.ParseText(EditorText(d));
    d.PushUndo(UndoCapacity());
    d.ClearRedo();
    emit UndoStepsChanged();
}

void TQVXDocumentWorkspace::RefreshAfterUndo(TQVXOpenedFile &d, bool reparse, const std::vector<int> &sources) {
    emit ViewStateWanted(&d);
    if (d.SimpleMode) {
        d.OperatorsEdited = true;
        TBATParser &parser = d.Parser;
        parser.DisplayEmptyLines = m_options.Values().optDisplayEmptyLines;
        // Rows of the operators the step left in place are kept from the rows on show.
        if (RowsOnShowFit(d))
            ShowRows(d, parser.RemapRows(*d.Rows, sources));
        else
            ShowRows(d, parser.BuildRows());
        return;
    }
    if (auto text = d.Parser.TryGetScriptText()) d.SnapshotText = std::move(*text);
    emit ActiveDocumentChanged(&d, nullptr);
    if (reparse) {
        // The model follows what the editor holds after the text went through it.
        d.SnapshotText = EditorText(d);
        d.Parser.ParseText(d.SnapshotText);
    }
}

void TQVXDocumentWorkspace::Undo() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    // Typing the timer still waits for is the step undone first; the typed text goes to Redo.
    RecordPendingTyping(*d);
    if (d->UndoStack.empty()) return;
    DropUndoTimer();
    if (!d->SimpleMode) d->Parser.ParseText(EditorText(*d));
    std::vector<int> sources;
    if (!d->Undo(UndoCapacity(), &sources)) return;
    RefreshAfterUndo(*d, true, sources);
    d->SetSaved(false);
    emit UndoStepsChanged();
}

void TQVXDocumentWorkspace::Redo() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d || d->RedoStack.empty()) return;
    DropUndoTimer();
    if (!d->SimpleMode) d->Parser.ParseText(EditorText(*d));
    std::vector<int> sources;
    if (!d->Redo(UndoCapacity(), &sources)) return;
    RefreshAfterUndo(*d, false, sources);
    d->SetSaved(false);
    emit UndoStepsChanged();
}

// ---- Simple Mode list operations

int TQVXDocumentWorkspace::SelectedItem(int row) const {
    const TQVXOpenedFile *d = ActiveDocument();
    if (!d || !d->SimpleMode || row < 0 || row >= static_cast<int>(d->Parser.RowMap.size())) return -1;
    return d->Parser.RowMap[static_cast<std::size_t>(row)];
}

int TQVXDocumentWorkspace::ShownNeighbour(const TQVXOpenedFile &d, int a, int step) const {
    const TQVXOperatorList &ops = d.Parser.Operators;
    for (int i = a + step; i >= 0 && i < ops.Count(); i += step)
        if (m_options.Values().optDisplayEmptyLines || !ops.Get(i)->IsEmptyLine) return i;
    return -1;
}

bool TQVXDocumentWorkspace::RowsOnShowFit(const TQVXOpenedFile &d) const {
    return d.Rows && d.Rows->EmptyLinesShown == d.Parser.DisplayEmptyLines && d.Rows->Count() == d.Parser.RowMap.size();
}

namespace {

// Where each operator of the list stood before the changes, -1 for one the changes put in.
template <typename Change> std::vector<int> SourcesAfter(int countNow, std::initializer_list<Change> changes) {
    int countBefore = countNow;
    for (const auto &change : changes)
        countBefore -= change.Inserted - change.Removed;
    std::vector<int> sources(static_cast<std::size_t>(std::max(0, countBefore)));
    std::iota(sources.begin(), sources.end(), 0);
    for (const auto &change : changes) {
        const auto at = sources.begin() + change.At;
        sources.insert(sources.erase(at, at + change.Removed), static_cast<std::size_t>(change.Inserted), -1);
    }
    return sources;
}

} // namespace

void TQVXDocumentWorkspace::ShowListChange(TQVXOpenedFile &d, std::initializer_list<RowSplice> changes, int op,
                                           int fallbackRow) {
    TBATParser &parser = d.Parser;
    parser.DisplayEmptyLines = m_options.Values().optDisplayEmptyLines;
    // The rows on show describe the list before the change: only the changed
    // rows are rendered again, which keeps editing a long script quick.
    TQVXItemRows rows = RowsOnShowFit(d) ? parser.RemapRows(*d.Rows, SourcesAfter(parser.Operators.Count(), changes))
                                         : parser.BuildRows();
    const auto &map = parser.RowMap;
    const auto found = std::find(map.begin(), map.end(), op);
    d.SelectedRow = found != map.end() ? static_cast<int>(found - map.begin()) : fallbackRow;
    d.OperatorsEdited = true;
    d.SetSaved(false);
    ShowRows(d, std::move(rows));
    emit UndoStepsChanged();
}

void TQVXDocumentWorkspace::RemoveItem(int row, const std::function<bool()> &confirm) {
    TQVXOpenedFile *d = ActiveDocument();
    const int a = SelectedItem(row);
    if (!d || a < 0) return;
    // Declined, the list and its selection stay as they are.
    if (confirm && !confirm()) return;
    SaveUndoStep(*d);
    d->Parser.Operators.Delete(a);
    // The row that took the removed item's place, or the new last row after the last one went.
    const int rows = static_cast<int>(d->Parser.RowMap.size()) - 1;
    ShowListChange(*d, {{a, 1, 0}}, -1, rows <= 0 ? -1 : std::min(row, rows - 1));
}

void TQVXDocumentWorkspace::MoveItem(int row, TQVXMove move) {
    TQVXOpenedFile *d = ActiveDocument();
    const int a = SelectedItem(row);
    if (!d || a < 0) return;
    const int last = d->Parser.Operators.Count() - 1;
    int target = -1;
    switch (move) {
    case TQVXMove::Up:
        target = a > 0 ? ShownNeighbour(*d, a, -1) : -1;
        break;
    // Taken out first, the item lands at the neighbour's index, directly below it.
    case TQVXMove::Down:
        target = a < last ? ShownNeighbour(*d, a, 1) : -1;
        break;
    case TQVXMove::ToTop:
        target = a > 0 ? 0 : -1;
        break;
    case TQVXMove::ToBottom:
        target = a < last ? last : -1;
        break;
    }
    if (target < 0 || target == a) return;
    SaveUndoStep(*d);
    d->Parser.Operators.Move(a, target);
    ShowListChange(*d, {{a, 1, 0}, {target, 0, 1}}, target, row);
}

std::unique_ptr<TQVXOperator> TQVXDocumentWorkspace::ItemCopy(int row) const {
    const int a = SelectedItem(row);
    if (a < 0) return nullptr;
    auto copy = ActiveDocument()->Parser.Operators.Get(a)->Clone();
    // The copy is for changing: it is written by the generator, not as the item was read.
    copy->Kept = {};
    return copy;
}

std::unique_ptr<TQVXOperator> TQVXDocumentWorkspace::ReadBack(const TQVXOpenedFile &d,
                                                              std::unique_ptr<TQVXOperator> op) const {
    try {
        std::string line = op->GetLine();
        if (auto parsed = d.Parser.ParseLine(line)) return parsed;
    } catch (const GeneratorError &) {
        // An operator that cannot be written stays as the dialog made it; saving reports it.
    }
    return op;
}

void TQVXDocumentWorkspace::PlaceItem(int row, std::unique_ptr<TQVXOperator> op, bool insert) {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d || !d->SimpleMode || !op) return;
    op = ReadBack(*d, std::move(op));
    SaveUndoStep(*d);
    TQVXOperatorList &ops = d->Parser.Operators;
    int at = ops.Count();
    if (insert) at = std::max(0, SelectedItem(row));
    ops.Insert(at, std::move(op));
    ShowListChange(*d, {{at, 0, 1}}, at, std::max(0, row));
}

void TQVXDocumentWorkspace::ReplaceItem(int row, std::unique_ptr<TQVXOperator> op) {
    TQVXOpenedFile *d = ActiveDocument();
    const int a = SelectedItem(row);
    if (!d || a < 0 || !op) return;
    op = ReadBack(*d, std::move(op));
    TQVXOperator &old = *d->Parser.Operators.Get(a);
    if (SameOperator(*op, old)) return;
    try {
        // Confirmed without a change: the line is the same, so nothing is recorded or unsaved.
        if (op->GetLine() == old.GetLine()) return;
    } catch (const GeneratorError &) {
    }
    SaveUndoStep(*d);
    d->Parser.Operators.Replace(a, std::move(op));
    ShowListChange(*d, {{a, 1, 1}}, a, row);
}

std::string CommandTemplate(const TQVXCommand &command, bool withDescription) {
    std::string text = ScriptName(command) + "\r\n";
    if (!withDescription) return text;
    text += "rem " + command.Description + "\r\n";
    for (const auto &param : command.Params)
        text += "rem " + param->Name + " - " + param->Description + "\r\n";
    return text + "\r\n";
}

std::optional<std::string> TQVXDocumentWorkspace::ItemLine(int row) const {
    const TQVXOpenedFile *d = ActiveDocument();
    const int a = SelectedItem(row);
    if (!d || a < 0) return std::nullopt;
    try {
        return d->Parser.Operators.Get(a)->ScriptLine();
    } catch (const GeneratorError &) {
        // An item that cannot be written has no line to give; saving reports it.
        return std::nullopt;
    }
}

std::optional<std::string> TQVXDocumentWorkspace::CutItem(int row) {
    std::optional<std::string> line = ItemLine(row);
    if (line) RemoveItem(row, nullptr);
    return line;
}

bool TQVXDocumentWorkspace::PasteItems(int row, std::string_view text) {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d || !d->SimpleMode) return false;
    // Logical lines as the parser reads a script: a line ending in a caret takes the next one.
    std::vector<std::string> lines;
    std::size_t i = 0;
    bool continued = false;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n')
            ++end;
        const std::string_view line = text.substr(i, end - i);
        if (continued)
            lines.back().append("\r\n").append(line);
        else
            lines.emplace_back(line);
        continued = !line.empty() && line.back() == '^';
        i = end;
        if (i < text.size() && text[i] == '\r') ++i;
        if (i < text.size() && text[i] == '\n' && (i == end || text[end] == '\r')) ++i;
    }
    if (lines.empty()) return false;
    SaveUndoStep(*d);
    TQVXOperatorList &ops = d->Parser.Operators;
    const int at = std::max(0, SelectedItem(row));
    // The pasted lines are written as pasted, each with the document's line end,
    // from one copy of their own.
    auto pasted = std::make_shared<std::string>();
    std::vector<std::uint32_t> starts;
    for (const std::string &line : lines) {
        starts.push_back(static_cast<std::uint32_t>(pasted->size()));
        *pasted += line;
        *pasted += d->Parser.LineEnd;
    }
    starts.push_back(static_cast<std::uint32_t>(pasted->size()));
    const std::shared_ptr<const std::string> kept = std::move(pasted);
    for (std::size_t k = 0; k < lines.size(); ++k) {
        TQVXOperator *op = ops.Insert(at + static_cast<int>(k), d->Parser.ParseLine(lines[k]));
        op->Kept = {kept, starts[k], starts[k + 1] - starts[k]};
    }
    ShowListChange(*d, {{at, 0, static_cast<int>(lines.size())}}, at, std::max(0, row));
    return true;
}

// ---- Professional Mode commands

namespace {

bool IsLineEnd(char c) { return c == '\r' || c == '\n'; }

// The start of the line that holds position `at`.
std::size_t LineStartAt(std::string_view text, std::size_t at) {
    while (at > 0 && !IsLineEnd(text[at - 1]))
        --at;
    return at;
}

// The end of the line that holds position `at`, before its line end.
std::size_t LineEndAt(std::string_view text, std::size_t at) {
    while (at < text.size() && !IsLineEnd(text[at]))
        ++at;
    return at;
}

// The start of line `line` (0-based; CR LF, CR and LF each end one); npos past the last line.
std::size_t StartOfLine(std::string_view text, int line) {
    std::size_t at = 0;
    for (int k = 0; k < line; ++k) {
        at = LineEndAt(text, at);
        if (at == text.size()) return std::string_view::npos;
        at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }
    return at;
}

} // namespace

TQVXOpenedFile *TQVXDocumentWorkspace::ActiveProfessional() const {
    TQVXOpenedFile *d = ActiveDocument();
    return d && !d->SimpleMode && m_editor ? d : nullptr;
}

void TQVXDocumentWorkspace::ChangeEditorText(TQVXOpenedFile &d, const std::string &before, std::size_t from,
                                             std::size_t to, std::string_view text,
                                             TQVXScriptEditor::Selection select) {
    // Typing the timer waited for is a step of its own; this one holds the text just before the change.
    RecordPendingTyping(d);
    d.Parser.ParseText(before);
    d.PushUndo(UndoCapacity());
    d.ClearRedo();
    m_editor->ReplaceScriptText(from, to, text, select);
    d.SnapshotText = m_editor->ScriptText();
    d.Parser.ParseText(d.SnapshotText);
    d.SetSaved(false);
    emit UndoStepsChanged();
}

bool TQVXDocumentWorkspace::ReplaceSelection(std::size_t from, std::size_t to, std::string_view text) {
    TQVXOpenedFile *d = ActiveProfessional();
    if (!d) return false;
    const std::string before = m_editor->ScriptText();
    to = std::min(to, before.size());
    from = std::min(from, to);
    // Pasted lines take the line ends the document has, as the editor's own keys write them.
    const std::string inserted = ConvertLineEnds(text, LineEndOf(before));
    if (from == to && inserted.empty()) return false;
    const std::size_t caret = from + inserted.size();
    ChangeEditorText(*d, before, from, to, inserted, std::pair{caret, caret});
    return true;
}

bool TQVXDocumentWorkspace::RunBlockCommand(TQVXBlockCommand command, std::size_t from, std::size_t to) {
    TQVXOpenedFile *d = ActiveProfessional();
    if (!d) return false;
    const std::string before = m_editor->ScriptText();
    to = std::min(to, before.size());
    from = std::min(from, to);
    const std::size_t start = LineStartAt(before, from);
    std::size_t last = to;
    // A selection that ends where a later line starts leaves that line out.
    if (to > from && LineStartAt(before, to) == to && to > start) {
        last = to - 1;
        if (last > start && before.compare(last - 1, 2, "\r\n") == 0) --last;
    }
    const std::size_t end = LineEndAt(before, last);
    const std::string_view block = std::string_view(before).substr(start, end - start);
    const std::string changed = ApplyBlockCommandToLines(command, block);
    if (changed == block) return false;
    // The changed lines stay selected, so the next block command takes the same block.
    ChangeEditorText(*d, before, start, end, changed, std::pair{start, start + changed.size()});
    return true;
}

TQVXReplaced TQVXDocumentWorkspace::ReplaceMatches(std::size_t from, std::string_view needle,
                                                   std::string_view replacement, TQVXSearchOptions options, bool all) {
    TQVXOpenedFile *d = ActiveProfessional();
    if (!d || needle.empty()) return {};
    const std::string before = m_editor->ScriptText();
    from = std::min(from, before.size());
    std::size_t end = from;
    TQVXReplaced result;
    if (all) {
        result = ReplaceAllMatches(std::string_view(before).substr(from), needle, replacement, options);
        end = before.size();
    } else if (const std::size_t at = FindForward(before, needle, from, options); at != std::string::npos) {
        result.Text = before.substr(from, at - from).append(replacement);
        result.Count = 1;
        end = at + needle.size();
    }
    if (result.Count == 0) return result;
    // After one replacement the caret stands behind it, so the next Replace takes the next match.
    const std::size_t caret = all ? from : from + result.Text.size();
    ChangeEditorText(*d, before, from, end, result.Text, std::pair{caret, caret});
    return result;
}

void TQVXDocumentWorkspace::InsertLines(int line, std::string_view lines) {
    TQVXOpenedFile *d = ActiveProfessional();
    if (!d || lines.empty()) return;
    const std::string before = m_editor->ScriptText();
    std::size_t at = StartOfLine(before, std::max(0, line));
    std::string inserted(lines);
    if (at == std::string_view::npos) {
        // Past the end: the lines start a line of their own after the last one.
        at = before.size();
        if (!before.empty() && !IsLineEnd(before.back())) inserted.insert(0, "\r\n");
    }
    ChangeEditorText(*d, before, at, at, inserted, std::nullopt);
}

bool TQVXDocumentWorkspace::RewriteText(std::string_view before, std::string_view after) {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d || before == after) return false;
    if (d->SimpleMode) {
        auto current = CurrentScriptText(*d);
        if (!current || *current != before) return false;
        SaveUndoStep(*d);
        // The list is read from the new text, so the lines the change left alone are saved as they were.
        d->SnapshotText = std::string(after);
        d->Parser.DisplayEmptyLines = m_options.Values().optDisplayEmptyLines;
        d->Parser.ParseText(d->SnapshotText);
        d->OperatorsEdited = false;
        d->SetSaved(false);
        ShowRows(*d, d->Parser.BuildRows());
        emit UndoStepsChanged();
        return true;
    }
    if (!ActiveProfessional()) return false;
    const std::string current = m_editor->ScriptText();
    if (current != before) return false;
    // Only the part that differs goes through the editor, so its marks and folds elsewhere stay.
    std::size_t head = 0;
    while (head < before.size() && head < after.size() && before[head] == after[head])
        ++head;
    std::size_t tail = 0;
    while (tail < before.size() - head && tail < after.size() - head &&
           before[before.size() - 1 - tail] == after[after.size() - 1 - tail])
        ++tail;
    ChangeEditorText(*d, current, head, before.size() - tail, after.substr(head, after.size() - tail - head),
                     std::pair{head, head});
    return true;
}

// ---- Closing

bool TQVXDocumentWorkspace::ReportWriteFailure(const QString &fileName, const std::string &error) {
    m_prompts.Error(Msg(TQVXMsg::Msg_CannotSaveFile) + QStringLiteral("\r\n") + fileName + QStringLiteral("\r\n") +
                    QString::fromStdString(error));
    return false;
}

std::optional<QString> TQVXDocumentWorkspace::AskSaveFileName(const QString &proposed) {
    TQVXFileDialogRequest request;
    request.Title = Msg(TQVXMsg::Msg_DialogSaveAs);
    request.Filter = Msg(TQVXMsg::Msg_FilterBatchFiles);
    request.DefaultSuffix = QStringLiteral("bat");
    // A named document proposes its own file; a new one starts where the dialog was used last.
    request.InitialPath = proposed.isEmpty() ? DialogFolders.SaveFolder() : proposed;
    auto chosen = m_prompts.SaveFileName(request);
    if (chosen) DialogFolders.SavedTo(*chosen);
    return chosen;
}

bool TQVXDocumentWorkspace::ConfirmOverwrite(const QString &fileName) {
    return !QFileInfo::exists(fileName) || m_prompts.Message(TQVXPromptKind::Warning, Msg(TQVXMsg::StrDoYouWantToOverw),
                                                             TQVXPromptButtons::YesNo) == TQVXPromptAnswer::Yes;
}

bool TQVXDocumentWorkspace::QueryCloseDocument(TQVXOpenedFile &d) {
    if (!d.Saved) {
        const TQVXPromptAnswer answer =
            m_prompts.Message(TQVXPromptKind::Confirmation, SaveChangesQuestion(d), TQVXPromptButtons::YesNoCancel);
        if (answer == TQVXPromptAnswer::Cancel) return false;
        if (answer == TQVXPromptAnswer::Yes) {
            if (&d == ActiveDocument()) CommitActive();
            if (!d.FileName.isEmpty()) {
                if (auto w = WriteDocument(d, d.FileName, false); !w) return ReportWriteFailure(d.FileName, w.error());
                d.SetSaved(true);
            } else {
                const auto chosen = AskSaveFileName(QString());
                if (!chosen || !ConfirmOverwrite(*chosen)) return false;
                if (auto w = WriteDocument(d, *chosen, false); !w) return ReportWriteFailure(*chosen, w.error());
                d.FileName = *chosen;
                d.SetSaved(true);
                AddRecentFile(*chosen);
            }
        }
    }
    // A document runs only while its process lives; closing it ends the run.
    if (d.Running && !m_prompts.Confirm(Msg(TQVXMsg::Msg_ProcessorStillRunning))) return false;
    return true;
}

void TQVXDocumentWorkspace::RemoveClosed(TQVXOpenedFile *d, bool keep) {
    const int index = OpenDocuments.IndexOf(d);
    const bool wasActive = index == ActiveIndex;
    TQVXOpenedFile *active = ActiveDocument();
    if (m_undoTimerDocument == d) DropUndoTimer();
    auto taken = OpenDocuments.Remove(d);
    // The views let go of the document after the list changed, so a tab bar's own
    // selection change finds no document to activate.
    ActiveIndex = wasActive ? -1 : OpenDocuments.IndexOf(active);
    emit DocumentClosing(taken.get());
    taken->Rows.reset();
    if (keep)
        ClosedDocuments.Add(std::move(taken));
    else
        taken.reset();
    if (OpenDocuments.Count() == 0) {
        ActiveIndex = -1;
        emit ActiveDocumentChanged(nullptr, nullptr);
        return;
    }
    if (wasActive && keep) {
        TQVXOpenedFile *next = OpenDocuments.Get(index);
        if (!next) next = OpenDocuments.Get(index - 1);
        ActivateDocument(next);
    }
}

void TQVXDocumentWorkspace::CloseDocument(TQVXOpenedFile *d) {
    if (!d || OpenDocuments.IndexOf(d) < 0 || !QueryCloseDocument(*d)) return;
    // Undo Close Tab brings it back as it was last shown, the latest typing included.
    if (d == ActiveDocument()) CommitActive();
    RemoveClosed(d, true);
}

void TQVXDocumentWorkspace::CloseActive() { CloseDocument(ActiveDocument()); }

bool TQVXDocumentWorkspace::CloseAll() {
    bool all = true;
    while (TQVXOpenedFile *d = OpenDocuments.Get(0)) {
        if (!QueryCloseDocument(*d)) {
            all = false;
            break;
        }
        RemoveClosed(d, false);
    }
    // When the active document went before a refusal, the first one left takes over.
    if (ActiveIndex < 0 && OpenDocuments.Count() > 0) ActivateDocument(OpenDocuments.Get(0));
    return all;
}

void TQVXDocumentWorkspace::CloseAllExceptActive() {
    if (OpenDocuments.Count() == 0) return;
    TQVXOpenedFile *keep = ActiveDocument() ? ActiveDocument() : OpenDocuments.Get(0);
    for (int i = 0; i < OpenDocuments.Count();) {
        TQVXOpenedFile *d = OpenDocuments.Get(i);
        if (d == keep) {
            ++i;
            continue;
        }
        if (!QueryCloseDocument(*d)) break;
        RemoveClosed(d, false);
    }
    ActivateDocument(keep);
}

void TQVXDocumentWorkspace::UndoCloseTab() {
    if (ClosedDocuments.Count() == 0) return;
    auto d = ClosedDocuments.Remove(ClosedDocuments.Get(ClosedDocuments.Count() - 1));
    AddDocument(std::move(d));
}

bool TQVXDocumentWorkspace::CloseForShutdown() {
    DropUndoTimer();
    if (OpenDocuments.Count() > 0) {
        QStringList names;
        for (int i = 0; i < OpenDocuments.Count(); ++i)
            names << OpenDocuments.Get(i)->FileName;
        TQVXCommonOptions values = m_options.Values();
        values.optLastOpenedFile = JoinCommaText(names);
        m_options.SetValues(values);
    }
    return CloseAll();
}

// ---- Opening

void TQVXDocumentWorkspace::AddRecentFile(const QString &fileName) {
    RecentFiles.Add(fileName);
    emit RecentFilesChanged();
}

TQVXOpenedFile *TQVXDocumentWorkspace::OpenFile(const QString &fileName, TQVXModeRule rule, QString *error) {
    if (!Exists(fileName)) {
        emit RecentFilesChanged();
        return nullptr;
    }
    const auto text = ReadScriptFile(fileName, TQVXLineEnds::AsIs);
    if (!text) {
        if (error) *error = QString::fromStdString(text.error());
        return nullptr;
    }
    auto d = NewDocument();
    d->FileName = fileName;
    d->Saved = true;
    const TQVXOpenedFile *active = ActiveDocument();
    const int startMode = m_options.Values().optAutoStartMode;
    if (rule == TQVXModeRule::User && startMode == 1)
        d->SimpleMode = true;
    else if (rule == TQVXModeRule::User && startMode == 2)
        d->SimpleMode = false;
    else
        d->SimpleMode = active ? active->SimpleMode : false;
    // Showing a Simple Mode document parses SnapshotText itself; parsing here as well would do it twice.
    if (!d->SimpleMode) d->Parser.ParseText(*text);
    d->SnapshotText = *text;
    AddRecentFile(fileName);
    return AddDocument(std::move(d));
}

void TQVXDocumentWorkspace::OpenFiles(const QStringList &fileNames) {
    for (const QString &name : fileNames) {
        QString error;
        if (!OpenFile(name, TQVXModeRule::User, &error) && Exists(name)) {
            m_prompts.Error(Msg(TQVXMsg::Msg_CannotOpenFile) + QStringLiteral("\r\n") + name + QStringLiteral("\r\n") +
                            error);
            return;
        }
    }
}

void TQVXDocumentWorkspace::OpenRecentFile(const QString &fileName) {
    if (!OpenFile(fileName, TQVXModeRule::User)) {
        RecentFiles.Remove(fileName);
        emit RecentFilesChanged();
    }
}

void TQVXDocumentWorkspace::OpenStartupFiles(const QStringList &scripts) {
    // A file named twice gets one tab: two tabs of one file would each save over the other's edits.
    QStringList opened;
    const auto firstTime = [&opened](const QString &name) {
        const QString path = QDir::cleanPath(QFileInfo(QDir::fromNativeSeparators(name)).absoluteFilePath());
        if (opened.contains(path)) return false;
        opened << path;
        return true;
    };
    for (const QString &script : scripts)
        if (Exists(script) && firstTime(script)) OpenFile(script, TQVXModeRule::Startup);
    if (!m_options.Values().optAutoLoadLastOpenedFile) return;
    for (const QString &name : SplitCommaText(m_options.Values().optLastOpenedFile)) {
        if (!Exists(name) || !firstTime(name)) continue;
        if (!OpenFile(name, TQVXModeRule::Startup)) {
            RecentFiles.Remove(name);
            emit RecentFilesChanged();
        }
    }
}

// ---- Saving

TQVXResult<void> TQVXDocumentWorkspace::WriteDocument(TQVXOpenedFile &d, const QString &fileName, bool backup) {
    const TQVXCommonOptions &options = m_options.Values();
    if (backup && options.optBackup && QFileInfo::exists(fileName))
        if (auto copied = MakeBackupCopy(fileName, options.optBackupSuffix); !copied) return copied;
    const auto text = CurrentScriptText(d);
    if (!text) return TQVXFailure{text.error()};
    return WriteScriptFile(fileName, *text, TQVXLineEnds::AsIs);
}

void TQVXDocumentWorkspace::ShowSaved(TQVXOpenedFile &d) {
    Show(d);
    emit CaptionChanged(d.DisplayName() + CaptionSuffix);
    emit DisplayNameChanged(&d);
}

bool TQVXDocumentWorkspace::Save() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return false;
    if (d->FileName.isEmpty()) return SaveAs();
    CommitActive();
    if (auto w = WriteDocument(*d, d->FileName, true); !w) return ReportWriteFailure(d->FileName, w.error());
    d->SetSaved(true);
    ShowSaved(*d);
    return true;
}

bool TQVXDocumentWorkspace::SaveAs() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return false;
    CommitActive();
    const auto text = CurrentScriptText(*d);
    if (!text) return ReportWriteFailure(d->FileName, text.error());
    const auto chosen = AskSaveFileName(d->FileName);
    if (!chosen || !ConfirmOverwrite(*chosen)) return false;
    if (QFileInfo::exists(*chosen) && m_options.Values().optBackup)
        if (auto copied = MakeBackupCopy(*chosen, m_options.Values().optBackupSuffix); !copied)
            return ReportWriteFailure(*chosen, copied.error());
    if (auto written = WriteScriptFile(*chosen, *text, TQVXLineEnds::AsIs); !written)
        return ReportWriteFailure(*chosen, written.error());
    d->FileName = *chosen;
    d->SetSaved(true);
    AddRecentFile(*chosen);
    ShowSaved(*d);
    return true;
}

bool TQVXDocumentWorkspace::SaveAll() {
    for (int i = 0; i < OpenDocuments.Count(); ++i) {
        TQVXOpenedFile *d = OpenDocuments.Get(i);
        if (d == ActiveDocument()) CommitActive();
        if (!d->FileName.isEmpty()) {
            if (auto w = WriteDocument(*d, d->FileName, true); !w) return ReportWriteFailure(d->FileName, w.error());
            d->SetSaved(true);
        } else {
            const auto chosen = AskSaveFileName(QString());
            if (!chosen) continue;
            if (!ConfirmOverwrite(*chosen)) return false;
            if (auto w = WriteDocument(*d, *chosen, false); !w) return ReportWriteFailure(*chosen, w.error());
            d->FileName = *chosen;
            d->SetSaved(true);
            AddRecentFile(*chosen);
        }
        emit DisplayNameChanged(d);
    }
    return true;
}

// ---- Encoding

void TQVXDocumentWorkspace::Convert(bool toDos) {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return;
    if (d->SimpleMode) {
        m_prompts.Information(Msg(TQVXMsg::StrProfModeOnly));
        return;
    }
    const int ansi = m_options.Values().optAnsiCodePage;
    const int oem = m_options.Values().optOemCodePage;
    if (!CodePagesConvertible(ansi, oem)) {
        m_prompts.Error(Msg(TQVXMsg::Msg_CodePagesNotConvertible).arg(ansi).arg(oem));
        return;
    }
    SaveUndoStep(*d);
    const std::string text = EditorText(*d);
    emit ViewStateWanted(d);
    d->SnapshotText = toDos ? AnsiToOem(text, ansi, oem) : OemToAnsi(text, oem, ansi);
    emit ActiveDocumentChanged(d, nullptr);
    d->SnapshotText = EditorText(*d);
    d->Parser.ParseText(d->SnapshotText);
    d->SetSaved(false);
}

void TQVXDocumentWorkspace::ConvertToDos() { Convert(true); }
void TQVXDocumentWorkspace::ConvertToWindows() { Convert(false); }

// ---- Catalogue rebuilds

void TQVXDocumentWorkspace::CatalogueAboutToChange() {
    // The active document's views hold its latest text; it goes into the document before every document keeps its text.
    CommitActive();
    for (TQVXOpenedFilesManager *list : {&OpenDocuments, &ClosedDocuments})
        for (int i = 0; i < list->Count(); ++i)
            list->Get(i)->CatalogueAboutToChange();
}

void TQVXDocumentWorkspace::CatalogueChanged() {
    for (TQVXOpenedFilesManager *list : {&OpenDocuments, &ClosedDocuments})
        for (int i = 0; i < list->Count(); ++i)
            list->Get(i)->CatalogueChanged();
    emit DocumentsReparsed();
    if (TQVXOpenedFile *d = ActiveDocument()) Show(*d);
}

// ---- Running

std::optional<QString> TQVXDocumentWorkspace::OfferSaveBeforeRun() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return std::nullopt;
    if (!d->Saved && m_prompts.Message(TQVXPromptKind::Confirmation, SaveChangesQuestion(*d),
                                       TQVXPromptButtons::YesNo) == TQVXPromptAnswer::Yes)
        Save();
    if (d->Saved && !d->FileName.isEmpty()) return d->FileName;
    return std::nullopt;
}

TQVXResult<std::string> TQVXDocumentWorkspace::TextToRun() {
    TQVXOpenedFile *d = ActiveDocument();
    if (!d) return TQVXFailure{"No document is open."};
    CommitActive();
    // The script runs as it would be saved.
    return CurrentScriptText(*d);
}
