#pragma once
// The command catalogue: known batch commands with their parameter definitions,
// filled from command-set XML files.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The value kinds of a parameter, in the order that numbers them.
enum class TQVXParamType { Integer, String, Boolean, Date, Time, List };

// One parameter definition; owned by its command.
struct TQVXParam {
    bool Needful = false;
    std::string Name;
    std::string Description;
    int Id = 0;
    TQVXParamType ParamType = TQVXParamType::Integer;
    std::string AllowedValues;
    std::string Caption;
    std::string ParsingPattern;

    // The entries of AllowedValues split at every '|'; empty text gives no entries.
    std::vector<std::string> AllowedValuesToList() const;
};

// One command definition; owns its parameter definitions.
class TQVXCommand {
  public:
    std::string Name;
    std::string Description;
    std::string Short;
    std::string Title;
    bool DisplayInNew = false;
    std::vector<std::unique_ptr<TQVXParam>> Params;
    int MinParamCount = 0;
    int MaxParamCount = 0;
    std::string Color;
    bool Ordered = false;

    int ParamCount() const { return static_cast<int>(Params.size()); }
    const TQVXParam *GetParam(int index) const;
    const TQVXParam *FindParam(std::string_view name) const;
    int IndexOfParamByCaption(std::string_view caption) const;
    int IndexOfParam(const TQVXParam *param) const;
    // Commands whose colour is red can destroy data; the chooser warns about them.
    bool IsDangerous() const;
};

inline constexpr const char *SupportedFormatVersion = "2.0";
// The most parameter definitions a command gets from a file; indices from here
// on are ignored like those beyond maxparamcount. Real commands have a dozen.
inline constexpr int kMostParams = 256;
inline constexpr const char *DefaultMsgFormatVersionIsTooHigh =
    "Format version is too high. Some data from this file might be lost in this version of Quivex. "
    "Please, get the latest version of Quivex from our Web site to load this file properly.";
inline constexpr const char *DefaultMsgCommandTooltipsXMLFormatError =
    "The file specified is not a valid Quivex XML file with command tooltips and descriptions.";

// The command's name as the user writes it: the catalogue names the single and
// the double ampersand "&&" and "&&&&".
std::string ScriptName(const TQVXCommand &command);

// The header of one command-set file.
struct TQVXCommandListFile {
    std::string FileName;
    std::string FormatVersion;
    std::string Icon;
    std::string Name;
    std::string Description;
    std::string Creator;
    int CommandCount = 0;

    // Reads the root element's attributes; any failure stops silently.
    void ReadHeader(const std::string &path);
};

// True when the file is an XML document with a root element "commands".
bool IsValidCommandFile(const std::string &path);

// What loading a file may need from the application: the warning for a newer
// format and the option that loads such files anyway.
struct TQVXLoadOptions {
    bool LoadEvenNewerXMLFiles = false;
    std::string MsgFormatVersionIsTooHigh = DefaultMsgFormatVersionIsTooHigh;
    std::function<void(const std::string &text)> Warn;
};

// The catalogue: commands in load order, owned. Duplicate names are allowed;
// lookups return the first.
class TQVXCommandList {
  public:
    TQVXCommandList() = default;
    TQVXCommandList(const TQVXCommandList &) = delete;
    TQVXCommandList &operator=(const TQVXCommandList &) = delete;

    void Clear();
    int Count() const { return static_cast<int>(m_commands.size()); }
    const TQVXCommand *Get(int index) const;
    // "&" is looked up as "&&" and "&&" as "&&&&"; letter case is ignored.
    const TQVXCommand *FindCommand(std::string_view name) const;
    // Appends the commands of the file the record names; see TQVXLoadOptions.
    void LoadFromFile(const TQVXCommandListFile &file, const TQVXLoadOptions &options = {});
    // Reads the header of the command-set file at path and appends its commands.
    void LoadFromPath(const std::string &path, const TQVXLoadOptions &options = {});
    // Appends the commands of a command-set document held in memory (no
    // format-version check: that needs the file's header record).
    void LoadFromData(std::string_view data);
    // Appends one command (used by loading and by tests that build catalogues in code).
    const TQVXCommand *Add(std::unique_ptr<TQVXCommand> command);

  private:
    std::vector<std::unique_ptr<TQVXCommand>> m_commands;
    // Lower-case name to the first command of that name, so the parser's many
    // lookups per line stay cheap.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    std::unordered_map<std::string, const TQVXCommand *, NameHash, std::equal_to<>> m_byName;
};

// ASCII lower case, the comparison the catalogue's names use.
std::string LowerAscii(std::string_view text);
bool SameTextAscii(std::string_view a, std::string_view b);
