#pragma once
// TQVXItemListKeys: the keys and the double click of the Simple Mode list, each
// routed to its command so that enabling, refusals and the lock follow the command.

#include <QObject>
#include <QString>

#include <functional>

class QAbstractItemView;
class QAction;

class TQVXItemListKeys : public QObject {
    Q_OBJECT
  public:
    using ActionFn = std::function<QAction *(const QString &id)>;
    // Installs itself on the list, which owns it.
    TQVXItemListKeys(QAbstractItemView *list, ActionFn action);

    // The command a key of the list runs, or empty.
    static QString CommandOf(int key, Qt::KeyboardModifiers modifiers);

  protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

  private:
    ActionFn m_action;
};
