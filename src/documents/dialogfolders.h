#pragma once
// The folders the Open and Save dialogs start in: the folder each one was last
// used in, kept with the main window's stored state across runs, else the
// user's documents folder.

#include <QString>

class QSettings;

class TQVXDialogFolders {
  public:
    // A folder that exists: the dialog's own last one, else the other dialog's, else the documents folder.
    QString OpenFolder() const;
    QString SaveFolder() const;
    // Remember the folder of a file chosen in the dialog.
    void OpenedFrom(const QString &fileName);
    void SavedTo(const QString &fileName);

    // Under the group the settings object is in ("frmMain"), as dlgOpen.InitialDir and dlgSave.InitialDir.
    void Load(QSettings &settings);
    void Store(QSettings &settings) const;

    // The user's documents folder, or the home folder where there is none.
    static QString DocumentsFolder();

  private:
    QString m_open;
    QString m_save;
};
