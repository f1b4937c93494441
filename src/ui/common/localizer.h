#pragma once
// Translating windows from the interface language file: each window's section
// is its class name, each control is addressed by its path of object names
// ("PageControl1.tsAppearance.chkShowNews.Caption").

#include "settings/languagefile.h"

#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <functional>

class QWidget;

// Marks a control whose text the window sets itself (a value shown beside a
// caption): it has no key in the language files and is never translated.
void MarkDynamicText(QWidget *control);

// Translates one window; a missing key leaves its text as it is. Radio buttons and
// panels keep their texts. Any error ends this window's translation silently.
void TranslateWindow(QWidget *window, const TQVXLanguageFile &file);

// Every key the window reads, with the text it shows now, in the window's order;
// used to write and check language files.
QList<QPair<QString, QString>> TranslatableTexts(QWidget *window);

// The current language file and the windows it translates.
class TQVXLocalizer : public QObject {
    Q_OBJECT
  public:
    explicit TQVXLocalizer(QObject *parent = nullptr);

    // Loads a language file; a missing or broken one leaves no file loaded, so the
    // built-in texts stay.
    bool Load(const QString &path);
    const TQVXLanguageFile &File() const { return m_file; }

    // Windows are translated in the order they were registered: the main window
    // first, then the others in the order of the window factory's roles.
    void RegisterWindow(QWidget *window);
    void TranslateWindows();
    // Reads the message table from the current file (after the windows are
    // translated at start) and announces it.
    void LoadMessages();

  signals:
    // After each window is translated; the main window sets its welcome title then.
    void WindowTranslated(QWidget *window);
    // The message table was read: texts taken from it are filled again.
    void MessagesLoaded();

  private:
    TQVXLanguageFile m_file;
    QList<QPointer<QWidget>> m_windows;
};
