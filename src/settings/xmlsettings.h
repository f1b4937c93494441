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
    // Elements below the root element: a form, its property, a list item, ...
    // Deeper ones are not kept, since no setting of ours goes further.
    static constexpr int MostLevels = 16;
    // A larger file is not read, and no larger file is written.
    static constexpr qint64 MostFileSize = 16 * 1024 * 1024;

    // What the last Load found.
    enum class LoadResult {
        Read,       // read whole, or no file yet
        Trimmed,    // read, but elements nested deeper than MostLevels were left out
        Unreadable, // too large, not XML, or without the root element: read as empty
    };

    // The file in the user's application-data folder.
    static QString DefaultFilePath();

    explicit TQVXXmlSettings(QString filePath = DefaultFilePath());

    // Reads the file; a missing file gives empty settings and true. A broken or
    // oversized one gives empty settings and false, a too deeply nested one
    // what lies within MostLevels and false. Either way the next Save first
    // keeps the file as it was under BackupFilePath(), so nothing the user had
    // is lost without a trace.
    bool Load();
    // The same from the bytes of a file.
    bool LoadFromBytes(const QByteArray &bytes);
    LoadResult LastLoad() const { return m_lastLoad; }
    // Writes the whole file at once, so a failed write never leaves half a file.
    // Fails, leaving the file as it is, when the text would be too large to read back.
    bool Save() const;
    // The text Save writes: indented, unless that would make it too large.
    QByteArray ToBytes() const;
    const QString &FilePath() const { return m_filePath; }
    QString BackupFilePath() const { return m_filePath + QStringLiteral(".bak"); }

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
    LoadResult m_lastLoad = LoadResult::Read;
    // Set while the file on disk holds what Load could not keep; the next Save copies it first.
    mutable bool m_keepOriginal = false;
};
