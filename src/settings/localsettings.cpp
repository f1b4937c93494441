#include "settings/localsettings.h"

#include "settings/settingsstore.h"

#include <QDir>
#include <QFileInfo>

QString StandardCommandFile(const QString &appDir) {
    return QDir::toNativeSeparators(QDir(appDir).filePath(QStringLiteral("Language/Commands.xml")));
}

QString DefaultInterfaceLanguage() { return QDir::toNativeSeparators(QStringLiteral("Language/Quivex.english.lng")); }

TQVXLocalSettings ReadLocalSettings(const QString &appDir) {
    const auto settings = OpenQuivexSettings();
    settings->beginGroup(LocalSettingsGroup);
    TQVXLocalSettings local;
    local.InterfaceLanguage =
        ReadSettingText(*settings, QLatin1String(InterfaceLanguageKey)).value_or(DefaultInterfaceLanguage());
    local.CodeTooltipsLanguage = ReadSettingText(*settings, QLatin1String(CodeTooltipsLanguageKey)).value_or(QString());
    if (local.CodeTooltipsLanguage.isEmpty()) local.CodeTooltipsLanguage = StandardCommandFile(appDir);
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
