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
#include <QTranslator>

#include <functional>

class QWidget;

// Marks a control whose text the window sets itself (a value shown beside a
// caption): it has no key in the language files and is never translated.
void MarkDynamicText(QWidget *control);

// Translates one window. A key the file lacks leaves a text as the window set it, or
// brings back the built-in text where an earlier file had replaced it, so switching
// languages works both ways. Panels keep their texts. Any error ends this window's
// translation silently.
void TranslateWindow(QWidget *window, const TQVXLanguageFile &file);

// Every key the window reads, with the text it shows now, in the window's order;
// used to write and check language files.
QList<QPair<QString, QString>> TranslatableTexts(QWidget *window);

// Gives the toolkit the key names of the message table, so that shortcuts beside
// menu items are written in the interface language ("Strg+S" in German).
class TQVXKeyNameTranslator : public QTranslator {
  public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText, const char *disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return false; }
};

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
    // Reads the message table afresh from the current file (after the windows are
    // translated) and announces it; a key the file lacks gets its built-in text.
    void LoadMessages();
    // Loads another language file (none for an empty path: the built-in texts) and
    // puts every window and message into it at once.
    void SwitchTo(const QString &path);

  signals:
    // After each window is translated; the main window sets its welcome title then.
    void WindowTranslated(QWidget *window);
    // The message table was read: texts taken from it are filled again.
    void MessagesLoaded();

  private:
    TQVXLanguageFile m_file;
    TQVXKeyNameTranslator m_keyNames;
    QList<QPointer<QWidget>> m_windows;
};
