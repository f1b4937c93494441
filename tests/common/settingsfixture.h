/*
 * Each test gets its own QTemporaryDir; SetUp aims the user-scope QSettings paths of both formats
 * at its config subfolder, turns on QStandardPaths test mode and calls Messages().Reset(), so no
 * test reads or leaves real user settings. Stored and Store then go through the Quivex store.
 */
#pragma once
// Points every settings store at a fresh temporary folder for each test.

#include "common/files.h"
#include "settings/messages.h"
#include "settings/settingsstore.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

inline void UseSettingsFolder(const QString &folder) {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder);
}

class SettingsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        QStandardPaths::setTestModeEnabled(true);
        UseSettingsFolder(m_dir.filePath(QStringLiteral("config")));
        Messages().Reset();
    }

    QString TempPath(const QString &name) const { return m_dir.filePath(name); }

    // The stored text of a value below the group "2.0", read straight from the store.
    std::optional<QString> Stored(const QString &key) const {
        // Reopens the store's own file as plain INI, so the result is the text on disk.
        QSettings raw(OpenQuivexSettings()->fileName(), QSettings::IniFormat);
        raw.beginGroup(QStringLiteral("2.0"));
        return ReadSettingText(raw, key);
    }

    void Store(const QString &key, const QString &value) const {
        auto settings = OpenQuivexSettings();
        settings->setValue(key, value);
    }

    // A failed ASSERT here ends only this helper, not the calling test.
    static void WriteFile(const QString &path, const QByteArray &bytes) { ASSERT_TRUE(WriteBytes(path, bytes)); }

    QTemporaryDir m_dir;
};
