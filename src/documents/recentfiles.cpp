/*
 * Keeps up to Capacity file names, newest first, and reads and writes them as the RecentFiles
 * array in settings. Names are compared without case where the platform's file names ignore case.
 */
#include "documents/recentfiles.h"

#include "platform/system.h"

#include <QSettings>

namespace {
constexpr Qt::CaseSensitivity FileNameCase = FileNamesIgnoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
} // namespace

int TQVXRecentFiles::IndexOf(const QString &fileName) const {
    for (int i = 0; i < m_items.size(); ++i)
        if (m_items[i].compare(fileName, FileNameCase) == 0) return i;
    return -1;
}

void TQVXRecentFiles::Add(const QString &fileName) {
    // An empty or already listed name changes nothing, so reopening a file does not move it to the
    // top.
    if (fileName.isEmpty() || IndexOf(fileName) >= 0) return;
    m_items.prepend(fileName);
    while (m_items.size() > Capacity)
        m_items.removeLast();
}

void TQVXRecentFiles::Remove(const QString &fileName) {
    const int i = IndexOf(fileName);
    if (i >= 0) m_items.removeAt(i);
}

QString TQVXRecentFiles::Caption(int index) const {
    // An index out of range gives an empty name, because QStringList::value returns a default. The
    // & before the number makes it the menu accelerator.
    return QStringLiteral("&%1 %2").arg(index + 1).arg(m_items.value(index));
}

void TQVXRecentFiles::Load(QSettings &settings) {
    m_items.clear();
    const int count = settings.beginReadArray(QStringLiteral("RecentFiles"));
    // Entries past Capacity, empty names and duplicates are skipped, so any stored array loads as
    // at most five distinct names.
    for (int i = 0; i < count && m_items.size() < Capacity; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(QStringLiteral("FileName")).toString();
        if (!name.isEmpty() && IndexOf(name) < 0) m_items.append(name);
    }
    settings.endArray();
}

void TQVXRecentFiles::Store(QSettings &settings) const {
    // The old array is removed first so that entries from a longer earlier list do not stay behind
    // the new count.
    settings.remove(QStringLiteral("RecentFiles"));
    settings.beginWriteArray(QStringLiteral("RecentFiles"), static_cast<int>(m_items.size()));
    for (int i = 0; i < m_items.size(); ++i) {
        settings.setArrayIndex(i);
        settings.setValue(QStringLiteral("FileName"), m_items[i]);
    }
    settings.endArray();
}
