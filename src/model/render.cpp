// TBATParser: the Simple Mode rows of the operators, from the row templates
// of their commands.

#include "model/halves.h"
#include "model/parser.h"
#include "model/streamrows.h"
#include "model/textutils.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct ColorEntry {
    const char *Name;
    const char *Tag;
};

constexpr ColorEntry kColors[] = {
    {"red", "<font color=\"#0000FF\"> "},     {"green", "<font color=\"#339900\"> "},
    {"blue", "<font color=\"#FF0000\"> "},    {"black", "<font color=\"#000000\"> "},
    {"yellow", "<font color=\"#00CBCB\"> "},  {"cyan", "<font color=\"#999900\"> "},
    {"magenta", "<font color=\"#CC33FF\"> "}, {"navy", "<font color=\"#993300\"> "},
    {"orange", "<font color=\"#1A64FF\"> "},  {"purple", "<font color=\"#880052\"> "},
    {"maroon", "<font color=\"#000099\"> "},  {"aqua", "<font color=\"#FF9900\"> "},
    {"lime", "<font color=\"#33CC00\"> "},    {"silver", "<font color=\"#999999\"> "},
    {"olive", "<font color=\"#009999\"> "},   {"gray", "<font color=\"#555555\"> "},
};

// Appends shown text: '<' and '>' as entities, and no line breaks, since rows
// are separated by them (a continuation shows as a blank).
void AppendShown(std::string &out, std::string_view text) {
    // Most text needs no change: copy it whole.
    if (std::none_of(text.begin(), text.end(), [](char c) { return c == '<' || c == '>' || c == '\r' || c == '\n'; })) {
        out += text;
        return;
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '^' && text.substr(i, 3) == "^\r\n") {
            out += ' ';
            i += 2;
        } else if (c == '\r' || c == '\n')
            out += ' ';
        else
            out += c;
    }
}

bool ParseIndex(std::string_view s, int &value) {
    if (s.empty() || s.size() > 9) return false;
    value = 0;
    for (char c : s) {
        if (!IsDigit(c)) return false;
        value = value * 10 + (c - '0');
    }
    return true;
}

const char *FontTag(std::string_view colorName) {
    for (const auto &e : kColors)
        if (SameTextAscii(colorName, e.Name)) return e.Tag;
    return "<font color=\"#000000\"> ";
}

// A command's row template cut once into pieces: shown text, a value, or a
// nested operator, so that rendering many rows does not scan the template again.
struct RowTemplate {
    enum class Kind { Shown, Value, Sub };
    struct Piece {
        Kind What;
        std::string Text; // Shown: the text with its entities
        std::size_t Index = 0;
    };
    const TQVXCommand *Command = nullptr;
    std::string_view Font; // the colour's font tag; empty when the command has none
    std::vector<Piece> Pieces;

    void Compile(const TQVXCommand *command) {
        Command = command;
        Font = command->Color.empty() ? std::string_view() : std::string_view(FontTag(command->Color));
        Pieces.clear();
        const std::string_view tpl = command->Short;
        for (std::size_t i = 0; i < tpl.size(); ++i) {
            if (tpl[i] != '$') {
                const std::size_t next = std::min(tpl.find('$', i), tpl.size());
                Piece piece{Kind::Shown, {}, 0};
                AppendShown(piece.Text, tpl.substr(i, next - i));
                Pieces.push_back(std::move(piece));
                i = next - 1;
                continue;
            }
            const auto close = tpl.find('$', i + 1);
            if (close == std::string_view::npos) break;
            const std::string_view name = tpl.substr(i + 1, close - i - 1);
            i = close;
            int index = 0;
            if (name.find("sub") != std::string_view::npos) {
                if (ParseIndex(name.substr(3), index))
                    Pieces.push_back({Kind::Sub, {}, static_cast<std::size_t>(index)});
            } else if (ParseIndex(name, index)) {
                Pieces.push_back({Kind::Value, {}, static_cast<std::size_t>(index)});
            }
        }
    }
};

// Compiled templates of the commands met while rendering. They live for one
// rendering only, since a new catalogue may reuse the addresses. A small table
// indexed by the command's address finds them fast; the map keeps them at one
// place, because a nested operator may be rendered while its parent's
// template is in use.
template <std::size_t Slots> class RowTemplates {
  public:
    const RowTemplate &For(const TQVXCommand *command) {
        Slot &slot = m_slots[(reinterpret_cast<std::uintptr_t>(command) >> 4) % Slots];
        if (slot.Command != command) {
            auto [it, added] = m_compiled.try_emplace(command);
            if (added) it->second.Compile(command);
            slot = {command, &it->second};
        }
        return *slot.Template;
    }

  private:
    struct Slot {
        const TQVXCommand *Command = nullptr;
        const RowTemplate *Template = nullptr;
    };
    std::array<Slot, Slots> m_slots{};
    std::unordered_map<const TQVXCommand *, RowTemplate> m_compiled;
};

constexpr std::string_view kValueOpen = "<i> <font color=\"#000000\"> ";
constexpr std::string_view kValueClose = " </font> </i>";
constexpr std::string_view kFontClose = " </font>";

template <std::size_t Slots> void AppendItem(std::string &row, const TQVXOperator *op, RowTemplates<Slots> &templates) {
    if (!op) return;
    if (!op->Command) {
        AppendShown(row, op->Text);
        return;
    }
    if (IsRedirectionRow(*op)) {
        AppendStreamRow(row, *op, [&](const TQVXOperator *sub) { AppendItem(row, sub, templates); });
        return;
    }
    const RowTemplate &tpl = templates.For(op->Command);
    row += tpl.Font;
    for (const RowTemplate::Piece &piece : tpl.Pieces) {
        switch (piece.What) {
        case RowTemplate::Kind::Shown:
            row += piece.Text;
            break;
        case RowTemplate::Kind::Sub:
            AppendItem(row, op->SubOperator(piece.Index), templates);
            break;
        case RowTemplate::Kind::Value:
            if (const auto *v = op->ValueByIndex(static_cast<int>(piece.Index))) {
                row += kValueOpen;
                AppendShown(row, v->Text);
                row += kValueClose;
            }
            break;
        }
    }
    if (!tpl.Font.empty()) row += kFontClose;
}

} // namespace

std::string ColorFontTag(std::string_view colorName) { return FontTag(colorName); }

std::string TBATParser::RenderItem(const TQVXOperator *op) {
    std::string row;
    RowTemplates<7> templates;
    AppendItem(row, op, templates);
    return row;
}

namespace {

// Appends one row, written by append straight into the text, with the CR LF
// that separates it from the rows before.
template <typename Append> void AppendRow(TQVXItemRows &rows, Append &&append) {
    if (!rows.Shown.empty()) rows.Text += "\r\n";
    const std::size_t start = rows.Text.size();
    rows.Starts.push_back(start);
    append(rows.Text);
    rows.Shown.push_back(static_cast<std::uint32_t>(ShownLength(std::string_view(rows.Text).substr(start))));
}

// Appends rows [begin, end) of another list, their starts moved to where they land.
void AppendRowsOf(TQVXItemRows &rows, const TQVXItemRows &from, std::size_t begin, std::size_t end) {
    if (begin >= end) return;
    if (!rows.Shown.empty()) rows.Text += "\r\n";
    const std::size_t offset = rows.Text.size();
    const std::size_t first = from.Starts[begin];
    rows.Text.append(from.Text, first, from.Starts[end] - 2 - first);
    for (std::size_t k = begin; k < end; ++k)
        rows.Starts.push_back(from.Starts[k] - first + offset);
    rows.Shown.insert(rows.Shown.end(), from.Shown.begin() + static_cast<std::ptrdiff_t>(begin),
                      from.Shown.begin() + static_cast<std::ptrdiff_t>(end));
}

void CloseRows(TQVXItemRows &rows) { rows.Starts.push_back(rows.Text.size() + 2); }

} // namespace

TQVXItemRows TBATParser::BuildRows() {
    struct Part {
        TQVXItemRows Rows;
        std::vector<int> Map;
    };
    Part first, second;
    const auto count = static_cast<std::size_t>(Operators.Count());
    const auto render = [&](Part &part, std::size_t begin, std::size_t end) {
        RowTemplates<251> templates;
        // The first part gets room for both, so that the second is appended
        // without moving it; rows take about 200 bytes of markup.
        part.Rows.Text.reserve((begin == 0 ? count : end - begin) * 224);
        part.Rows.Starts.reserve(end - begin + 1);
        part.Rows.Shown.reserve(end - begin);
        part.Map.reserve(end - begin);
        for (std::size_t i = begin; i < end; ++i) {
            if (i + kPrefetchAhead < end) PrefetchOperator(Operators.Get(static_cast<int>(i + kPrefetchAhead)), 128);
            const TQVXOperator *op = Operators.Get(static_cast<int>(i));
            if (op->IsEmptyLine && !DisplayEmptyLines) continue;
            AppendRow(part.Rows, [&](std::string &text) { AppendItem(text, op, templates); });
            part.Map.push_back(static_cast<int>(i));
        }
        CloseRows(part.Rows);
    };
    InHalves(count, ParallelThreshold,
             [&](std::size_t begin, std::size_t end) { render(begin == 0 ? first : second, begin, end); });
    TQVXItemRows &rows = first.Rows;
    rows.Starts.pop_back();
    AppendRowsOf(rows, second.Rows, 0, second.Rows.Count());
    CloseRows(rows);
    rows.EmptyLinesShown = DisplayEmptyLines;
    first.Map.insert(first.Map.end(), second.Map.begin(), second.Map.end());
    RowMap = std::move(first.Map);
    return std::move(rows);
}

std::string TBATParser::BuildItems() { return BuildRows().Text; }

TQVXItemRows TBATParser::RemapRows(const TQVXItemRows &before, const std::vector<int> &sources) {
    std::vector<int> rowOf(RowMap.empty() ? 0 : static_cast<std::size_t>(RowMap.back()) + 1, -1);
    for (std::size_t k = 0; k < RowMap.size(); ++k)
        rowOf[static_cast<std::size_t>(RowMap[k])] = static_cast<int>(k);
    TQVXItemRows rows;
    rows.EmptyLinesShown = before.EmptyLinesShown;
    rows.Text.reserve(before.Text.size());
    rows.Starts.reserve(before.Starts.size());
    rows.Shown.reserve(before.Shown.size());
    std::vector<int> map;
    map.reserve(RowMap.size());
    std::size_t runBegin = 0, runEnd = 0; // rows of `before` still to be copied
    const auto flush = [&] {
        AppendRowsOf(rows, before, runBegin, runEnd);
        runBegin = runEnd = 0;
    };
    RowTemplates<7> templates;
    const auto count = static_cast<std::size_t>(Operators.Count());
    for (std::size_t i = 0; i < count; ++i) {
        const int source = i < sources.size() ? sources[i] : -1;
        if (source >= 0) {
            // An operator kept from before has the row it had, or none when it had none.
            const int row =
                static_cast<std::size_t>(source) < rowOf.size() ? rowOf[static_cast<std::size_t>(source)] : -1;
            if (row < 0) continue;
            if (runBegin == runEnd || static_cast<std::size_t>(row) != runEnd) {
                flush();
                runBegin = static_cast<std::size_t>(row);
                runEnd = runBegin;
            }
            ++runEnd;
            map.push_back(static_cast<int>(i));
            continue;
        }
        const TQVXOperator *op = Operators.Get(static_cast<int>(i));
        if (op->IsEmptyLine && !before.EmptyLinesShown) continue;
        flush();
        AppendRow(rows, [&](std::string &text) { AppendItem(text, op, templates); });
        map.push_back(static_cast<int>(i));
    }
    flush();
    CloseRows(rows);
    RowMap = std::move(map);
    return rows;
}
