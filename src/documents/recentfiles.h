#pragma once
// The five most recently used script files, newest first, kept with the main
// window's stored state.

#include <QStringList>

class QSettings;

class TQVXRecentFiles {
  public:
    static constexpr int Capacity = 5;

    const QStringList &Items() const { return m_items; }
    // A listed name keeps its place; a new one goes to the top and the sixth drops off.
    void Add(const QString &fileName);
    void Remove(const QString &fileName);
    // "&1 C:\a.bat" for entry 0.
    QString Caption(int index) const;

    // Under the group the settings object is in ("frmMain").
    void Load(QSettings &settings);
    void Store(QSettings &settings) const;

  private:
    int IndexOf(const QString &fileName) const;
    QStringList m_items;
};
