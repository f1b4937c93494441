/*
 * Resolves help topics to page files in the application's help folder. A translated page in a
 * lowercase language subfolder is preferred, and the English page is the fallback.
 */
#include "settings/helppages.h"

#include <QDir>
#include <QFileInfo>

QString HelpFolder(const QString &appDir) { return QDir(appDir).filePath(QStringLiteral("help")); }

QString HelpPagePath(const QString &helpFolder, const QString &language, const QString &topic) {
    // A topic names a page inside the folder, never a path out of it.
    if (topic.isEmpty() || topic.contains(QLatin1String("..")) || QDir::isAbsolutePath(topic)) return {};
    const QDir folder(helpFolder);
    const QString file = topic + QLatin1String(".html");
    // e.g. language German and topic index: help/german/index.html if it exists, else
    // help/index.html, else an empty string.
    if (!language.isEmpty() && language.compare(QLatin1String("english"), Qt::CaseInsensitive) != 0) {
        const QString translated = folder.filePath(language.toLower() + QLatin1Char('/') + file);
        if (QFileInfo::exists(translated)) return translated;
    }
    const QString english = folder.filePath(file);
    return QFileInfo::exists(english) ? english : QString();
}

QString DiagnosticHelpTopic(const QString &codeName) { return QStringLiteral("diagnostics/") + codeName; }
