#pragma once
// Acts in modal dialogs as they open: one queued step per dialog shown, run in
// the dialog's own event loop. A dialog nobody queued a step for is cancelled
// and counted, so a test never hangs on an unexpected window. A step that opens
// another dialog must do so queued: the driver's timer does not fire inside its own step.

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

class TQVXModalDriver {
  public:
    using Step = std::function<void(QDialog *)>;

    TQVXModalDriver() {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) return;
            Shown << dialog->metaObject()->className();
            if (Steps.empty()) {
                ++Unexpected;
                dialog->reject();
                return;
            }
            Step step = std::move(Steps.front());
            Steps.pop_front();
            step(dialog);
        });
        m_timer.start(10);
    }

    std::deque<Step> Steps;
    QStringList Shown;
    int Unexpected = 0;

  private:
    QTimer m_timer;
};
