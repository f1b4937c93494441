#pragma once
// A value or the message that says why there is none.

#include <optional>
#include <string>
#include <utility>

template <typename T> class TQVXResult {
  public:
    TQVXResult(T value) : m_value(std::move(value)) {}
    static TQVXResult Failure(std::string message) {
        TQVXResult r;
        r.m_error = std::move(message);
        return r;
    }
    explicit operator bool() const { return m_value.has_value(); }
    T &value() { return *m_value; }
    const T &value() const { return *m_value; }
    const std::string &error() const { return m_error; }

  private:
    TQVXResult() = default;
    std::optional<T> m_value;
    std::string m_error;
};
