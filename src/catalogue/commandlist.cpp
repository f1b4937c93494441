/*
 * Builds the command catalogue from command-set XML. ReadHeader reads a file's root attributes,
 * LoadFromFile compares its format version with SupportedFormatVersion, and LoadFromData parses
 * the document and appends each "command" element through ReadCommand and Add. Add keeps commands
 * in load order in m_commands and records the first of each lower-cased name in m_byName, which
 * FindCommand searches without allocating for names up to 64 bytes. A malformed integer or boolean
 * attribute throws LoadError, which ends the current file but keeps the commands added before it.
 * Name comparisons fold only ASCII letters and leave every other byte unchanged.
 */
#include "catalogue/commandlist.h"

#include "platform/ansitext.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>

std::string LowerAscii(std::string_view text) {
    std::string out(text);
    for (char &c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

// Only 'A'..'Z' are folded, so bytes above 127 must match exactly; unequal lengths fail at once.
bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// Each '|' ends an entry, so "a||b" gives "a", "", "b", and a trailing bar adds an empty last
// entry.
std::vector<std::string> TQVXParam::AllowedValuesToList() const {
    std::vector<std::string> out;
    if (AllowedValues.empty()) return out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = AllowedValues.find('|', start);
        out.push_back(AllowedValues.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    return out;
}

const TQVXParam *TQVXCommand::GetParam(int index) const {
    if (index < 0 || index >= ParamCount()) return nullptr;
    return Params[static_cast<std::size_t>(index)].get();
}

const TQVXParam *TQVXCommand::FindParam(std::string_view name) const {
    // An empty name matches nothing, and parameters with an empty Name are skipped, so those can
    // only be reached by index.
    if (name.empty()) return nullptr;
    for (const auto &p : Params)
        if (!p->Name.empty() && SameTextAscii(p->Name, name)) return p.get();
    return nullptr;
}

int TQVXCommand::IndexOfParamByCaption(std::string_view caption) const {
    for (int i = 0; i < ParamCount(); ++i) {
        const auto &c = Params[static_cast<std::size_t>(i)]->Caption;
        if (!c.empty() && SameTextAscii(c, caption)) return i;
    }
    return -1;
}

int TQVXCommand::IndexOfParam(const TQVXParam *param) const {
    for (int i = 0; i < ParamCount(); ++i)
        if (Params[static_cast<std::size_t>(i)].get() == param) return i;
    return -1;
}

bool TQVXCommand::IsDangerous() const { return SameTextAscii(Color, "red"); }

void TQVXCommandList::Clear() {
    m_byName.clear();
    m_commands.clear();
}

const TQVXCommand *TQVXCommandList::Get(int index) const {
    if (index < 0 || index >= Count()) return nullptr;
    return m_commands[static_cast<std::size_t>(index)].get();
}

std::string ScriptName(const TQVXCommand &command) {
    if (command.Name == "&&") return "&";
    if (command.Name == "&&&&") return "&&";
    return command.Name;
}

const TQVXCommand *TQVXCommandList::FindCommand(std::string_view name) const {
    if (name.empty() || m_commands.empty()) return nullptr;
    // The catalogue stores ampersands doubled, so "&" becomes "&&" before lower-casing. Names
    // longer than the 64-byte buffer take the allocating path through LowerAscii.
    if (name == "&")
        name = "&&";
    else if (name == "&&")
        name = "&&&&";
    // Command words are short; lower-casing them on the stack keeps the parser's
    // many lookups free of allocations.
    char buffer[64];
    if (name.size() > sizeof buffer) {
        const auto it = m_byName.find(LowerAscii(name));
        return it == m_byName.end() ? nullptr : it->second;
    }
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        buffer[i] = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
    // The transparent NameHash and std::equal_to<> let a string_view search m_byName without
    // building a std::string. "ECHO" is folded to "echo" in the buffer and found under that key.
    const auto it = m_byName.find(std::string_view(buffer, name.size()));
    return it == m_byName.end() ? nullptr : it->second;
}

const TQVXCommand *TQVXCommandList::Add(std::unique_ptr<TQVXCommand> command) {
    const TQVXCommand *raw = command.get();
    // Commands with an empty name are still owned and reachable through Get, but never through
    // FindCommand.
    if (!raw->Name.empty()) m_byName.emplace(LowerAscii(raw->Name), raw); // keeps the first
    m_commands.push_back(std::move(command));
    return raw;
}

namespace {

struct LoadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::optional<std::string> ReadWholeFile(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // The file is read whole as raw bytes; failing to open it or a bad stream gives no data, which
    // callers treat as nothing to load.
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// Files that declare a single-byte encoding are read byte for byte; everything
// else is taken as UTF-8 (or UTF-16 with a byte order mark).
pugi::xml_encoding DeclaredEncoding(std::string_view data) {
    // Only the first 256 bytes are searched, lower-cased. The declaration counts only when
    // "encoding" comes before any "?>", and then any listed single-byte name after it selects
    // latin1. So encoding="ISO-8859-1" is read byte for byte, while encoding="utf-8" is left to
    // pugixml's detection.
    const std::string head = LowerAscii(data.substr(0, std::min<std::size_t>(data.size(), 256)));
    const auto decl = head.find("encoding");
    if (decl == std::string::npos || head.find("?>") < decl) return pugi::encoding_auto;
    for (const char *single : {"windows-1252", "iso-8859-1", "iso-8859-15", "latin1", "cp1252"})
        if (head.find(single, decl) != std::string::npos) return pugi::encoding_latin1;
    return pugi::encoding_auto;
}

bool LoadDocument(std::string_view data, pugi::xml_document &doc) {
    return static_cast<bool>(doc.load_buffer(data.data(), data.size(), pugi::parse_default, DeclaredEncoding(data)));
}

bool LoadDocument(const std::string &path, pugi::xml_document &doc) {
    const auto data = ReadWholeFile(path);
    return data && LoadDocument(std::string_view(*data), doc);
}

std::string Text(const pugi::xml_node &node, const char *attr) { return Utf8ToAnsi(node.attribute(attr).value()); }

std::string Trimmed(std::string_view s) {
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string_view::npos) return {};
    const auto e = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(b, e - b + 1));
}

std::optional<int> ParseInt(std::string_view raw) {
    const std::string s = Trimmed(raw);
    if (s.empty()) return std::nullopt;
    std::size_t i = (s[0] == '-' || s[0] == '+') ? 1 : 0;
    if (i == s.size()) return std::nullopt;
    long long v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
        // The limit 2147483648 lets "-2147483648" through, and the check after the sign rejects
        // "2147483648" and "+2147483648". Blanks around the number are trimmed, but none may sit
        // between the sign and the digits.
        if (v > 2147483648LL) return std::nullopt;
    }
    if (s[0] == '-') v = -v;
    if (v > 2147483647LL) return std::nullopt;
    return static_cast<int>(v);
}

// An absent attribute takes the default; a present one must be a decimal integer.
int IntAttr(const pugi::xml_node &node, const char *attr) {
    const auto a = node.attribute(attr);
    if (!a) return 0;
    const auto v = ParseInt(a.value());
    // The exception carries the attribute name and is caught in LoadFromData, which stops reading
    // the file.
    if (!v) throw LoadError(attr);
    return *v;
}

bool BoolAttr(const pugi::xml_node &node, const char *attr) {
    const auto a = node.attribute(attr);
    if (!a) return false;
    // Accepts "true" and "false" in any letter case, otherwise any integer, where nonzero is true:
    // "TRUE" and " 2 " give true, and "yes" throws.
    const std::string v = LowerAscii(Trimmed(a.value()));
    if (v == "true") return true;
    if (v == "false") return false;
    const auto n = ParseInt(v);
    if (!n) throw LoadError(attr);
    return *n != 0;
}

TQVXParamType TypeAttr(const pugi::xml_node &node) {
    const std::string_view t = node.attribute("type").value();
    if (t == "integer") return TQVXParamType::Integer;
    if (t == "boolean") return TQVXParamType::Boolean;
    if (t == "date") return TQVXParamType::Date;
    if (t == "time") return TQVXParamType::Time;
    if (t == "list") return TQVXParamType::List;
    // Any other text, including an absent attribute or "Integer" in another letter case, gives
    // String.
    return TQVXParamType::String;
}

// The index of an element named "param" and a decimal number as cmd's
// parameters are numbered (no sign, no blanks), or -1.
int ParamIndex(std::string_view name) {
    constexpr std::string_view prefix = "param";
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) return -1;
    const std::string_view digits = name.substr(prefix.size());
    // This is checked before the digits, so "param0" gives 0 while "param00" and "param01" give
    // -1. Values above kMostParams stop the loop early; 256 itself passes here and is then dropped
    // by ReadCommand's count check.
    if (digits.size() > 1 && digits[0] == '0') return -1; // param01 is not param1
    long long v = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return -1;
        v = v * 10 + (c - '0');
        if (v > kMostParams) return -1;
    }
    return static_cast<int>(v);
}

std::unique_ptr<TQVXCommand> ReadCommand(const pugi::xml_node &node) {
    auto cmd = std::make_unique<TQVXCommand>();
    cmd->Name = Text(node, "name");
    cmd->Description = Text(node, "description");
    cmd->Short = Text(node, "short");
    cmd->MinParamCount = IntAttr(node, "minparamcount");
    cmd->MaxParamCount = IntAttr(node, "maxparamcount");
    cmd->Color = Text(node, "color");
    cmd->Title = Text(node, "New");
    cmd->DisplayInNew = IntAttr(node, "displayinnew") != 0;
    cmd->Ordered = IntAttr(node, "ordered") != 0;
    const pugi::xml_node params = node.child("params");
    // Without a params element, or with maxparamcount at zero or below, the command gets no
    // parameter definitions at all.
    if (!params || cmd->MaxParamCount <= 0) return cmd;
    // One definition per index, also for indices without an element; never
    // more than a command can use, whatever maxparamcount claims.
    const int count = std::min(cmd->MaxParamCount, kMostParams);
    cmd->Params.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i)
        cmd->Params.push_back(std::make_unique<TQVXParam>());
    // One walk over the children: looking each index up by name would read
    // them all once per index.
    std::vector<bool> filled(static_cast<std::size_t>(count), false);
    for (pugi::xml_node p = params.first_child(); p; p = p.next_sibling()) {
        const int i = ParamIndex(p.name());
        // An element "paramN" fills slot N directly, so "param1" fills index 1. Slots that have no
        // element keep default-constructed definitions.
        if (i < 0 || i >= count || filled[static_cast<std::size_t>(i)]) continue; // the first element of a name counts
        filled[static_cast<std::size_t>(i)] = true;
        TQVXParam &param = *cmd->Params[static_cast<std::size_t>(i)];
        param.Needful = BoolAttr(p, "needful");
        param.Name = Text(p, "name");
        param.Description = Text(p, "description");
        param.Id = IntAttr(p, "id");
        param.AllowedValues = Text(p, "allowedvalues");
        param.Caption = Text(p, "caption");
        param.ParsingPattern = Text(p, "parsingpattern");
        param.ParamType = TypeAttr(p);
    }
    return cmd;
}

} // namespace

void TQVXCommandList::LoadFromPath(const std::string &path, const TQVXLoadOptions &options) {
    TQVXCommandListFile file;
    file.ReadHeader(path);
    LoadFromFile(file, options);
}

void TQVXCommandList::LoadFromFile(const TQVXCommandListFile &file, const TQVXLoadOptions &options) {
    // Versions compare as text, so 2.1 and 3.0 are newer while 10.0 is not.
    if (file.FormatVersion.compare(SupportedFormatVersion) > 0) {
        if (options.Warn) options.Warn(file.FileName + ":\n" + options.MsgFormatVersionIsTooHigh);
        // Warn is called only when set, and without the option a newer file is skipped entirely
        // after it.
        if (!options.LoadEvenNewerXMLFiles) return;
    }
    const auto data = ReadWholeFile(file.FileName);
    // A file that cannot be read adds nothing and reports nothing.
    if (data) LoadFromData(*data);
}

void TQVXCommandList::LoadFromData(std::string_view data) {
    pugi::xml_document doc;
    // An unparsable document adds no commands, and neither does one without a "commands" root,
    // since the missing root is an empty node whose loop never runs.
    if (!LoadDocument(data, doc)) return;
    const pugi::xml_node root = doc.child("commands");
    for (pugi::xml_node node = root.child("command"); node; node = node.next_sibling("command")) {
        try {
            Add(ReadCommand(node));
        } catch (const LoadError &) {
            // The command whose attribute failed is not added, since Add never ran for it.
            return; // a bad attribute ends this file; the commands read so far stay
        }
    }
}

void TQVXCommandListFile::ReadHeader(const std::string &path) {
    pugi::xml_document doc;
    if (!LoadDocument(path, doc)) return;
    const pugi::xml_node root = doc.child("commands");
    if (!root) return;
    // FileName is set only once the root is found. A file that fails here leaves FileName empty in
    // LoadFromPath, so LoadFromFile then reads nothing for it.
    FileName = path;
    FormatVersion = Text(root, "format_version");
    Icon = Text(root, "icon");
    Description = Text(root, "description");
    Creator = Text(root, "creator");
    Name = Text(root, "name");
    // Counts every child of the root, not only "command" elements.
    CommandCount = static_cast<int>(std::distance(root.children().begin(), root.children().end()));
}

bool IsValidCommandFile(const std::string &path) {
    pugi::xml_document doc;
    // Only parsing and the root's name are checked; neither the format version nor the commands
    // are.
    return LoadDocument(path, doc) && doc.child("commands");
}
