#pragma once
// Where the common options and local settings live: QSettings in the native
// format under organization Quenmark, application Quivex, group "2.0".

#include <QSettings>
#include <QString>

#include <memory>
#include <optional>

inline constexpr const char *SettingsOrganization = "Quenmark";
inline constexpr const char *SettingsApplication = "Quivex";
inline constexpr const char *SettingsTopGroup = "2.0";

// A settings object already inside the group "2.0". Needs no QCoreApplication,
// so the serial command line can read settings without a display.
std::unique_ptr<QSettings> OpenQuivexSettings();

// The text of a stored value; a value the INI reader split at commas is joined
// again, and anything that is not text reads as missing.
std::optional<QString> ReadSettingText(const QSettings &settings, const QString &key);
