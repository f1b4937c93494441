/*
 * Maps keys pressed in an item view, and double clicks on its items, to command ids. It asks the
 * callback for each id's QAction and triggers it, so a disabled action does nothing. A key is
 * claimed at ShortcutOverride so the window's shortcuts leave it, and it runs on the KeyPress that
 * follows.
 */
#include "ui/main/itemlistkeys.h"

#include <QAbstractItemView>
#include <QAction>
#include <QKeyEvent>

TQVXItemListKeys::TQVXItemListKeys(QAbstractItemView *list, ActionFn action)
    : QObject(list), m_action(std::move(action)) {
    list->installEventFilter(this);
    // A double click on empty space gives an invalid index and does nothing; on an item it runs
    // the same command as Return.
    connect(list, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (!index.isValid()) return;
        if (QAction *edit = m_action(QStringLiteral("Edit2"))) edit->trigger();
    });
}

QString TQVXItemListKeys::CommandOf(int key, Qt::KeyboardModifiers modifiers) {
    // The keypad flag is dropped, so keypad Enter, Insert and Delete match like the main keys.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return QStringLiteral("Edit2");
        case Qt::Key_Delete:
            return QStringLiteral("Remove1");
        case Qt::Key_Insert:
            return QStringLiteral("Insert1");
        default:
            return {};
        }
    }
    if (mods == Qt::ControlModifier) {
        switch (key) {
        case Qt::Key_Insert:
            return QStringLiteral("Add1");
        case Qt::Key_Up:
            return QStringLiteral("MoveUp1");
        case Qt::Key_Down:
            return QStringLiteral("MoveDown1");
        default:
            return {};
        }
    }
    return {};
}

bool TQVXItemListKeys::eventFilter(QObject *watched, QEvent *event) {
    // Events that are not key presses pass through unchanged.
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    auto *key = static_cast<QKeyEvent *>(event);
    const QString id = CommandOf(key->key(), key->modifiers());
    if (id.isEmpty()) return QObject::eventFilter(watched, event);
    // The list takes its keys before the window's shortcuts, and its own arrow
    // handling never sees Ctrl+Up or Ctrl+Down, so the selection stays on the moved item.
    if (event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // A key with a command is consumed even when the callback returns no action.
    if (QAction *action = m_action(id)) action->trigger();
    return true;
}
