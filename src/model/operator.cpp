#include "model/operator.h"

#include "model/textutils.h"

#include <utility>

namespace {

bool IsSpecial(char c) { return c == '<' || c == '>' || c == '|' || c == '&'; }

const char* const kContinuation = "^\r\n";

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (name == n) return true;
    return false;
}

} // namespace

std::string EscapeValue(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 4);
    bool inQuotes = false;
    for (char c : text) {
        if (c == '"') inQuotes = !inQuotes;
        else if (!inQuotes && IsSpecial(c)) out += '^';
        out += c;
    }
    return out;
}

std::string EscapeValue(const TQVXOperatorParameterValue& value) { return value.ScriptText(); }

std::string UnescapeText(std::string_view text) {
    if (text.find('^') == std::string_view::npos) return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool inQuotes = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') inQuotes = !inQuotes;
        if (c == '^' && !inQuotes && i + 1 < text.size() && IsSpecial(text[i + 1])) continue;
        out += c;
    }
    return out;
}

bool EscapesTo(std::string_view text, std::string_view source) {
    std::size_t j = 0;
    bool inQuotes = false;
    for (char c : text) {
        if (c == '"') inQuotes = !inQuotes;
        else if (!inQuotes && IsSpecial(c) && (j >= source.size() || source[j++] != '^')) return false;
        if (j >= source.size() || source[j++] != c) return false;
    }
    return j == source.size();
}

void TQVXOperatorParameterValue::TakeScriptText() {
    // Without carets the text is already what the user sees; the script text is
    // kept only when it holds an operator that escaping would mark.
    if (Text.find('^') == std::string::npos) {
        if (!EscapesTo(Text, Text)) Source = Text;
        return;
    }
    std::string script = std::move(Text);
    Text = UnescapeText(script);
    if (!EscapesTo(Text, script)) Source = std::move(script);
}

std::string TQVXOperatorParameterValue::ScriptText() const {
    if (!Source.empty()) {
        // Cheap test first: most values hold no caret, so Source spells Text exactly.
        if (Source.find('^') == std::string::npos ? Source == Text : UnescapeText(Source) == Text) return Source;
    }
    return EscapeValue(Text);
}

std::unique_ptr<TQVXOperator> TQVXOperator::Clone() const {
    auto copy = std::make_unique<TQVXOperator>();
    copy->Command = Command;
    copy->Values = Values;
    copy->SubOperators.reserve(SubOperators.size());
    for (const auto& sub : SubOperators) copy->SubOperators.push_back(sub ? sub->Clone() : nullptr);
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
    return copy;
}

TQVXOperatorParameterValue* TQVXOperator::ValueByIndex(int index) {
    if (Values.empty() || !Command || index < 0 || index >= Command->ParamCount()) return nullptr;
    return ValueOf(Command->GetParam(index));
}

const TQVXOperatorParameterValue* TQVXOperator::ValueByIndex(int index) const {
    return const_cast<TQVXOperator*>(this)->ValueByIndex(index);
}

TQVXOperatorParameterValue* TQVXOperator::ValueOf(const TQVXParam* param) {
    if (!param) return nullptr;
    for (auto& v : Values)
        if (v.Param == param) return &v;
    return nullptr;
}

const TQVXOperatorParameterValue* TQVXOperator::ValueOf(const TQVXParam* param) const {
    return const_cast<TQVXOperator*>(this)->ValueOf(param);
}

TQVXOperatorParameterValue* TQVXOperator::ValueByText(std::string_view text) {
    for (auto& v : Values)
        if (v.Text == text) return &v;
    return nullptr;
}

void TQVXOperator::SetValue(const TQVXParam* param, TQVXOperatorParameterValue value, bool addIfMissing) {
    value.Param = param;
    if (auto* existing = ValueOf(param)) {
        *existing = std::move(value);
    } else if (addIfMissing) {
        Values.push_back(std::move(value));
    }
}

void TQVXOperator::UnescapeValues() {
    for (auto& v : Values) v.Text = UnescapeText(v.Text);
}

std::string TQVXOperator::CommandWord() const {
    if (!Command) return Word;
    if (!Word.empty() && SameTextAscii(Word, Command->Name)) return Word;
    return Command->Name;
}

namespace {

// A value's script text followed by its continuation when it has one.
std::string WithBreak(const TQVXOperatorParameterValue& v) {
    std::string s = v.ScriptText();
    if (v.LineBreak) s += kContinuation;
    return s;
}

} // namespace

std::string TQVXOperator::GetText() {
    if (IsEmptyLine) return {};
    const auto withEcho = [this](std::string s) { return NoEcho ? "@" + s : s; };
    if (!Command) {
        if (NoEcho && (Text.empty() || Text[0] != '@')) return "@" + Text;
        return Text;
    }
    const std::string& name = Command->Name;
    if (name.empty()) return withEcho(Text);

    const std::string word = CommandWord();
    std::string result = word + Gap;
    if (!SubOperators.empty()) {
        TQVXOperator* a = SubOperators.size() > 0 ? SubOperators[0].get() : nullptr;
        TQVXOperator* b = SubOperators.size() > 1 ? SubOperators[1].get() : nullptr;
        TQVXOperator* c = SubOperators.size() > 2 ? SubOperators[2].get() : nullptr;
        if (IsOneOf(name, {">>", "<", ">", "|", "&&", "&&&&", "||"})) {
            const std::string symbol = name == "&&" ? "&" : name == "&&&&" ? "&&" : name;
            result = a ? a->GetLine() + SymbolBefore + Handle + symbol + SymbolAfter : Text;
            if (b) {
                result += b->GetLine();
            } else if (IsOneOf(name, {">", "<", ">>"})) {
                if (const auto* target = ValueByIndex(0)) result += WithBreak(*target);
            }
        } else if (SameTextAscii(name, "for")) {
            for (int i = 0; i < 10; ++i)
                if (const auto* v = ValueByIndex(i)) result += " " + WithBreak(*v);
            if (a) result += " " + a->GetLine();
        } else if (SameTextAscii(name, "if")) {
            if (const auto* v = ValueOf(Command->FindParam("[not]"))) result += " " + WithBreak(*v);
            if (const auto* v = ValueOf(Command->FindParam("/i"))) result += " " + WithBreak(*v);
            if (a) result += " " + a->GetLine();
            // The blank that ends the condition is written only when a command
            // follows, so that writing back never grows the line.
            if (b) result += (a ? "  " : " ") + b->GetLine();
            if (c) {
                const auto* e = ValueOf(Command->FindParam("else"));
                const std::string elseWord = e && SameTextAscii(e->Text, "else") ? e->Text : "else";
                result += SymbolBefore + elseWord + SymbolAfter + c->GetLine();
            }
        }
        if (result != word) {
            Text = result;
            return withEcho(result);
        }
    }
    if (Values.empty()) return withEcho(result);

    if (IsComparison(name)) {
        const auto* left = ValueByIndex(0);
        const auto* right = ValueByIndex(1);
        const std::string pad = name == "==" ? "" : " ";
        if (left && right) result = WithBreak(*left) + pad + word + pad + WithBreak(*right);
        else if (left) result = WithBreak(*left) + pad + word;
        else if (right) result = word + pad + WithBreak(*right);
        else result = word;
        return withEcho(result);
    }
    if (name == ":") {
        const auto* label = ValueByIndex(0);
        if (!label) throw GeneratorError("ERROR Creating Professional View FOR: " + Text);
        result = ":" + Gap + WithBreak(*label);
        Text = result;
        return withEcho(result);
    }
    for (int i = 0; i < Command->ParamCount(); ++i) {
        if (const auto* v = ValueByIndex(i)) {
            result += " " + v->ScriptText();
            if (v->LineBreak) result += " ^\r\n";
        }
    }
    Text = result;
    return withEcho(result);
}

std::string TQVXOperator::GetLine() {
    std::string text = GetText();
    // A no-echo prefix in front of text that starts with '@' itself is written once;
    // '@' characters elsewhere belong to the script and stay.
    if (NoEcho) {
        std::size_t run = 0;
        while (run < text.size() && text[run] == '@') ++run;
        if (run > 1) text.erase(0, run - 1);
    }
    return Indent + text + Trailing;
}

TQVXOperator* TQVXOperatorList::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

TQVXOperator* TQVXOperatorList::Add(std::unique_ptr<TQVXOperator> op) {
    m_items.push_back(std::move(op));
    return m_items.back().get();
}

TQVXOperator* TQVXOperatorList::Insert(int index, std::unique_ptr<TQVXOperator> op) {
    if (index < 0) index = 0;
    if (index > Count()) index = Count();
    auto it = m_items.insert(m_items.begin() + index, std::move(op));
    return it->get();
}

void TQVXOperatorList::Delete(int index) {
    if (index >= 0 && index < Count()) m_items.erase(m_items.begin() + index);
}

void TQVXOperatorList::Exchange(int a, int b) {
    if (a >= 0 && b >= 0 && a < Count() && b < Count()) std::swap(m_items[a], m_items[b]);
}

void TQVXOperatorList::Clear() { m_items.clear(); }

void TQVXOperatorList::Assign(const TQVXOperatorList& other) {
    if (&other == this) return;
    std::vector<std::unique_ptr<TQVXOperator>> copy;
    copy.reserve(other.m_items.size());
    for (const auto& op : other.m_items) copy.push_back(op ? op->Clone() : nullptr);
    m_items = std::move(copy);
}
