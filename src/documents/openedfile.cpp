#include "documents/openedfile.h"

#include "model/halves.h"
#include "settings/messages.h"

#include <QFileInfo>

#include <algorithm>
#include <unordered_map>

namespace {

const TQVXCommandList *CommandsOf(TQVXCommandCatalogue *catalogue) {
    return catalogue ? &catalogue->Commands() : nullptr;
}

std::string TextOf(const TQVXOperatorList &list, const TQVXCommandList *commands) {
    TBATParser writer(commands);
    writer.Operators.Assign(list);
    auto text = writer.TryGetScriptText();
    return text ? std::move(text).value() : std::string();
}

std::string TextOf(const TQVXUndoSnapshot &step, const TQVXCommandList *commands) {
    TQVXOperatorList list;
    step.RestoreInto(list);
    return TextOf(list, commands);
}

void Mix(std::size_t &seed, std::size_t value) { seed ^= value + 0x9e3779b97f4a7c15ULL + (seed << 6) + (seed >> 2); }

std::size_t HashOf(const TQVXOperator &op) {
    std::hash<std::string_view> text;
    std::size_t seed = std::hash<const void *>()(op.Command);
    for (std::string_view s :
         {std::string_view(op.Text), std::string_view(op.Indent), std::string_view(op.Gap), std::string_view(op.Word),
          std::string_view(op.Trailing), std::string_view(op.SymbolBefore), std::string_view(op.SymbolAfter),
          std::string_view(op.Handle)})
        Mix(seed, text(s));
    Mix(seed, text(op.Kept.View()));
    Mix(seed, (op.NoEcho ? 1u : 0u) | (op.IsEmptyLine ? 2u : 0u) | (op.Block ? 4u : 0u));
    for (const auto &v : op.Values) {
        Mix(seed, std::hash<const void *>()(v.Param));
        Mix(seed, text(v.Text));
        Mix(seed, text(v.Source));
        Mix(seed, text(v.Before));
        Mix(seed, (v.LineBreak ? 1u : 0u) | (v.BreakTouches ? 2u : 0u) | (v.InBlock ? 4u : 0u));
    }
    for (const auto &sub : op.SubOperators)
        Mix(seed, sub ? HashOf(*sub) : 7u);
    return seed;
}

} // namespace

bool SameOperator(const TQVXOperator &a, const TQVXOperator &b) {
    if (a.Command != b.Command || a.Text != b.Text || a.NoEcho != b.NoEcho || a.Indent != b.Indent || a.Gap != b.Gap ||
        a.IsEmptyLine != b.IsEmptyLine || a.Word != b.Word || a.Trailing != b.Trailing ||
        a.SymbolBefore != b.SymbolBefore || a.SymbolAfter != b.SymbolAfter || a.Handle != b.Handle ||
        a.Block != b.Block || a.Values.size() != b.Values.size() || a.SubOperators.size() != b.SubOperators.size() ||
        !a.Kept != !b.Kept || a.Kept.View() != b.Kept.View())
        return false;
    for (std::size_t i = 0; i < a.Values.size(); ++i) {
        const auto &x = a.Values[i];
        const auto &y = b.Values[i];
        if (x.Param != y.Param || x.Text != y.Text || x.LineBreak != y.LineBreak || x.Source != y.Source ||
            x.BreakTouches != y.BreakTouches || x.InBlock != y.InBlock || x.Before != y.Before)
            return false;
    }
    for (std::size_t i = 0; i < a.SubOperators.size(); ++i) {
        const TQVXOperator *x = a.SubOperators[i].get();
        const TQVXOperator *y = b.SubOperators[i].get();
        if (!x != !y || (x && !SameOperator(*x, *y))) return false;
    }
    return true;
}

namespace {

// Beyond this many changed operators, or for a short document, a map of the
// previous step is worth building to share the operators that are still equal.
constexpr std::size_t kFewChanges = 1024;

} // namespace

TQVXUndoSnapshot::TQVXUndoSnapshot(const TQVXOperatorList &operators, const TQVXUndoSnapshot *previous) {
    const auto count = static_cast<std::size_t>(operators.Count());
    m_items.resize(count);
    m_hashes.resize(count);
    // The list carries the copies of the last step through insertions, removals
    // and moves; only the operators it has none for are hashed and copied. A kept
    // copy may hold the Text an operator had before its line was generated; that
    // Text is derived from the other fields, so the copy writes the same line.
    std::vector<std::size_t> missing;
    for (std::size_t i = 0; i < count; ++i) {
        const int at = static_cast<int>(i);
        const TQVXSharedOperator &kept = operators.KeptCopy(at);
        if (kept.Copy) {
            m_items[i] = kept.Copy;
            m_hashes[i] = kept.Hash;
        } else {
            missing.push_back(i);
        }
    }
    if (previous && !missing.empty() && (missing.size() > kFewChanges || previous->m_items.size() <= kFewChanges)) {
        // One operator per hash is enough: equal operators are interchangeable, and
        // a script repeats lines often enough that keeping them all made lookups slow.
        std::unordered_map<std::size_t, const std::shared_ptr<const TQVXOperator> *> known;
        known.reserve(previous->m_items.size());
        for (std::size_t i = 0; i < previous->m_items.size(); ++i)
            known.emplace(previous->m_hashes[i], &previous->m_items[i]);
        // Hashing and comparing only read, so the two halves of a long document
        // are done at once; the few operators that changed are cloned afterwards,
        // since the operator pool is not shared between threads.
        InHalves(missing.size(), kParallelThreshold, [&](std::size_t begin, std::size_t end) {
            for (std::size_t k = begin; k < end; ++k) {
                const std::size_t i = missing[k];
                const TQVXOperator &op = *operators.Get(static_cast<int>(i));
                m_hashes[i] = HashOf(op);
                if (const auto it = known.find(m_hashes[i]); it != known.end() && SameOperator(**it->second, op))
                    m_items[i] = *it->second;
            }
        });
    } else {
        for (const std::size_t i : missing)
            m_hashes[i] = HashOf(*operators.Get(static_cast<int>(i)));
    }
    // A step that copies a few operators gives them their own bytes: sharing the
    // text they were read from would keep a copy of the whole file per step.
    const auto copies = static_cast<std::size_t>(
        std::count_if(missing.begin(), missing.end(), [&](std::size_t i) { return !m_items[i]; }));
    const bool few = copies <= count / 16;
    for (const std::size_t i : missing) {
        const int at = static_cast<int>(i);
        if (!m_items[i]) {
            auto copy = operators.Get(at)->Clone();
            if (few) copy->Kept = copy->Kept.Detached();
            m_items[i] = std::shared_ptr<const TQVXOperator>(std::move(copy));
        }
        operators.KeepCopy(at, {m_items[i], m_hashes[i]});
    }
}

const TQVXOperator *TQVXUndoSnapshot::Get(int index) const {
    return index >= 0 && index < Count() ? m_items[static_cast<std::size_t>(index)].get() : nullptr;
}

void TQVXUndoSnapshot::RestoreInto(TQVXOperatorList &operators, std::vector<int> *sources) const {
    // A step differs from the list in one place, the rest shifted by at most one:
    // an operator the list holds there already, equal to the step's, stays, and
    // only the others are copied, which keeps undoing a long document cheap.
    // An operator whose kept copy is the step's own operator is equal without a look at its fields.
    std::vector<const TQVXOperator *> kept(static_cast<std::size_t>(operators.Count()));
    for (std::size_t j = 0; j < kept.size(); ++j)
        kept[j] = operators.KeptCopy(static_cast<int>(j)).Copy.get();
    auto current = operators.Release();
    const auto take = [&current, &kept](std::size_t j, const TQVXOperator &wanted) -> std::unique_ptr<TQVXOperator> {
        if (j >= current.size() || !current[j]) return nullptr;
        if (kept[j] != &wanted && !SameOperator(*current[j], wanted)) return nullptr;
        return std::move(current[j]);
    };
    std::vector<std::unique_ptr<TQVXOperator>> restored;
    restored.reserve(m_items.size());
    if (sources) sources->assign(m_items.size(), -1);
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const TQVXOperator &wanted = *m_items[i];
        std::unique_ptr<TQVXOperator> op;
        for (const std::size_t j : {i, i + 1, i - 1}) {
            if (j == static_cast<std::size_t>(-1)) continue;
            if ((op = take(j, wanted))) {
                if (sources) (*sources)[i] = static_cast<int>(j);
                break;
            }
        }
        restored.push_back(op ? std::move(op) : wanted.Clone());
    }
    operators.Adopt(std::move(restored));
    for (std::size_t i = 0; i < m_items.size(); ++i)
        operators.KeepCopy(static_cast<int>(i), {m_items[i], m_hashes[i]});
}

std::unique_ptr<TQVXUndoSnapshot>
TQVXOpenedFile::Snapshot(const std::vector<std::unique_ptr<TQVXUndoSnapshot>> &onto) const {
    const TQVXUndoSnapshot *previous = onto.empty() ? nullptr : onto.back().get();
    return std::make_unique<TQVXUndoSnapshot>(Parser.Operators, previous);
}

TQVXOpenedFile::TQVXOpenedFile(TQVXCommandCatalogue *catalogue)
    : Parser(CommandsOf(catalogue)), m_catalogue(catalogue) {}

TQVXOpenedFile::~TQVXOpenedFile() = default;

QString TQVXOpenedFile::DisplayName() const {
    const QString name = FileName.isEmpty() ? QString() : QFileInfo(FileName).fileName();
    if (Saved) return name;
    if (!name.isEmpty()) return QLatin1Char('*') + name;
    return QStringLiteral("**") + Msg(TQVXMsg::Msg_UnsavedCaption) + QStringLiteral("**");
}

void TQVXOpenedFile::SetSaved(bool saved) {
    Saved = saved;
    emit DisplayChanged();
}

void TQVXOpenedFile::SetRunning(bool running) {
    Running = running;
    emit DisplayChanged();
}

void TQVXOpenedFile::PushUndo(int capacity) {
    if (static_cast<int>(UndoStack.size()) > capacity) UndoStack.erase(UndoStack.begin());
    UndoStack.push_back(Snapshot(UndoStack));
}

void TQVXOpenedFile::ClearRedo() { RedoStack.clear(); }

bool TQVXOpenedFile::Undo(int capacity, std::vector<int> *sources) {
    if (UndoStack.empty()) return false;
    if (static_cast<int>(RedoStack.size()) > capacity) RedoStack.erase(RedoStack.begin());
    RedoStack.push_back(Snapshot(UndoStack));
    UndoStack.back()->RestoreInto(Parser.Operators, sources);
    UndoStack.pop_back();
    return true;
}

bool TQVXOpenedFile::Redo(int capacity, std::vector<int> *sources) {
    if (RedoStack.empty()) return false;
    PushUndo(capacity);
    RedoStack.back()->RestoreInto(Parser.Operators, sources);
    RedoStack.pop_back();
    return true;
}

void TQVXOpenedFile::CatalogueAboutToChange() {
    const TQVXCommandList *commands = CommandsOf(m_catalogue);
    // Text the operators did not change is kept exactly as it was.
    m_keptText = OperatorsEdited ? TextOf(Parser.Operators, commands) : SnapshotText;
    m_keptUndo.clear();
    m_keptRedo.clear();
    for (const auto &step : UndoStack)
        m_keptUndo.push_back(TextOf(*step, commands));
    for (const auto &step : RedoStack)
        m_keptRedo.push_back(TextOf(*step, commands));
    // Nothing may point at the old commands while the catalogue is rebuilt.
    Parser.Operators.Clear();
    for (auto &step : UndoStack)
        step = std::make_unique<TQVXUndoSnapshot>(TQVXOperatorList(), nullptr);
    for (auto &step : RedoStack)
        step = std::make_unique<TQVXUndoSnapshot>(TQVXOperatorList(), nullptr);
}

void TQVXOpenedFile::CatalogueChanged() {
    Parser.Commands = CommandsOf(m_catalogue);
    Parser.ParseText(m_keptText);
    TBATParser reader(Parser.Commands);
    auto restore = [&reader](std::vector<std::unique_ptr<TQVXUndoSnapshot>> &stack,
                             const std::vector<std::string> &texts) {
        for (std::size_t i = 0; i < stack.size() && i < texts.size(); ++i) {
            reader.ParseText(texts[i]);
            stack[i] = std::make_unique<TQVXUndoSnapshot>(reader.Operators, i > 0 ? stack[i - 1].get() : nullptr);
        }
    };
    restore(UndoStack, m_keptUndo);
    restore(RedoStack, m_keptRedo);
    m_keptText.clear();
    m_keptUndo.clear();
    m_keptRedo.clear();
}

TQVXOpenedFile *TQVXOpenedFilesManager::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

TQVXOpenedFile *TQVXOpenedFilesManager::FindByTab(int tab) const {
    if (tab == 0) return nullptr;
    for (const auto &d : m_items)
        if (d->Tab == tab) return d.get();
    return nullptr;
}

int TQVXOpenedFilesManager::IndexOf(const TQVXOpenedFile *document) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[static_cast<std::size_t>(i)].get() == document) return i;
    return -1;
}

TQVXOpenedFile *TQVXOpenedFilesManager::Add(std::unique_ptr<TQVXOpenedFile> document) {
    m_items.push_back(std::move(document));
    return m_items.back().get();
}

std::unique_ptr<TQVXOpenedFile> TQVXOpenedFilesManager::Remove(TQVXOpenedFile *document) {
    const int i = IndexOf(document);
    if (i < 0) return nullptr;
    auto taken = std::move(m_items[static_cast<std::size_t>(i)]);
    m_items.erase(m_items.begin() + i);
    return taken;
}
