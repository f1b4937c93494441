#pragma once
// The operator model: one item of Simple Mode, i.e. one script line or one part
// of a compound line, and the list of them that makes a document.

#include "catalogue/commandlist.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// The value of one parameter in one operator.
struct TQVXOperatorParameterValue {
    const TQVXParam* Param = nullptr;
    // What the user sees: without the escape carets of script text.
    std::string Text;
    // Followed in the script by a caret line continuation.
    bool LineBreak = false;
    // The value exactly as it stood in the script, kept only where escaping Text
    // would not give it back (a caret the script did not need, an operator in a
    // comment). Written back as long as Text still corresponds to it, so that a
    // line that was not edited keeps its meaning.
    std::string Source;

    // Takes Text as script text: unescapes it and keeps the script text in
    // Source where escaping would not restore it.
    void TakeScriptText();

    // The script text of the value: Source while it still spells Text,
    // otherwise Text with its special characters escaped.
    std::string ScriptText() const;
    void AppendScriptText(std::string& out) const;
};

// Raised when an operator cannot be written; the message names its text.
class GeneratorError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TQVXOperator {
public:
    const TQVXCommand* Command = nullptr;
    std::vector<TQVXOperatorParameterValue> Values;
    // Nested operators; a null entry is an empty slot.
    std::vector<std::unique_ptr<TQVXOperator>> SubOperators;
    std::string Text;
    bool NoEcho = false;
    std::string Indent;
    std::string Gap;
    bool IsEmptyLine = false;

    // The command word as the script spelled it (letter case kept); empty for
    // operators made in dialogs, which are written with the catalogue's name.
    std::string Word;
    // Blanks that ended the line; they can matter (set x=a  keeps them in x).
    std::string Trailing;
    // Pipes, chains and redirections: the blanks around the operator symbol,
    // and the handle digit of a redirection such as 2>nul. IF: the blanks
    // around its else.
    std::string SymbolBefore = " ";
    std::string SymbolAfter = " ";
    std::string Handle;

    TQVXOperator() = default;
    TQVXOperator(const TQVXOperator&) = delete;
    TQVXOperator& operator=(const TQVXOperator&) = delete;

    // Operators come and go by the hundred thousand with every parse of a large
    // script; a pool of same-sized blocks keeps that away from the general heap.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;

    std::unique_ptr<TQVXOperator> Clone() const;

    TQVXOperatorParameterValue* ValueByIndex(int index);
    const TQVXOperatorParameterValue* ValueByIndex(int index) const;
    TQVXOperatorParameterValue* ValueOf(const TQVXParam* param);
    const TQVXOperatorParameterValue* ValueOf(const TQVXParam* param) const;
    TQVXOperatorParameterValue* ValueByText(std::string_view text);
    void SetValue(const TQVXParam* param, TQVXOperatorParameterValue value, bool addIfMissing);
    void UnescapeValues();

    const TQVXOperator* SubOperator(std::size_t index) const {
        return index < SubOperators.size() ? SubOperators[index].get() : nullptr;
    }

    // Script text of the operator without indent; throws GeneratorError.
    std::string GetText();
    // Indent, GetText with a doubled no-echo prefix reduced, and the trailing blanks.
    std::string GetLine();
    // The same, appended to out.
    void AppendText(std::string& out);
    void AppendLine(std::string& out);

private:
    const std::string& CommandWord() const;
};

class TQVXOperatorList {
public:
    TQVXOperatorList() = default;
    TQVXOperatorList(const TQVXOperatorList&) = delete;
    TQVXOperatorList& operator=(const TQVXOperatorList&) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    TQVXOperator* Get(int index) const;
    TQVXOperator* Add(std::unique_ptr<TQVXOperator> op);
    TQVXOperator* Insert(int index, std::unique_ptr<TQVXOperator> op);
    void Delete(int index);
    void Exchange(int a, int b);
    void Clear();
    // Deep copy of another list; catalogue references are shared.
    void Assign(const TQVXOperatorList& other);
    void Reserve(std::size_t n) { m_items.reserve(n); }

private:
    std::vector<std::unique_ptr<TQVXOperator>> m_items;
};

// A caret before every <, >, | and & outside double quotes (inside quotes cmd
// takes carets literally, so none is added there).
std::string EscapeValue(std::string_view text);
std::string EscapeValue(const TQVXOperatorParameterValue& value);
// The reverse: drops each caret that directly precedes <, >, | or & outside quotes.
std::string UnescapeText(std::string_view text);
// True when EscapeValue(text) is exactly source.
bool EscapesTo(std::string_view text, std::string_view source);
