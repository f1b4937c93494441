#pragma once
// The splash window shown during start-up with the product version; it stays
// at least a minimum time so it can be read.

#include <QElapsedTimer>
#include <QWidget>

class TfrmSplash : public QWidget {
    Q_OBJECT
  public:
    static constexpr int MinimumShowMs = 500;

    explicit TfrmSplash(int minimumShowMs = MinimumShowMs);

    // Shows the window and starts counting.
    void Start();
    // Closes the window once it has been shown for the minimum time (at once when
    // it already has); the event loop keeps running meanwhile.
    void FinishWhenDue();

  signals:
    void Finished();

  private:
    int m_minimumShowMs;
    QElapsedTimer m_shown;
};
