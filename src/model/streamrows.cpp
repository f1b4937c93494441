/*
 * Builds the HTML row shown for a redirection operator from a process-wide set of stream words.
 * SetStreamWords swaps in a new immutable set behind a mutex-guarded shared pointer, and
 * StreamWords returns a copy of it. AppendStreamRow holds a reference to the current set while it
 * writes, so a concurrent SetStreamWords cannot free the words under it. The operator's symbol
 * picks the pattern. %1 calls appendSub for the redirected command, %2 names the redirected stream
 * and %3 shows the target.
 */
#include "model/streamrows.h"

#include "catalogue/commandlist.h"
#include "model/parser.h"
#include "model/textutils.h"

#include <memory>
#include <mutex>

namespace {

// Markup around the %3 target value, so it shows in black italics inside the coloured row.
constexpr std::string_view kValueOpen = "<i> <font color=\"#000000\"> ";
constexpr std::string_view kValueClose = " </font> </i>";

// The set is replaced as a whole and never changed in place, so a reader needs the lock only to
// copy the pointer.
std::shared_ptr<const TQVXStreamWords> &WordsSlot() {
    static std::shared_ptr<const TQVXStreamWords> words = std::make_shared<const TQVXStreamWords>();
    return words;
}

std::mutex &WordsLock() {
    static std::mutex lock;
    return lock;
}

// An operator with no command gives an empty symbol, so IsRedirectionRow is false for it.
std::string_view Symbol(const TQVXOperator &op) { return op.Command ? std::string_view(op.Command->Name) : ""; }

bool IsRedirectionSymbol(std::string_view s) { return s == ">" || s == ">>" || s == "<"; }

// "&1" and the like: the target is another stream, not a file.
bool IsStreamTarget(std::string_view text) {
    return text.size() == 2 && text[0] == '&' && text[1] >= '0' && text[1] <= '9';
}

// Only the first placeholder is replaced: "stream %1" with "5" gives "stream 5".
std::string Replace(std::string text, std::string_view placeholder, std::string_view by) {
    const auto at = text.find(placeholder);
    if (at != std::string::npos) text.replace(at, placeholder.size(), by);
    return text;
}

// Handles 0, 1 and 2 have their own words, and any other character goes into Stream: '7' gives
// "stream 7".
std::string StreamName(const TQVXStreamWords &words, char handle) {
    switch (handle) {
    case '0':
        return words.Input;
    case '1':
        return words.Output;
    case '2':
        return words.Errors;
    default:
        return Replace(words.Stream, "%1", std::string(1, handle));
    }
}

} // namespace

void SetStreamWords(TQVXStreamWords words) {
    auto shared = std::make_shared<const TQVXStreamWords>(std::move(words));
    std::lock_guard guard(WordsLock());
    WordsSlot() = std::move(shared);
}

TQVXStreamWords StreamWords() {
    std::lock_guard guard(WordsLock());
    return *WordsSlot();
}

bool IsRedirectionRow(const TQVXOperator &op) { return IsRedirectionSymbol(Symbol(op)); }

void AppendStreamRow(std::string &row, const TQVXOperator &op,
                     const std::function<void(const TQVXOperator *)> &appendSub) {
    std::shared_ptr<const TQVXStreamWords> held;
    {
        std::lock_guard guard(WordsLock());
        held = WordsSlot();
    }
    const TQVXStreamWords &words = *held;
    const std::string_view symbol = Symbol(op);
    // With no written handle, '<' redirects input (0), and '>' or '>>' redirects output (1).
    // "2>nul" gives '2'.
    const char handle = !op.Handle.empty() ? op.Handle[0] : symbol == "<" ? '0' : '1';
    const std::string &pattern = symbol == ">>" ? words.AddedTo : symbol == "<" ? words.From : words.Into;
    const TQVXOperatorParameterValue *target = op.ValueByIndex(0);

    const bool coloured = !op.Command->Color.empty();
    if (coloured) row += ColorFontTag(op.Command->Color);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // A '%' not followed by 1, 2 or 3 is plain text. The run up to the next '%' is copied
        // escaped, and i is set so that the loop's ++i lands on that '%'. In "%1, %2 into %3" the
        // run ", " is copied in one step.
        if (pattern[i] != '%' || next < '1' || next > '3') {
            const std::size_t end = std::min(pattern.find('%', i + 1), pattern.size());
            row += HtmlEscapeAngles(std::string_view(pattern).substr(i, end - i));
            i = end - 1;
            continue;
        }
        ++i;
        if (next == '1') {
            appendSub(op.SubOperator(0));
        } else if (next == '2') {
            row += HtmlEscapeAngles(StreamName(words, handle));
        } else if (target) {
            row += kValueOpen;
            row += HtmlEscapeAngles(IsStreamTarget(target->Text) ? StreamName(words, target->Text[1])
                                                                 : std::string(target->Text));
            row += kValueClose;
        }
    }
    // Closes the colour tag only when one was opened above.
    if (coloured) row += " </font>";
}
