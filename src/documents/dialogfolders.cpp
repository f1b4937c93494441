/*
 * Keeps the last folder of the Open dialog and of the Save dialog, taken from the files chosen in
 * them, and reads and writes both in settings. When a start folder is asked for, it falls back
 * from the dialog's own folder to the other dialog's folder and then to the documents folder. Each
 * folder is used only if it still exists.
 */
#include "documents/dialogfolders.h"

#include "platform/userfolders.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString OpenKey = QStringLiteral("dlgOpen.InitialDir");
const QString SaveKey = QStringLiteral("dlgSave.InitialDir");

QString FolderOf(const QString &fileName) {
    // An empty name gives an empty folder, which OpenedFrom and SavedTo skip, so the folder
    // remembered before stays.
    return fileName.isEmpty() ? QString() : QFileInfo(fileName).absolutePath();
}

// A stored folder may have gone since; the dialog then starts at the next one in line.
QString FirstExisting(const QString &own, const QString &other) {
    for (const QString &folder : {own, other})
        if (!folder.isEmpty() && QFileInfo(folder).isDir()) return folder;
    return TQVXDialogFolders::DocumentsFolder();
}

} // namespace

QString TQVXDialogFolders::DocumentsFolder() { return ::DocumentsFolder(); }

QString TQVXDialogFolders::OpenFolder() const { return FirstExisting(m_open, m_save); }

QString TQVXDialogFolders::SaveFolder() const { return FirstExisting(m_save, m_open); }

void TQVXDialogFolders::OpenedFrom(const QString &fileName) {
    if (const QString folder = FolderOf(fileName); !folder.isEmpty()) m_open = folder;
}

void TQVXDialogFolders::SavedTo(const QString &fileName) {
    if (const QString folder = FolderOf(fileName); !folder.isEmpty()) m_save = folder;
}

void TQVXDialogFolders::Load(QSettings &settings) {
    m_open = settings.value(OpenKey).toString();
    m_save = settings.value(SaveKey).toString();
}

void TQVXDialogFolders::Store(QSettings &settings) const {
    // An empty folder is not written, so a key already in the settings keeps its earlier value.
    if (!m_open.isEmpty()) settings.setValue(OpenKey, m_open);
    if (!m_save.isEmpty()) settings.setValue(SaveKey, m_save);
}
