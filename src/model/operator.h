#pragma once
// The operator model: one item of Simple Mode, i.e. one script line or one part
// of a compound line, and the list of them that makes a document.

#include "catalogue/commandlist.h"
#include "model/arena.h"
#include "model/shorttext.h"

#include <cstdint>
#include <memory>
#include <memory_resource>
#include <new>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The value of one parameter in one operator. Its strings live where the
// operator's do (see TQVXArena).
struct TQVXOperatorParameterValue {
    using allocator_type = std::pmr::polymorphic_allocator<char>;

    const TQVXParam *Param = nullptr;
    // What the user sees: without the escape carets of script text.
    std::pmr::string Text;
    // Followed in the script by a caret line continuation; BreakTouches when no
    // blank stood between the value and its caret (a blank there would end the
    // argument, so it is written back as read).
    bool LineBreak = false;
    bool BreakTouches = false;
    // Read inside a block in parentheses: Source then holds the value as it stood
    // there, parenthesis carets included, and is written back as it is.
    bool InBlock = false;
    // The value exactly as it stood in the script, kept only where escaping Text
    // would not give it back (a caret the script did not need, an operator in a
    // comment). Written back as long as Text still corresponds to it, so that a
    // line that was not edited keeps its meaning.
    TQVXShortText Source;
    // The blanks that stood before the value in the script when they were not
    // one blank (cmd hands them to the command, which may read them); empty
    // for one blank and for values set in dialogs, which get one.
    TQVXShortText Before;

    TQVXOperatorParameterValue() = default;
    explicit TQVXOperatorParameterValue(const allocator_type &a) : Text(a) {}
    TQVXOperatorParameterValue(const TQVXOperatorParameterValue &) = default;
    TQVXOperatorParameterValue(TQVXOperatorParameterValue &&) noexcept = default;
    TQVXOperatorParameterValue(const TQVXOperatorParameterValue &o, const allocator_type &a)
        : Param(o.Param), Text(o.Text, a), LineBreak(o.LineBreak), BreakTouches(o.BreakTouches), InBlock(o.InBlock),
          Source(o.Source), Before(o.Before) {}
    TQVXOperatorParameterValue(TQVXOperatorParameterValue &&o, const allocator_type &a)
        : Param(o.Param), Text(std::move(o.Text), a), LineBreak(o.LineBreak), BreakTouches(o.BreakTouches),
          InBlock(o.InBlock), Source(std::move(o.Source)), Before(std::move(o.Before)) {}
    TQVXOperatorParameterValue &operator=(const TQVXOperatorParameterValue &) = default;
    TQVXOperatorParameterValue &operator=(TQVXOperatorParameterValue &&) = default;

    // Takes Text as script text: unescapes it and keeps the script text in
    // Source where escaping would not restore it.
    void TakeScriptText();

    // The script text of the value: Source while it still spells Text,
    // otherwise Text with its special characters escaped.
    std::string ScriptText() const;
    void AppendScriptText(std::string &out) const;
};

// The bytes an operator was read from: its logical line with the line end that
// closed it, in one copy of the text shared by every operator of that reading.
struct TQVXSourceSpan {
    std::shared_ptr<const std::string> Text;
    std::uint32_t Offset = 0;
    std::uint32_t Length = 0;

    explicit operator bool() const noexcept { return Text != nullptr; }
    std::string_view View() const noexcept {
        return Text ? std::string_view(*Text).substr(Offset, Length) : std::string_view();
    }
    // The bytes without their line end.
    std::string_view Line() const noexcept;
    // The same bytes in a copy of their own, so that the span no longer keeps
    // the whole text alive.
    TQVXSourceSpan Detached() const;
};

// Raised when an operator cannot be written; the message names its text.
class GeneratorError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// An operator made while a TQVXArenaScope is active lives, with its strings and
// vectors, in that scope's arena; otherwise on the general heap. Either way it
// is used and owned the same (std::unique_ptr), and may move between lists.
class TQVXOperator final {
    // First, so that it is destroyed last: it may hold the operator's own memory.
    TQVXArenaRef m_arena;

  public:
    // The fields every walk over a document reads come first, close together.
    const TQVXCommand *Command = nullptr;
    bool NoEcho = false;
    bool IsEmptyLine = false;
    std::pmr::vector<TQVXOperatorParameterValue> Values;
    // Nested operators; a null entry is an empty slot.
    std::pmr::vector<std::unique_ptr<TQVXOperator>> SubOperators;
    std::pmr::string Text;
    // The short pieces below rarely outgrow the object's own bytes, so they are
    // short texts, which are smaller than strings.
    TQVXShortText Indent;
    TQVXShortText Gap;

    // The command word as the script spelled it (letter case kept); empty for
    // operators made in dialogs, which are written with the catalogue's name.
    TQVXShortText Word;
    // Blanks that ended the line; they can matter (set x=a  keeps them in x).
    TQVXShortText Trailing;
    // Pipes, chains and redirections: the blanks around the operator symbol,
    // and the handle digit of a redirection such as 2>nul. IF: the blanks
    // around its else.
    TQVXShortText SymbolBefore = " ";
    TQVXShortText SymbolAfter = " ";
    TQVXShortText Handle;
    // The text the operator was read from, while it is unchanged: it is written
    // back as it stood. Empty for operators made or changed since.
    TQVXSourceSpan Kept;
    // Written in parentheses, as cmd needs for the command before an else and
    // for an IF or FOR that a chain, pipe or redirection must not swallow.
    bool Block = false;

    TQVXOperator();
    TQVXOperator(const TQVXOperator &) = delete;
    TQVXOperator &operator=(const TQVXOperator &) = delete;

    // Operators come and go by the hundred thousand with every parse of a large
    // script: inside an arena scope they come from the arena, otherwise from a
    // pool of same-sized blocks, both away from the general heap.
    static void *operator new(std::size_t size);
    static void operator delete(TQVXOperator *op, std::destroying_delete_t);
    // Only reached when a constructor throws.
    static void operator delete(void *block) noexcept;

    // Where this operator's strings and vectors are allocated.
    std::pmr::memory_resource *Resource() const noexcept { return m_arena.Resource(); }

    std::unique_ptr<TQVXOperator> Clone() const;

    TQVXOperatorParameterValue *ValueByIndex(int index);
    const TQVXOperatorParameterValue *ValueByIndex(int index) const;
    TQVXOperatorParameterValue *ValueOf(const TQVXParam *param);
    const TQVXOperatorParameterValue *ValueOf(const TQVXParam *param) const;
    TQVXOperatorParameterValue *ValueByText(std::string_view text);
    void SetValue(const TQVXParam *param, TQVXOperatorParameterValue value, bool addIfMissing);
    void UnescapeValues();

    const TQVXOperator *SubOperator(std::size_t index) const {
        return index < SubOperators.size() ? SubOperators[index].get() : nullptr;
    }

    // The line as the script holds it: the kept text without its line end, or
    // else the generated line; throws GeneratorError.
    std::string ScriptLine();

    // Script text of the operator without indent; throws GeneratorError.
    std::string GetText();
    // Indent, GetText with a doubled no-echo prefix reduced, and the trailing blanks.
    std::string GetLine();
    // The same, appended to out.
    void AppendText(std::string &out);
    void AppendLine(std::string &out);

  private:
    std::string_view CommandWord() const;
    // AppendLine without the indent, the parentheses of a block and the trailing blanks.
    void AppendBody(std::string &out);
};

// A copy of an operator that undo steps share, with the hash they find it by.
struct TQVXSharedOperator {
    std::shared_ptr<const TQVXOperator> Copy;
    std::size_t Hash = 0;
};

class TQVXOperatorList {
  public:
    TQVXOperatorList() = default;
    TQVXOperatorList(const TQVXOperatorList &) = delete;
    TQVXOperatorList &operator=(const TQVXOperatorList &) = delete;

    int Count() const { return static_cast<int>(m_items.size()); }
    // Generating a line refreshes the operator's derived Text; any other change
    // goes through Replace, so that the shared copy kept for it is dropped (undo
    // steps take an operator whose kept copy is theirs for unchanged).
    TQVXOperator *Get(int index) const;
    // Add, Insert and Replace take the operator as it is (an undo step's copy
    // keeps the text it was read from); a changed operator lets go of it first.
    TQVXOperator *Add(std::unique_ptr<TQVXOperator> op);
    TQVXOperator *Insert(int index, std::unique_ptr<TQVXOperator> op);
    void Delete(int index);
    void Exchange(int a, int b);
    // Takes the operator at from out and puts it back so that it stands at index to.
    void Move(int from, int to);
    void Replace(int index, std::unique_ptr<TQVXOperator> op);
    void Clear();
    // Deep copy of another list; catalogue references are shared.
    void Assign(const TQVXOperatorList &other);
    void Reserve(std::size_t n) { m_items.reserve(n); }
    // Hands the operators over, leaving the list empty.
    std::vector<std::unique_ptr<TQVXOperator>> Release();
    // Replaces the operators with the given ones.
    void Adopt(std::vector<std::unique_ptr<TQVXOperator>> items);

    // The shared copy recorded for the operator at index; empty when none was
    // recorded or the operator was replaced since. Insertions, removals and moves
    // carry the copies along, so an undo step after a small change copies little.
    const TQVXSharedOperator &KeptCopy(int index) const;
    // Recording a copy does not change the operators, so a const list allows it.
    void KeepCopy(int index, TQVXSharedOperator copy) const;

  private:
    std::vector<std::unique_ptr<TQVXOperator>> m_items;
    mutable std::vector<TQVXSharedOperator> m_copies; // empty, or one per operator
};

// A caret before every <, >, | and & outside double quotes (inside quotes cmd
// takes carets literally, so none is added there).
std::string EscapeValue(std::string_view text);
std::string EscapeValue(const TQVXOperatorParameterValue &value);
// The reverse: drops each caret that directly precedes <, >, | or & outside quotes.
std::string UnescapeText(std::string_view text);
// True when EscapeValue(text) is exactly source.
bool EscapesTo(std::string_view text, std::string_view source);
// The position of the parenthesis that closes the one at open, skipping quoted
// text and escaped characters as cmd does; npos when it is not closed.
std::size_t ClosingParenthesis(std::string_view text, std::size_t open);
// Drops the carets that escape parentheses outside quotes (a block's contents as the user sees them).
std::string UnescapeParentheses(std::string_view text);
// The script text a value's text gets inside a block: escaped, and its parentheses
// too unless it is a loop's set, whose parentheses are the loop's own.
std::string EscapeBlockValue(std::string_view text, bool loopSet);
