#pragma once
// The local settings: the interface language file and the command-set files in use.

#include <QString>
#include <QStringList>

inline constexpr const char *LocalSettingsGroup = "Local Settings/Local Settings";
inline constexpr const char *InterfaceLanguageKey = "Interface Language";
inline constexpr const char *CodeTooltipsLanguageKey = "Code Tooltips Language";

struct TQVXLocalSettings {
    // Path of the chosen language file; empty when none is chosen.
    QString InterfaceLanguage;
    // The command-set file paths as one comma text, in load order.
    QString CodeTooltipsLanguage;
};

// The standard command-set file beside the executable.
QString StandardCommandFile(const QString &appDir);

// The language a language file is for, from its name: "german" for
// "Language/Quivex.german.lng"; empty for an empty path.
QString LanguageOfFile(const QString &languageFile);
// The delivered command set that speaks `language`. A set of the application's
// "Language" folder named Family.xml, or Family.<other>.xml where Quivex.<other>.lng
// is there too, has the variant Family.<language>.xml when that file exists, and
// Family.xml otherwise (also for an empty language); any other path, or one
// without such files, is returned as it is.
QString CommandSetForLanguage(const QString &setPath, const QString &appDir, const QString &language);
// The language file used when none was ever stored, relative to the application folder.
QString DefaultInterfaceLanguage();

// Reads both values with their defaults: "Language/Quivex.english.lng" when
// "Interface Language" is missing, the standard command-set file in the interface
// language when "Code Tooltips Language" is missing or empty. Reads only.
TQVXLocalSettings ReadLocalSettings(const QString &appDir);
// False when the store could not be written.
bool WriteLocalSettings(const TQVXLocalSettings &settings);

// A stored language path made absolute: a relative one counts from the application
// folder, so the program finds its files whatever the working folder is.
QString ResolveLanguagePath(const QString &stored, const QString &appDir);
