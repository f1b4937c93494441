/*
 * Opens the per-user settings in the platform's native format, already inside the top group, and
 * turns a stored value into text for the option tables.
 */
#include "settings/settingsstore.h"

#include <QStringList>
#include <QVariant>

std::unique_ptr<QSettings> OpenQuivexSettings() {
    auto settings = std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope, SettingsOrganization,
                                                SettingsApplication);
    settings->beginGroup(SettingsTopGroup);
    return settings;
}

std::optional<QString> ReadSettingText(const QSettings &settings, const QString &key) {
    if (!settings.contains(key)) return std::nullopt;
    const QVariant value = settings.value(key);
    // A list value such as the two items "a" and "b" comes back as the single text "a,b".
    if (value.typeId() == QMetaType::QStringList) return value.toStringList().join(QLatin1Char(','));
    if (!value.canConvert<QString>()) return std::nullopt;
    return value.toString();
}
