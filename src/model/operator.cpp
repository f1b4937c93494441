#include "model/operator.h"

#include "model/textutils.h"

#include <algorithm>
#include <cstddef>
#include <mutex>
#include <utility>

namespace {

bool IsSpecial(char c) { return c == '<' || c == '>' || c == '|' || c == '&'; }

const char *const kContinuation = "^\r\n";

// How many blocks in parentheses enclose the text being written on this thread:
// inside one, a parenthesis of a value would end the block early.
thread_local int t_blockDepth = 0;

struct InBlock {
    InBlock() { ++t_blockDepth; }
    ~InBlock() { --t_blockDepth; }
};

// Inside a block, puts a caret before every parenthesis written from `from` on
// outside quotes that is not escaped yet.
void EscapeParenthesesFrom(std::string &out, std::size_t from) {
    const auto parenthesis = [&out](std::size_t i) { return out[i] == '(' || out[i] == ')'; };
    // After an unquoted parenthesis the scan goes on outside quotes, so it may restart there.
    for (std::size_t i = FindUnquoted(out, from, parenthesis); i != std::string_view::npos;
         i = FindUnquoted(out, i + 2, parenthesis))
        out.insert(i, 1, '^');
}

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (name == n) return true;
    return false;
}

// Appends text with a caret before every operator character outside quotes.
void AppendEscaped(std::string &out, std::string_view text) {
    bool inQuotes = false;
    for (char c : text) {
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && IsSpecial(c))
            out += '^';
        out += c;
    }
}

} // namespace

std::string EscapeValue(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    AppendEscaped(out, text);
    return out;
}

std::string EscapeValue(const TQVXOperatorParameterValue &value) { return value.ScriptText(); }

std::string EscapeBlockValue(std::string_view text, bool loopSet) {
    std::string out = EscapeValue(text);
    if (!loopSet) EscapeParenthesesFrom(out, 0);
    return out;
}

namespace {

// The text without each caret outside quotes that escapes a character `escaped` accepts.
template <class Escaped> std::string DropEscapeCarets(std::string_view text, Escaped escaped) {
    if (text.find('^') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') inQuotes = !inQuotes;
        if (c == '^' && !inQuotes && i + 1 < text.size() && escaped(text[i + 1])) continue;
        out += c;
    }
    return out;
}

} // namespace

std::string UnescapeText(std::string_view text) { return DropEscapeCarets(text, IsSpecial); }

std::size_t ClosingParenthesis(std::string_view text, std::size_t open) {
    if (open >= text.size() || text[open] != '(') return std::string_view::npos;
    int depth = 0;
    return FindUnquoted(text, open, [&](std::size_t i) {
        if (text[i] == '(') ++depth;
        return text[i] == ')' && --depth == 0;
    });
}

std::string UnescapeParentheses(std::string_view text) {
    return DropEscapeCarets(text, [](char c) { return c == '(' || c == ')'; });
}

bool EscapesTo(std::string_view text, std::string_view source) {
    std::size_t j = 0;
    bool inQuotes = false;
    for (char c : text) {
        if (c == '"')
            inQuotes = !inQuotes;
        else if (!inQuotes && IsSpecial(c) && (j >= source.size() || source[j++] != '^'))
            return false;
        if (j >= source.size() || source[j++] != c) return false;
    }
    return j == source.size();
}

void TQVXOperatorParameterValue::TakeScriptText() {
    // Without carets the text is already what the user sees; the script text is
    // kept only when it holds an operator that escaping would mark.
    if (Text.find('^') == std::string::npos) {
        if (!EscapesTo(Text, Text)) Source.assign(Text);
        return;
    }
    std::pmr::string script(std::move(Text), Text.get_allocator());
    Text.assign(UnescapeText(script));
    if (!EscapesTo(Text, script)) Source.assign(script);
}

std::string TQVXOperatorParameterValue::ScriptText() const {
    std::string out;
    AppendScriptText(out);
    return out;
}

void TQVXOperatorParameterValue::AppendScriptText(std::string &out) const {
    if (const std::string_view source = Source; !source.empty()) {
        // Cheap test first: most values hold no caret, so Source spells Text exactly.
        if (source.find('^') == std::string_view::npos ? source == Text
                                                       : std::string_view(UnescapeText(source)) == Text) {
            out += source;
            return;
        }
    }
    AppendEscaped(out, Text);
}

namespace {

// Fixed-size blocks carved from large slabs, handed out and taken back through
// a free list; slabs live until the program ends.
class OperatorPool {
  public:
    void *Take() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_free) Grow();
        FreeBlock *block = m_free;
        m_free = block->Next;
        return block;
    }
    void Give(void *p) noexcept {
        std::lock_guard<std::mutex> lock(m_mutex);
        auto *block = static_cast<FreeBlock *>(p);
        block->Next = m_free;
        m_free = block;
    }

  private:
    struct FreeBlock {
        FreeBlock *Next;
    };
    static constexpr std::size_t kBlock =
        (sizeof(TQVXOperator) + alignof(std::max_align_t) - 1) / alignof(std::max_align_t) * alignof(std::max_align_t);
    static constexpr std::size_t kBlocksPerSlab = 512;

    void Grow() {
        m_slabs.push_back(std::make_unique<std::max_align_t[]>(kBlock * kBlocksPerSlab / sizeof(std::max_align_t)));
        auto *base = reinterpret_cast<unsigned char *>(m_slabs.back().get());
        for (std::size_t i = kBlocksPerSlab; i-- > 0;) {
            auto *block = reinterpret_cast<FreeBlock *>(base + i * kBlock);
            block->Next = m_free;
            m_free = block;
        }
    }

    std::mutex m_mutex;
    FreeBlock *m_free = nullptr;
    std::vector<std::unique_ptr<std::max_align_t[]>> m_slabs;
};

OperatorPool &Pool() {
    static auto *pool = new OperatorPool; // never destroyed: operators may outlive static objects
    return *pool;
}

} // namespace

TQVXOperator::TQVXOperator()
    : m_arena(CurrentArena()), Values(Resource()), SubOperators(Resource()), Text(Resource()) {}

void *TQVXOperator::operator new(std::size_t size) {
    if (TQVXArena *arena = CurrentArena()) return arena->allocate(size, alignof(TQVXOperator));
    return Pool().Take();
}

void TQVXOperator::operator delete(TQVXOperator *op, std::destroying_delete_t) {
    if (!op) return;
    // The arena may hold the operator itself, so it is let go only after the
    // operator is destroyed.
    TQVXArenaRef arena = std::move(op->m_arena);
    op->~TQVXOperator();
    if (!arena) Pool().Give(op);
}

void TQVXOperator::operator delete(void *block) noexcept {
    if (block && !CurrentArena()) Pool().Give(block);
}

std::unique_ptr<TQVXOperator> TQVXOperator::Clone() const {
    auto copy = std::make_unique<TQVXOperator>();
    copy->Command = Command;
    copy->Values.assign(Values.begin(), Values.end());
    copy->SubOperators.reserve(SubOperators.size());
    for (const auto &sub : SubOperators)
        copy->SubOperators.push_back(sub ? sub->Clone() : nullptr);
    copy->Text = Text;
    copy->NoEcho = NoEcho;
    copy->Indent = Indent;
    copy->Gap = Gap;
    copy->IsEmptyLine = IsEmptyLine;
    copy->Word = Word;
    copy->Trailing = Trailing;
    copy->SymbolBefore = SymbolBefore;
    copy->SymbolAfter = SymbolAfter;
    copy->Handle = Handle;
    copy->Block = Block;
    copy->Kept = Kept;
    return copy;
}

TQVXOperatorParameterValue *TQVXOperator::ValueByIndex(int index) {
    if (Values.empty() || !Command || index < 0 || index >= Command->ParamCount()) return nullptr;
    return ValueOf(Command->GetParam(index));
}

const TQVXOperatorParameterValue *TQVXOperator::ValueByIndex(int index) const {
    return const_cast<TQVXOperator *>(this)->ValueByIndex(index);
}

TQVXOperatorParameterValue *TQVXOperator::ValueOf(const TQVXParam *param) {
    if (!param) return nullptr;
    for (auto &v : Values)
        if (v.Param == param) return &v;
    return nullptr;
}

const TQVXOperatorParameterValue *TQVXOperator::ValueOf(const TQVXParam *param) const {
    return const_cast<TQVXOperator *>(this)->ValueOf(param);
}

TQVXOperatorParameterValue *TQVXOperator::ValueByText(std::string_view text) {
    for (auto &v : Values)
        if (v.Text == text) return &v;
    return nullptr;
}

void TQVXOperator::SetValue(const TQVXParam *param, TQVXOperatorParameterValue value, bool addIfMissing) {
    value.Param = param;
    if (auto *existing = ValueOf(param)) {
        *existing = std::move(value);
    } else if (addIfMissing) {
        Values.push_back(std::move(value));
    }
}

void TQVXOperator::UnescapeValues() {
    for (auto &v : Values)
        v.Text.assign(UnescapeText(v.Text));
}

std::string_view TQVXOperator::CommandWord() const {
    if (!Command) return Word;
    if (!Word.empty() && SameTextAscii(Word, Command->Name)) return Word;
    return Command->Name;
}

namespace {

// A value's script text; inside a block its parentheses are escaped, except in
// a loop's set, whose parentheses are the loop's own.
void AppendValue(std::string &out, const TQVXOperatorParameterValue &v) {
    // A value read inside a block is written as it stood there while it still
    // spells its text, so a parenthesis the script left bare gains no caret.
    if (v.InBlock && !v.Source.empty() &&
        UnescapeParentheses(UnescapeText(v.Source.View())) == std::string_view(v.Text)) {
        out += v.Source.View();
        return;
    }
    const std::size_t start = out.size();
    v.AppendScriptText(out);
    if (t_blockDepth > 0 && !(v.Param && v.Param->Name == "set")) EscapeParenthesesFrom(out, start);
}

// A value's script text followed by its continuation when it has one.
void AppendWithBreak(std::string &out, const TQVXOperatorParameterValue &v) {
    AppendValue(out, v);
    if (v.LineBreak) out += kContinuation;
}

} // namespace

std::string_view TQVXSourceSpan::Line() const noexcept {
    std::string_view line = View();
    if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    return line;
}

TQVXSourceSpan TQVXSourceSpan::Detached() const {
    if (!Text) return {};
    return {std::make_shared<const std::string>(View()), 0, Length};
}

std::string TQVXOperator::ScriptLine() {
    if (Kept) return std::string(Kept.Line());
    return GetLine();
}

std::string TQVXOperator::GetText() {
    std::string out;
    AppendText(out);
    return out;
}

// Writes the operator's text straight into out, so that a whole document is
// produced without a temporary string per line; Text is updated as the
// generator rules say.
void TQVXOperator::AppendText(std::string &out) {
    if (IsEmptyLine) return;
    if (!Command) {
        if (NoEcho && (Text.empty() || Text[0] != '@')) out += '@';
        out += Text;
        return;
    }
    const std::string &name = Command->Name;
    if (NoEcho) out += '@';
    if (name.empty()) {
        out += Text;
        return;
    }
    const std::size_t body = out.size(); // where the text without its no-echo prefix starts
    const std::string_view word = CommandWord();
    out += word;
    out += Gap;
    if (!SubOperators.empty()) {
        TQVXOperator *a = SubOperators.size() > 0 ? SubOperators[0].get() : nullptr;
        TQVXOperator *b = SubOperators.size() > 1 ? SubOperators[1].get() : nullptr;
        TQVXOperator *c = SubOperators.size() > 2 ? SubOperators[2].get() : nullptr;
        if (IsOneOf(name, {">>", "<", ">", "|", "&&", "&&&&", "||"})) {
            out.resize(body);
            if (a) {
                a->AppendLine(out);
                out += SymbolBefore;
                out += Handle;
                out += name == "&&" ? "&" : name == "&&&&" ? "&&" : name.c_str();
                out += SymbolAfter;
            } else {
                out += Text;
            }
            if (b) {
                b->AppendLine(out);
            } else if (IsOneOf(name, {">", "<", ">>"})) {
                if (const auto *target = ValueByIndex(0)) AppendWithBreak(out, *target);
            }
        } else if (SameTextAscii(name, "for")) {
            for (int i = 0; i < 10; ++i) {
                if (const auto *v = ValueByIndex(i)) {
                    out += ' ';
                    AppendWithBreak(out, *v);
                }
            }
            if (a) {
                out += ' ';
                a->AppendLine(out);
            }
        } else if (SameTextAscii(name, "if")) {
            for (const char *flag : {"[not]", "/i"}) {
                if (const auto *v = ValueOf(Command->FindParam(flag))) {
                    out += ' ';
                    AppendWithBreak(out, *v);
                }
            }
            if (a) {
                out += ' ';
                a->AppendLine(out);
            }
            // One blank ends the condition and one starts the command, as IF
            // lines are usually written; a line written with one blank there
            // grows by one the first time only. Without a command the condition
            // ends the line and neither is written.
            // cmd takes else as a keyword only after a command in parentheses:
            // the IF editor marks both branches as blocks when it makes an else.
            if (b) {
                out += a ? "  " : " ";
                b->AppendLine(out);
            }
            if (c) {
                const auto *e = ValueOf(Command->FindParam("else"));
                out += SymbolBefore;
                out += e && SameTextAscii(e->Text, "else") ? std::string_view(e->Text) : std::string_view("else");
                out += SymbolAfter;
                c->AppendLine(out);
            }
        }
        if (out.compare(body, std::string::npos, word) != 0) {
            Text.assign(out, body);
            return;
        }
    }
    if (Values.empty()) return;

    if (IsComparison(name)) {
        const auto *left = ValueByIndex(0);
        const auto *right = ValueByIndex(1);
        // == is written without blanks unless an operand would run into it
        // (a===b reads differently from a== =b).
        const bool touches = (left && !left->Text.empty() && left->Text.back() == '=') ||
                             (right && !right->Text.empty() && right->Text.front() == '=');
        const char *pad = name == "==" && !touches ? "" : " ";
        out.resize(body);
        if (left) {
            AppendWithBreak(out, *left);
            out += pad;
        }
        out += word;
        if (right) {
            out += pad;
            AppendWithBreak(out, *right);
        }
        return;
    }
    if (name == ":") {
        const auto *label = ValueByIndex(0);
        if (!label) throw GeneratorError("ERROR Creating Professional View FOR: " + std::string(Text));
        out.resize(body);
        out += ':';
        out += Gap;
        AppendWithBreak(out, *label);
        Text.assign(out, body);
        return;
    }
    for (int i = 0; i < Command->ParamCount(); ++i) {
        if (const auto *v = ValueByIndex(i)) {
            out += v->Before.empty() ? std::string_view(" ") : v->Before.View();
            AppendValue(out, *v);
            if (v->LineBreak) out += v->BreakTouches ? "^\r\n" : " ^\r\n";
        }
    }
    Text.assign(out, body);
}

std::string TQVXOperator::GetLine() {
    std::string out;
    AppendLine(out);
    return out;
}

void TQVXOperator::AppendLine(std::string &out) {
    if (Block) {
        // The parentheses enclose the whole command, its no-echo prefix included;
        // a block's blanks were read inside them, so they are written back there.
        out += '(';
        out += Indent;
        const InBlock inside;
        AppendBody(out);
        out += Trailing;
        out += ')';
    } else {
        out += Indent;
        AppendBody(out);
        out += Trailing;
    }
}

void TQVXOperator::AppendBody(std::string &out) {
    const std::size_t start = out.size();
    AppendText(out);
    // A no-echo prefix in front of text that starts with '@' itself is written once;
    // '@' characters elsewhere belong to the script and stay.
    if (NoEcho) {
        std::size_t run = 0;
        while (start + run < out.size() && out[start + run] == '@')
            ++run;
        if (run > 1) out.erase(start, run - 1);
    }
}

TQVXOperator *TQVXOperatorList::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

TQVXOperator *TQVXOperatorList::Add(std::unique_ptr<TQVXOperator> op) { return Insert(Count(), std::move(op)); }

TQVXOperator *TQVXOperatorList::Insert(int index, std::unique_ptr<TQVXOperator> op) {
    index = std::clamp(index, 0, Count());
    if (!m_copies.empty()) m_copies.insert(m_copies.begin() + index, TQVXSharedOperator());
    auto it = m_items.insert(m_items.begin() + index, std::move(op));
    return it->get();
}

void TQVXOperatorList::Delete(int index) {
    if (index < 0 || index >= Count()) return;
    m_items.erase(m_items.begin() + index);
    if (!m_copies.empty()) m_copies.erase(m_copies.begin() + index);
}

void TQVXOperatorList::Exchange(int a, int b) {
    if (a < 0 || b < 0 || a >= Count() || b >= Count()) return;
    std::swap(m_items[a], m_items[b]);
    if (!m_copies.empty()) std::swap(m_copies[a], m_copies[b]);
}

namespace {
template <typename T> void MoveWithin(std::vector<T> &v, int from, int to) {
    if (to < from)
        std::rotate(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    else
        std::rotate(v.begin() + from, v.begin() + from + 1, v.begin() + to + 1);
}
} // namespace

void TQVXOperatorList::Move(int from, int to) {
    if (from < 0 || to < 0 || from >= Count() || to >= Count() || from == to) return;
    MoveWithin(m_items, from, to);
    if (!m_copies.empty()) MoveWithin(m_copies, from, to);
}

void TQVXOperatorList::Replace(int index, std::unique_ptr<TQVXOperator> op) {
    if (index < 0 || index >= Count()) return;
    // A replacement is a change, whatever text the operator came with.
    if (op) op->Kept = {};
    m_items[static_cast<std::size_t>(index)] = std::move(op);
    if (!m_copies.empty()) m_copies[static_cast<std::size_t>(index)] = TQVXSharedOperator();
}

void TQVXOperatorList::Clear() {
    m_items.clear();
    m_copies.clear();
}

void TQVXOperatorList::Assign(const TQVXOperatorList &other) {
    if (&other == this) return;
    std::vector<std::unique_ptr<TQVXOperator>> copy;
    copy.reserve(other.m_items.size());
    for (const auto &op : other.m_items)
        copy.push_back(op ? op->Clone() : nullptr);
    m_items = std::move(copy);
    m_copies.clear();
}

std::vector<std::unique_ptr<TQVXOperator>> TQVXOperatorList::Release() {
    m_copies.clear();
    return std::exchange(m_items, {});
}

void TQVXOperatorList::Adopt(std::vector<std::unique_ptr<TQVXOperator>> items) {
    m_items = std::move(items);
    m_copies.clear();
}

const TQVXSharedOperator &TQVXOperatorList::KeptCopy(int index) const {
    static const TQVXSharedOperator none;
    if (index < 0 || index >= Count() || m_copies.empty()) return none;
    return m_copies[static_cast<std::size_t>(index)];
}

void TQVXOperatorList::KeepCopy(int index, TQVXSharedOperator copy) const {
    if (index < 0 || index >= Count()) return;
    if (m_copies.empty()) m_copies.resize(m_items.size());
    m_copies[static_cast<std::size_t>(index)] = std::move(copy);
}
