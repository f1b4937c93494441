#include "model/argumentquoting.h"

#include "model/textutils.h"

namespace {

bool IsSeparator(char c) { return c == ' ' || c == '\t' || c == ',' || c == ';' || c == '='; }

bool IsOneOf(std::string_view name, std::initializer_list<std::string_view> names) {
    for (auto n : names)
        if (SameTextAscii(name, n)) return true;
    return false;
}

} // namespace

bool TakesSeveralWords(const TQVXCommand *command, const TQVXParam *param) {
    if (!command || !param) return true;
    // Parameters that collect the rest of the line, whatever their command.
    if (IsOneOf(param->Name, {"arguments", "other switches", "more", "commands", "rest", "properties", "query",
                              "definition", "assignment", "association", "folders"}))
        return true;
    const std::string_view name = command->Name;
    // Texts that are printed, shown or searched for word by word.
    if (param->Name == "text" && IsOneOf(name, {"echo", "echo.", "echo:", "rem", "::", "title", "pause", "findstr"}))
        return true;
    // A label is its first word; a loop's set lists its items between its own parentheses.
    return IsOneOf(name, {":", "goto"}) || (SameTextAscii(name, "for") && param->Name == "set");
}

std::string QuoteArgument(const TQVXCommand *command, const TQVXParam *param, std::string_view text) {
    if (!param || param->ParamType != TQVXParamType::String || text.empty() ||
        text.find('"') != std::string_view::npos || TakesSeveralWords(command, param))
        return std::string(text);
    // A switch written with its value, such as /d:x, keeps its letters in front of the quotes.
    std::size_t prefix = param->ParsingPattern.find('$');
    if (prefix == std::string::npos || prefix > text.size() ||
        !SameTextAscii(text.substr(0, prefix), std::string_view(param->ParsingPattern).substr(0, prefix)))
        prefix = 0;
    const std::string_view value = text.substr(prefix);
    bool separated = false;
    for (char c : value)
        separated = separated || IsSeparator(c);
    if (!separated) return std::string(text);
    std::string out(text.substr(0, prefix));
    out += '"';
    out += value;
    if (value.back() == '\\') out += '\\';
    out += '"';
    return out;
}
