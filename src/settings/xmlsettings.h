#pragma once
// The XML settings file "Quenmark.Quivex.Settings.xml" (root "Configuration")
// that keeps the stored state of some dialogs, addressed by paths such as
// "frmCompile\edtOutput.Text".

#include <QString>
#include <QStringList>

#include <pugixml.hpp>

inline constexpr const char *XmlSettingsFileName = "Quenmark.Quivex.Settings.xml";

class TQVXXmlSettings {
  public:
    // The file in the user's application-data folder.
    static QString DefaultFilePath();

    explicit TQVXXmlSettings(QString filePath = DefaultFilePath());

    // Reads the file; a missing file gives empty settings and true, a broken one
    // gives empty settings and false (it is replaced on the next save).
    bool Load();
    // Writes the whole file at once, so a failed write never leaves half a file.
    bool Save() const;
    const QString &FilePath() const { return m_filePath; }

    bool Contains(const QString &path) const;
    QString Value(const QString &path, const QString &defaultValue = {}) const;
    // Refuses (returns false) for a property that names a password: passwords are never stored.
    bool SetValue(const QString &path, const QString &value);
    // "TRUE, YES, Y" read as true and "FALSE, NO, N" as false, in any case; true is written as "TRUE".
    bool BoolValue(const QString &path, bool defaultValue) const;
    bool SetBoolValue(const QString &path, bool value);
    QStringList StringList(const QString &path) const;
    bool SetStringList(const QString &path, const QStringList &items);
    void Remove(const QString &path);

    // A property that must never reach the file.
    static bool IsSecret(const QString &path);

  private:
    pugi::xml_node Find(const QString &path) const;
    pugi::xml_node Make(const QString &path);

    QString m_filePath;
    pugi::xml_document m_doc;
};
