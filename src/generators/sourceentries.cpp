/*
 * Keeps a wizard's list of source entries, with no widgets involved. A file entry's caption is its
 * path with native separators. A folder entry's caption comes from FolderCaption in the list's
 * style. IndexOf does an exact, case-sensitive caption match, and this is what keeps captions
 * unique. Add sends a chooser's report to AddFiles or AddFolder and returns the indexes of the
 * appended entries, which always sit at the end of the list. JoinFileNames and SplitFileNames turn
 * several picked names into one quoted line and back again.
 */
#include "generators/sourceentries.h"

#include <QDir>

namespace {

bool EndsWithSeparator(const QString &path) {
    return path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'));
}

} // namespace

// Example on Windows: the folder "C:/Data" becomes "C:\Data". With no mask, WithSeparator gives
// "C:\Data\" and AsChosen gives "C:\Data". With the mask "*.txt" (and useMask set), both styles
// give "C:\Data\*.txt". A separator already at the end is not doubled. An empty mask counts as no
// mask even when useMask is set.
QString FolderCaption(TQVXFolderCaption style, const QString &folder, bool useMask, const QString &mask) {
    const QString native = QDir::toNativeSeparators(folder);
    const bool masked = useMask && !mask.isEmpty();
    if (style == TQVXFolderCaption::AsChosen && !masked) return native;
    const QString withSeparator = EndsWithSeparator(native) ? native : native + QDir::separator();
    return masked ? withSeparator + mask : withSeparator;
}

// One name stays bare. Any other count is joined as quoted names separated by blanks, so ["a b",
// "c"] gives "a b" "c" (each name in quotes), and an empty list gives an empty string.
QString JoinFileNames(const QStringList &files) {
    if (files.size() == 1) return files.front();
    QStringList quoted;
    for (const QString &f : files)
        quoted << QLatin1Char('"') + f + QLatin1Char('"');
    return quoted.join(QLatin1Char(' '));
}

// Text that does not start with a quote is taken as one bare name, or as no names when it is
// blank. Otherwise each quoted run becomes a name, so the line with "a b" and "c" in quotes yields
// those two names. Text between quoted runs is skipped, empty quotes add nothing, and an unclosed
// last quote takes the rest of the text.
QStringList SplitFileNames(const QString &text) {
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('"'))) return trimmed.isEmpty() ? QStringList() : QStringList{trimmed};
    QStringList files;
    qsizetype i = 0;
    while (i < trimmed.size()) {
        if (trimmed[i] != QLatin1Char('"')) {
            ++i;
            continue;
        }
        const qsizetype end = trimmed.indexOf(QLatin1Char('"'), i + 1);
        const QString name = trimmed.mid(i + 1, end < 0 ? -1 : end - i - 1);
        if (!name.isEmpty()) files << name;
        if (end < 0) break;
        i = end + 1;
    }
    return files;
}

int TQVXSourceEntries::IndexOf(const QString &caption) const {
    for (int i = 0; i < Count(); ++i)
        if (m_items[i].Caption == caption) return i;
    return -1;
}

// Duplicates are judged by caption, so the same folder with a different mask becomes a second
// entry. The stored mask is empty when useMask is off.
bool TQVXSourceEntries::AddFolder(const QString &folder, bool useMask, const QString &mask) {
    const QString caption = FolderCaption(m_style, folder, useMask, mask);
    if (IndexOf(caption) >= 0) return false;
    QString path = QDir::toNativeSeparators(folder);
    // A root keeps its separator, any other folder is kept without one.
    while (path.size() > 1 && EndsWithSeparator(path) && !path.endsWith(QLatin1String(":\\")))
        path.chop(1);
    m_items.append({TQVXSourceKind::Folder, caption, path, useMask ? mask : QString()});
    return true;
}

// Empty names are skipped, and so is any name whose caption is already listed, including one that
// appeared earlier in the same batch. The returned indexes are therefore only those of entries
// that were really appended.
QList<int> TQVXSourceEntries::AddFiles(const QStringList &files) {
    QList<int> added;
    for (const QString &file : files) {
        const QString caption = QDir::toNativeSeparators(file);
        if (caption.isEmpty() || IndexOf(caption) >= 0) continue;
        m_items.append({TQVXSourceKind::File, caption, caption, QString()});
        added << Count() - 1;
    }
    return added;
}

// A folder choice with empty text, or one whose caption already exists, adds nothing and returns
// an empty list.
QList<int> TQVXSourceEntries::Add(const TQVXSourceChoice &choice) {
    if (!choice.Folders) return AddFiles(choice.Files);
    if (choice.Folder.isEmpty() || !AddFolder(choice.Folder, choice.UseMask, choice.Mask)) return {};
    return {Count() - 1};
}

void TQVXSourceEntries::Remove(int index) {
    if (index >= 0 && index < Count()) m_items.removeAt(index);
}
