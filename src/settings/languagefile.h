#pragma once
// Interface language files: Windows-1252 text whose first line is the signature
// comment, then sections of key=value lines.

#include <QHash>
#include <QString>
#include <QStringList>

#include <vector>

// The first line every language file starts with.
inline constexpr const char *LanguageFileSignature = "; Quivex interface language file";
inline constexpr const char *LanguageMainSection = "Main";
inline constexpr const char *ResourceStringsSection = "ResourceStrings";

class TQVXLanguageFile {
  public:
    // Reads the file. A missing, unreadable, oversized file or one without the
    // signature leaves this object empty and returns false; nothing is reported.
    bool LoadFromFile(const QString &path);
    // The same from bytes in memory (Windows-1252, or UTF-8 when they start with its mark).
    bool LoadFromBytes(const QByteArray &bytes);
    void Clear();

    bool IsLoaded() const { return m_loaded; }
    const QString &FileName() const { return m_fileName; }

    // Sections and keys are found without regard to case; the first of repeated keys counts.
    bool Contains(const QString &section, const QString &key) const;
    QString Value(const QString &section, const QString &key, const QString &defaultValue = {}) const;
    QStringList Keys(const QString &section) const;
    QStringList Sections() const;

    // The items of an "Items.Strings" value: "\^", then "\+", then "\" break lines.
    static QStringList SplitItems(const QString &value);

  private:
    bool m_loaded = false;
    QString m_fileName;
    QStringList m_sectionOrder;
    QHash<QString, QHash<QString, QString>> m_values; // lower-case section -> lower-case key -> value
    QHash<QString, QStringList> m_keyOrder;           // lower-case section -> keys as written
};

// One language file offered in the Language Options window.
struct TQVXLanguageInfo {
    QString FilePath; // full path
    QString BaseName; // file name without folder and extension
    QString Language; // display name, never empty
    QString IconPath; // full path of an existing icon file, or empty
};

// The files "*.lng" of the folder (any letter case) in folder-listing order that
// have a "Language" in their "Main" section.
std::vector<TQVXLanguageInfo> ListLanguageFiles(const QString &languageFolder);
