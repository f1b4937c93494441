/*
 * Reads the user's name from the environment and the user's folders from QStandardPaths.
 */
#include "platform/userfolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// USERNAME is tried first and USER second; the result is empty when neither is set.
QString UserName() { return qEnvironmentVariable("USERNAME", qEnvironmentVariable("USER")); }

QString DocumentsFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty location, or one that is not an existing folder, falls back to the home folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

QString ApplicationDataFolder() { return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation); }
