// Values typed in dialogs stay the one argument the user meant.
#include "model/argumentquoting.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pairs a command with one parameter it owns. Param points at the object held by the unique_ptr in
// Command.Params, so it stays valid as long as the Definition lives, even though the unique_ptr
// itself was moved into the vector.
struct Definition {
    TQVXCommand Command;
    const TQVXParam *Param;
};

std::unique_ptr<Definition> Define(const char *command, const char *param, const char *pattern,
                                   TQVXParamType type = TQVXParamType::String) {
    auto d = std::make_unique<Definition>();
    d->Command.Name = command;
    auto p = std::make_unique<TQVXParam>();
    p->Name = param;
    p->ParsingPattern = pattern;
    p->ParamType = type;
    // The raw pointer is taken before the move, because after std::move p no longer holds the
    // parameter.
    d->Param = p.get();
    d->Command.Params.push_back(std::move(p));
    return d;
}

} // namespace

// Each case gives the text typed for a parameter and the text expected to be written into the
// script. Intent is the trace shown on failure.
TEST(ArgumentQuoting, Table) {
    const struct {
        const char *Intent, *Command, *Param, *Pattern, *Typed, *Written;
    } cases[] = {
        {"a path with a blank", "xcopy", "source", "$string$", "C:\\My Files\\*.txt", "\"C:\\My Files\\*.txt\""},
        {"a trailing backslash does not escape the closing quote", "xcopy", "target", "$string$", "D:\\My Backup\\",
         "\"D:\\My Backup\\\\\""},
        {"a folder name with a blank", "md", "path", "$string$", "out dir", "\"out dir\""},
        {"commas, semicolons, equals signs and tabs separate too", "md", "path", "$string$", "a,b;c=d\te",
         "\"a,b;c=d\te\""},
        {"a value without separators stays", "md", "path", "$string$", "%TEMP%\\flag.txt", "%TEMP%\\flag.txt"},
        {"operators alone are escaped later, not quoted", "md", "path", "$string$", "a&b", "a&b"},
        {"what the user quoted stays", "xcopy", "source", "$string$", "\"C:\\My Files\"\\x y", "\"C:\\My Files\"\\x y"},
        {"a switch keeps its letters outside", "findstr", "/c:", "/c:$string$", "/c:two words", "/c:\"two words\""},
        {"an echo text is several words", "echo", "text", "$string$", "Found it & done", "Found it & done"},
        {"an assignment is several words", "set", "assignment", "$string$", "x=a b", "x=a b"},
        {"the remaining arguments are several words", "ping", "arguments", "$string$", "-n 1 host", "-n 1 host"},
        {"a loop's set lists its items", "for", "set", "($string$)", "(a b)", "(a b)"},
        {"a label is its first word", "goto", "label", "$string$", "end here", "end here"},
        {"a list entry is no typed text", "dir", "/o", "", "/o:-d x", "/o:-d x"},
        {"an empty value stays empty", "md", "path", "$string$", "", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Intent);
        // Only the "/o" case is built as a List parameter, and its pattern is empty. Every other
        // case uses a String parameter.
        const auto d = Define(c.Command, c.Param, c.Pattern,
                              std::string(c.Param) == "/o" ? TQVXParamType::List : TQVXParamType::String);
        const std::string written = QuoteArgument(&d->Command, d->Param, c.Typed);
        EXPECT_EQ(written, c.Written);
        // Quoting once is enough: the written value read into the dialog and confirmed stays.
        EXPECT_EQ(QuoteArgument(&d->Command, d->Param, written), written);
    }
}
