/*
 * Keeps the command set files loaded into one TQVXCommandList, together with each file's header.
 * LoadCommandCatalogue loads the given paths once each, skipping missing files and duplicates, and
 * falls back to the standard file when no command was loaded. TQVXCommandCatalogue adds its
 * application folder, language and options, and tells its listeners before and after a reload or
 * an added set. RemoveSet, ClearSets and ReplaceSet change only the header list, not the loaded
 * commands, and notify no one.
 */
#include "settings/commandsets.h"

#include "settings/commatext.h"
#include "settings/localsettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

// File names pass through QFile's encoding in both directions, so a path keeps its characters
// through std::string.
std::string CatalogueFilePath(const QString &path) { return QFile::encodeName(path).toStdString(); }

QString CatalogueFilePathToQString(const std::string &path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// Separators are unified, the paths are cleaned, and case is ignored, so "C:\a\..\B.txt" and
// "c:/b.txt" name one file.
bool SameFilePath(const QString &a, const QString &b) {
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), Qt::CaseInsensitive) == 0;
}

namespace {

TQVXCommandListFile Header(const QString &path) {
    TQVXCommandListFile header;
    header.ReadHeader(CatalogueFilePath(path));
    // A file whose header cannot be read stays listed by its path, so the user can remove it.
    if (header.FileName.empty()) header.FileName = CatalogueFilePath(path);
    return header;
}

void LoadOne(TQVXCommandList &catalogue, std::vector<TQVXCommandListFile> &sets, const QString &path,
             const TQVXLoadOptions &options) {
    // Headers stay in the order the files were loaded.
    sets.push_back(Header(path));
    catalogue.LoadFromFile(sets.back(), options);
}

} // namespace

// Both outputs are cleared first, and the paths keep their order. For example, paths {a, A, gone}
// load only a, since A is the same file and gone is no file. The standard file is not checked for
// existence, so a missing one still gets a header by its path.
void LoadCommandCatalogue(TQVXCommandList &catalogue, std::vector<TQVXCommandListFile> &sets, const QStringList &paths,
                          const QString &standardFile, const TQVXLoadOptions &options) {
    catalogue.Clear();
    sets.clear();
    QStringList loaded;
    auto wasLoaded = [&](const QString &path) {
        return std::any_of(loaded.begin(), loaded.end(), [&](const QString &p) { return SameFilePath(p, path); });
    };
    for (const QString &path : paths) {
        if (path.isEmpty() || !QFileInfo(path).isFile() || wasLoaded(path)) continue;
        loaded << path;
        LoadOne(catalogue, sets, path, options);
    }
    // The standard file is loaded once at most, also when it holds no command itself.
    if (catalogue.Count() == 0 && !wasLoaded(standardFile)) LoadOne(catalogue, sets, standardFile, options);
}

TQVXCommandCatalogue::TQVXCommandCatalogue(QString appDir) : m_appDir(std::move(appDir)) {}

QStringList TQVXCommandCatalogue::SetPaths() const {
    QStringList paths;
    for (const TQVXCommandListFile &set : m_sets)
        paths << CatalogueFilePathToQString(set.FileName);
    return paths;
}

QString TQVXCommandCatalogue::StandardFile() const {
    // The English standard file's variant for the current language.
    return CommandSetForLanguage(StandardCommandFile(m_appDir), m_appDir, m_language);
}

// A path counts when it is the English file itself, or when CommandSetForLanguage with an empty
// language turns it into that file.
bool TQVXCommandCatalogue::IsStandardFile(const QString &path) const {
    const QString english = StandardCommandFile(m_appDir);
    return SameFilePath(path, english) || SameFilePath(CommandSetForLanguage(path, m_appDir, QString()), english);
}

// -1 when no listed set matches.
int TQVXCommandCatalogue::IndexOfSet(const QString &path) const {
    const QStringList paths = SetPaths();
    for (int i = 0; i < paths.size(); ++i)
        if (SameFilePath(paths[i], path)) return i;
    return -1;
}

// The setting is comma-separated text, split into paths.
void TQVXCommandCatalogue::Load(const QString &codeTooltipsLanguage) { Load(SplitCommaText(codeTooltipsLanguage)); }

void TQVXCommandCatalogue::Load(const QStringList &paths) {
    NotifyAboutToChange();
    LoadCommandCatalogue(m_commands, m_sets, paths, StandardFile(), m_options);
    NotifyChanged();
}

// Invalid and already listed files are refused before anything changes, so listeners hear only of
// an actual addition.
TQVXCommandCatalogue::AddResult TQVXCommandCatalogue::AddSet(const QString &path) {
    if (!IsValidCommandFile(CatalogueFilePath(path))) return AddResult::Invalid;
    if (IndexOfSet(path) >= 0) return AddResult::AlreadyListed;
    NotifyAboutToChange();
    LoadOne(m_commands, m_sets, path, m_options);
    NotifyChanged();
    return AddResult::Added;
}

void TQVXCommandCatalogue::RemoveSet(int index) {
    if (index < 0 || index >= static_cast<int>(m_sets.size())) return;
    m_sets.erase(m_sets.begin() + index);
}

void TQVXCommandCatalogue::ClearSets() { m_sets.clear(); }

void TQVXCommandCatalogue::ReplaceSet(int index, const QString &path) {
    if (index < 0 || index >= static_cast<int>(m_sets.size())) return;
    m_sets[static_cast<size_t>(index)] = Header(path);
}

// paths is taken before any replacement, but IndexOfSet reads the live list, so an earlier
// replacement keeps a later set from switching to the same variant. Each replacement pairs the old
// path with the new one; listeners are not told.
std::vector<TQVXCommandCatalogue::Replacement> TQVXCommandCatalogue::SwitchSetsToLanguage(const QString &language) {
    std::vector<Replacement> replaced;
    const QStringList paths = SetPaths();
    for (int i = 0; i < paths.size(); ++i) {
        const QString variant = CommandSetForLanguage(paths[i], m_appDir, language);
        // A variant the list already holds stays where it is, so no set is listed twice.
        if (SameFilePath(variant, paths[i]) || IndexOfSet(variant) >= 0) continue;
        ReplaceSet(i, variant);
        replaced.push_back({paths[i], variant});
    }
    return replaced;
}

// A null listener and repeats are ignored.
void TQVXCommandCatalogue::AddListener(TQVXCatalogueListener *listener) {
    if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
        m_listeners.push_back(listener);
}

// Removes every copy of the listener; an unknown one changes nothing.
void TQVXCommandCatalogue::RemoveListener(TQVXCatalogueListener *listener) {
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void TQVXCommandCatalogue::NotifyAboutToChange() {
    // A copy, so a listener may unregister itself while being told.
    const auto listeners = m_listeners;
    for (TQVXCatalogueListener *l : listeners)
        l->CatalogueAboutToChange();
}

void TQVXCommandCatalogue::NotifyChanged() {
    // A copy, as above.
    const auto listeners = m_listeners;
    for (TQVXCatalogueListener *l : listeners)
        l->CatalogueChanged();
}
