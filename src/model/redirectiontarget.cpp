#include "model/redirectiontarget.h"

#include "model/argumentquoting.h"
#include "model/operator.h"
#include "model/parser.h"
#include "model/tokenizer.h"

#include <vector>

bool IsRedirectionCommand(const TQVXCommand *command) {
    return command && (command->Name == ">" || command->Name == ">>" || command->Name == "<");
}

TQVXRedirectionTarget SplitRedirectionTarget(std::string_view text) {
    TQVXRedirectionTarget parts;
    std::vector<TQVXLineOperator> hits;
    FindLineOperators(text, hits);
    if (hits.empty()) {
        parts.File = std::string(text);
        return parts;
    }
    const TQVXLineOperator &h = hits.front();
    std::size_t before = h.Begin;
    while (before > 0 && IsBlank(text[before - 1]))
        --before;
    std::size_t after = h.End;
    while (after < text.size() && IsBlank(text[after]))
        ++after;
    const std::string_view target = text.substr(after);
    parts.Rest = std::string(text.substr(h.Begin));
    const bool blankInTarget = target.find_first_of(" \t") != std::string_view::npos;
    // Only a redirection of a named handle after the file and a word after it
    // can be written apart; anything else would be run by cmd as something else.
    if (hits.size() == 1 && h.IsRedirection() && !h.Handle.empty() && before > 0 && before < h.Begin &&
        !target.empty() && !blankInTarget) {
        parts.File = std::string(text.substr(0, before));
        parts.Symbol = std::string(h.Symbol);
        parts.Handle = std::string(h.Handle);
        parts.Target = std::string(target);
        return parts;
    }
    parts.Offending = parts.Rest;
    return parts;
}

void SetRedirectionTarget(TQVXOperator &op, const TQVXParam *param, std::string_view text,
                          const TQVXCommandList &commands) {
    const TQVXRedirectionTarget parts = SplitRedirectionTarget(text);
    if (!param || !parts.Offending.empty()) return;
    const TQVXCommand *extra = parts.Symbol.empty() ? nullptr : commands.FindCommand(parts.Symbol);
    if (!parts.Symbol.empty() && (!extra || !extra->GetParam(0))) return;
    TQVXOperatorParameterValue value;
    if (const TQVXOperatorParameterValue *old = op.ValueOf(param)) value = *old;
    value.Param = param;
    value.Text = QuoteArgument(op.Command, param, parts.File);
    value.Source.clear();
    op.SetValue(param, std::move(value), true);
    if (!extra) return;
    // The second redirection encloses the first: cmd applies them from left to
    // right, and this is the shape a line such as dir > a 2>&1 is read in.
    auto inner = std::make_unique<TQVXOperator>();
    inner->Command = op.Command;
    inner->Values.assign(op.Values.begin(), op.Values.end());
    for (auto &sub : op.SubOperators)
        inner->SubOperators.push_back(std::move(sub));
    inner->Handle = op.Handle;
    op.SubOperators.clear();
    op.SubOperators.push_back(std::move(inner));
    op.Values.clear();
    op.Command = extra;
    op.Word.clear();
    op.Handle = parts.Handle;
    TQVXOperatorParameterValue target;
    target.Param = extra->GetParam(0);
    target.Text = parts.Target;
    // A handle such as &1 is written as it is: escaped, it would name a file.
    if (!target.Text.empty() && target.Text[0] == '&') {
        target.Source = target.Text;
        // After a blank, cmd would take the & for a chain.
        op.SymbolAfter.clear();
    }
    op.Values.push_back(std::move(target));
}
