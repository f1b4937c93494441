#pragma once
// Small pieces every window of the system is built from.

#include <QEvent>
#include <QFrame>
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <utility>

// A widget with its object name set: translation finds controls by their names.
template <typename W, typename... Args> W *Named(const char *name, Args &&...args) {
    auto *w = new W(std::forward<Args>(args)...);
    w->setObjectName(QLatin1String(name));
    return w;
}

// Keeps a helper widget (the "..." button of a file edit) enabled exactly while
// its control is, so whatever enables the control need not know the helper.
inline void EnableWith(QWidget *helper, QWidget *control) {
    struct Follower : QObject {
        QPointer<QWidget> Helper;
        Follower(QWidget *helper, QObject *parent) : QObject(parent), Helper(helper) {}
        bool eventFilter(QObject *watched, QEvent *event) override {
            if (event->type() == QEvent::EnabledChange && Helper)
                Helper->setEnabled(static_cast<QWidget *>(watched)->isEnabled());
            return false;
        }
    };
    helper->setEnabled(control->isEnabled());
    control->installEventFilter(new Follower(helper, control));
}

// The band across the top of a window that names what it is about, in the palette's text background (white on a
// light palette), so it follows a dark palette too.
inline QFrame *HeaderPanel(QWidget *parent) {
    auto *header = Named<QFrame>("pnlHeader", parent);
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Base);
    header->setForegroundRole(QPalette::Text);
    return header;
}
