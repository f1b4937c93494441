#pragma once
// TQVXSourceListBox: a wizard page's list of files and folders (`lvFiles`, one
// column "File Name") with its add and remove buttons. Adding runs the shared
// source chooser; the entries themselves live in a TQVXSourceEntries.

#include "generators/sourceentries.h"

#include <QWidget>

class QPushButton;
class QTreeWidget;
class TfrmChooseSourceTypeToAdd;

class TQVXSourceListBox : public QWidget {
    Q_OBJECT
  public:
    TQVXSourceListBox(TfrmChooseSourceTypeToAdd &chooser, TQVXFolderCaption style, QWidget *parent = nullptr);

    const TQVXSourceEntries &Entries() const { return m_entries; }
    // Empties the list, as each wizard does when it is shown.
    void Clear();
    // Appends entries as the chooser would have, without asking (the headless build, tests).
    void Add(const TQVXSourceChoice &choice);
    QTreeWidget *List() const { return lvFiles; }

    // The add button: runs the chooser and appends what it picked that is not listed yet.
    void AddClick();
    // The remove button: deletes the selected entry; nothing without a selection.
    void RemoveClick();

  signals:
    void Changed();

  private:
    void Refill();

    TfrmChooseSourceTypeToAdd &m_chooser;
    TQVXSourceEntries m_entries;
    QTreeWidget *lvFiles;
    QPushButton *btnAdd;
    QPushButton *btnRemove;
};
