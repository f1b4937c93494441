#pragma once
// Pausing and stopping a build that runs on a worker thread: the user
// interface holds the build while it asks whether to stop, and the build
// looks here between blocks.

#include <condition_variable>
#include <mutex>

class TQVXBuildControl {
  public:
    // The build waits at its next look until Resume or Cancel.
    void Pause() {
        std::lock_guard lock(m_mutex);
        m_paused = true;
    }
    void Resume() {
        std::lock_guard lock(m_mutex);
        m_paused = false;
        m_changed.notify_all();
    }
    // The build stops at its next look, also while it waits.
    void Cancel() {
        std::lock_guard lock(m_mutex);
        m_cancelled = true;
        m_changed.notify_all();
    }
    // For a new build.
    void Reset() {
        std::lock_guard lock(m_mutex);
        m_paused = m_cancelled = false;
    }
    // The build's look: waits while paused; true once cancelled.
    bool Stopped() {
        std::unique_lock lock(m_mutex);
        if (m_paused && !m_cancelled) {
            m_waiting = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_paused || m_cancelled; });
            m_waiting = false;
        }
        return m_cancelled;
    }
    // Whether the build is held at a look right now.
    bool Waiting() const {
        std::lock_guard lock(m_mutex);
        return m_waiting;
    }

  private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_paused = false;
    bool m_cancelled = false;
    bool m_waiting = false;
};
