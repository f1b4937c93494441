#pragma once
// The entries of a wizard's file list (files, and folders with an optional mask)
// and what the source chooser picked, without any widget: the compiler wizard
// and the backup wizard keep their lists in TQVXSourceEntries.

#include <QList>
#include <QString>
#include <QStringList>

enum class TQVXSourceKind { File, Folder };

// How a folder entry's caption is written: the compiler ends the folder with a
// separator always; the backup wizard keeps the folder text as chosen unless a mask follows.
enum class TQVXFolderCaption { WithSeparator, AsChosen };

struct TQVXSourceEntry {
    TQVXSourceKind Kind = TQVXSourceKind::File;
    QString Caption; // shown in the list; two entries never share one
    QString Path;    // the file, or the folder as chosen (native separators)
    QString Mask;    // folder entries: the file mask, empty for every file

    bool IsFolder() const { return Kind == TQVXSourceKind::Folder; }
    // The image index the list shows: 0 the generic file image, 1 the folder image.
    int ImageIndex() const { return IsFolder() ? 1 : 0; }
};

// What the source chooser reports once OK was pressed.
struct TQVXSourceChoice {
    bool Folders = false; // "Folder(s):" selected, else "File(s):"
    QStringList Files;    // every file picked, in order
    QString Folder;       // the folder text
    bool UseMask = false; // "Include only files by mask:" checked
    QString Mask;
};

// The caption of a folder entry; the mask counts only when useMask is set and it is not empty.
QString FolderCaption(TQVXFolderCaption style, const QString &folder, bool useMask, const QString &mask);

// Several picked file names as one line of text ("a" "b"), and back. One name is shown bare.
QString JoinFileNames(const QStringList &files);
QStringList SplitFileNames(const QString &text);

class TQVXSourceEntries {
  public:
    explicit TQVXSourceEntries(TQVXFolderCaption style) : m_style(style) {}

    const QList<TQVXSourceEntry> &Items() const { return m_items; }
    int Count() const { return static_cast<int>(m_items.size()); }
    bool IsEmpty() const { return m_items.isEmpty(); }
    // The entry with exactly this caption (case-sensitive), or -1.
    int IndexOf(const QString &caption) const;

    // Appends a folder entry unless one with the same caption exists; false then.
    bool AddFolder(const QString &folder, bool useMask, const QString &mask);
    // Appends a file entry for each file not yet listed, in order; the indexes of the new entries.
    QList<int> AddFiles(const QStringList &files);
    // What the chooser picked; the indexes of the new entries.
    QList<int> Add(const TQVXSourceChoice &choice);
    // Nothing happens for an index outside the list.
    void Remove(int index);
    void Clear() { m_items.clear(); }

  private:
    TQVXFolderCaption m_style;
    QList<TQVXSourceEntry> m_items;
};
