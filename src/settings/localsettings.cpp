/*
 * Resolves and stores the two local settings: the interface language file and the command-set
 * list. ReadLocalSettings reads both keys from the local-settings group of the shared store and
 * fills in what is missing. A missing language becomes the default relative path. An empty
 * command-set value becomes the standard command file, switched to the interface language through
 * LanguageOfFile and CommandSetForLanguage. WriteLocalSettings writes both keys and syncs.
 * ResolveLanguagePath anchors relative paths at the application folder.
 */
#include "settings/localsettings.h"

#include "settings/settingsstore.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Separators are unified, "." and ".." parts are removed and letter case is ignored, so
// "C:\App\Language" and "c:/app/./Language" count as the same folder.
bool SameFolder(const QString &a, const QString &b) {
    return QDir::cleanPath(QDir::fromNativeSeparators(a))
               .compare(QDir::cleanPath(QDir::fromNativeSeparators(b)), Qt::CaseInsensitive) == 0;
}

} // namespace

QString StandardCommandFile(const QString &appDir) {
    return QDir::toNativeSeparators(QDir(appDir).filePath(QStringLiteral("Language/Commands.xml")));
}

QString LanguageOfFile(const QString &languageFile) {
    const QString base = QFileInfo(QDir::fromNativeSeparators(languageFile)).completeBaseName();
    // For "Language/Quivex.german.lng" the complete base name is "Quivex.german", the last dot is
    // at index 6, and mid(7) gives "german". A name with no dot yields -1 + 1 = 0, which returns
    // the whole base name.
    return base.mid(base.lastIndexOf(QLatin1Char('.')) + 1);
}

QString CommandSetForLanguage(const QString &setPath, const QString &appDir, const QString &language) {
    const QFileInfo set(QDir::fromNativeSeparators(setPath));
    const QDir languageFolder(QDir(appDir).filePath(QStringLiteral("Language")));
    if (!SameFolder(set.absolutePath(), languageFolder.path())) return setPath;
    const QStringList parts = set.fileName().split(QLatin1Char('.'));
    // Only two or three dot-separated parts with a non-empty family and an "xml" extension in any
    // case qualify; "Commands.german.xml" gives three parts.
    if (parts.size() < 2 || parts.size() > 3 || parts.first().isEmpty() ||
        parts.last().compare(QLatin1String("xml"), Qt::CaseInsensitive) != 0)
        return setPath;
    // A middle part names a language only when that language has its file; other sets are the user's own.
    if (parts.size() == 3 &&
        !QFileInfo(languageFolder.filePath(QStringLiteral("Quivex.%1.lng").arg(parts[1]))).isFile())
        return setPath;
    const QString family = languageFolder.filePath(parts.first());
    // With family ".../Language/Commands" and language "german", "Commands.german.xml" is tried
    // first, then "Commands.xml", and only then is the path returned unchanged.
    const QString variant = family + QLatin1Char('.') + language + QLatin1String(".xml");
    if (!language.isEmpty() && QFileInfo(variant).isFile()) return QDir::toNativeSeparators(variant);
    const QString plain = family + QLatin1String(".xml");
    return QFileInfo(plain).isFile() ? QDir::toNativeSeparators(plain) : setPath;
}

QString DefaultInterfaceLanguage() { return QDir::toNativeSeparators(QStringLiteral("Language/Quivex.english.lng")); }

TQVXLocalSettings ReadLocalSettings(const QString &appDir) {
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(LocalSettingsGroup);
    TQVXLocalSettings local;
    local.InterfaceLanguage =
        ReadSettingText(*settings, QLatin1String(InterfaceLanguageKey)).value_or(DefaultInterfaceLanguage());
    local.CodeTooltipsLanguage = ReadSettingText(*settings, QLatin1String(CodeTooltipsLanguageKey)).value_or(QString());
    if (local.CodeTooltipsLanguage.isEmpty())
        local.CodeTooltipsLanguage =
            CommandSetForLanguage(StandardCommandFile(appDir), appDir, LanguageOfFile(local.InterfaceLanguage));
    return local;
}

bool WriteLocalSettings(const TQVXLocalSettings &local) {
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(LocalSettingsGroup);
    settings->setValue(QLatin1String(CodeTooltipsLanguageKey), local.CodeTooltipsLanguage);
    settings->setValue(QLatin1String(InterfaceLanguageKey), local.InterfaceLanguage);
    settings->endGroup();
    settings->sync();
    return settings->status() == QSettings::NoError;
}

QString ResolveLanguagePath(const QString &stored, const QString &appDir) {
    if (stored.isEmpty()) return {};
    const QString path = QDir::fromNativeSeparators(stored);
    if (QFileInfo(path).isAbsolute()) return path;
    return QDir(appDir).filePath(path);
}
