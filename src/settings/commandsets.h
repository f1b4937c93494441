#pragma once
// Which command-set files fill the catalogue (the start-up, the "serial" command
// line and the Language Options window), and the holder that owns the catalogue
// and tells documents when its commands are about to be freed.

#include "catalogue/commandlist.h"

#include <QString>
#include <QStringList>

#include <vector>

// Paths as the catalogue reader wants them (the file system's own bytes).
std::string CatalogueFilePath(const QString &path);
QString CatalogueFilePathToQString(const std::string &path);

// True when both name the same file, compared without regard to case.
bool SameFilePath(const QString &a, const QString &b);

// Empties the catalogue and the set list, then loads the existing files of
// `paths` in order, each at most once; loads `standardFile` when `paths` is empty
// or the catalogue is still empty afterwards.
void LoadCommandCatalogue(TQVXCommandList &catalogue, std::vector<TQVXCommandListFile> &sets, const QStringList &paths,
                          const QString &standardFile, const TQVXLoadOptions &options);

// Told around every change of the catalogue. Operators refer to catalogue commands
// without owning them: a document writes its script text in CatalogueAboutToChange
// (while every command still exists) and parses it again in CatalogueChanged.
class TQVXCatalogueListener {
  public:
    virtual ~TQVXCatalogueListener() = default;
    virtual void CatalogueAboutToChange() = 0;
    virtual void CatalogueChanged() = 0;
};

// The one catalogue of the process with the list of command-set headers it came from.
class TQVXCommandCatalogue {
  public:
    explicit TQVXCommandCatalogue(QString appDir);
    TQVXCommandCatalogue(const TQVXCommandCatalogue &) = delete;
    TQVXCommandCatalogue &operator=(const TQVXCommandCatalogue &) = delete;

    const TQVXCommandList &Commands() const { return m_commands; }
    const std::vector<TQVXCommandListFile> &Sets() const { return m_sets; }
    QStringList SetPaths() const;
    // The standard file in the catalogue's language; loaded when no listed set gives a command.
    QString StandardFile() const;
    // True for the standard file in any language.
    bool IsStandardFile(const QString &path) const;
    int IndexOfSet(const QString &path) const;

    // The interface language ("german") whose delivered sets stand in for the English ones.
    void SetLanguage(const QString &language) { m_language = language; }

    // What loading passes on to the reader: the newer-format option and its warning.
    void SetLoadOptions(const TQVXLoadOptions &options) { m_options = options; }

    // Rebuilds the catalogue and the set list from a "Code Tooltips Language" comma text.
    void Load(const QString &codeTooltipsLanguage);
    void Load(const QStringList &paths);

    enum class AddResult { Added, Invalid, AlreadyListed };
    // Appends a valid command-set file to the list and its commands to the catalogue.
    AddResult AddSet(const QString &path);
    // Change the list only; the catalogue keeps its commands until it is rebuilt.
    void RemoveSet(int index);
    void ClearSets();
    void ReplaceSet(int index, const QString &path);
    struct Replacement {
        QString From;
        QString To;
    };
    // Puts each listed delivered set's variant in `language` in its place (the
    // list only, like RemoveSet) and returns what it replaced.
    std::vector<Replacement> SwitchSetsToLanguage(const QString &language);

    void AddListener(TQVXCatalogueListener *listener);
    void RemoveListener(TQVXCatalogueListener *listener);

  private:
    void NotifyAboutToChange();
    void NotifyChanged();

    QString m_appDir;
    QString m_language;
    TQVXCommandList m_commands;
    std::vector<TQVXCommandListFile> m_sets;
    TQVXLoadOptions m_options;
    std::vector<TQVXCatalogueListener *> m_listeners;
};
