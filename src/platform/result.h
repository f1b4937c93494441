#pragma once
// TQVXResult: how our layers report a failure the caller is expected to handle,
// as a value or a message for the user, instead of an exception or an out
// parameter.

#include <string>
#include <utility>
#include <variant>

// The failing side of a TQVXResult: why the operation failed, in UTF-8.
struct TQVXFailure {
    std::string Message;
};

// The value of an operation that succeeded, or the message of one that failed.
// Reading the value of a failure is a programming error and throws
// std::bad_variant_access.
template <typename T> class [[nodiscard]] TQVXResult {
  public:
    TQVXResult(T value) : m_state(std::in_place_index<0>, std::move(value)) {}
    TQVXResult(TQVXFailure failure) : m_state(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const noexcept { return m_state.index() == 0; }
    explicit operator bool() const noexcept { return ok(); }

    T &value() & { return std::get<0>(m_state); }
    const T &value() const & { return std::get<0>(m_state); }
    T &&value() && { return std::get<0>(std::move(m_state)); }
    T &operator*() & { return value(); }
    const T &operator*() const & { return value(); }
    T *operator->() { return &value(); }
    const T *operator->() const { return &value(); }

    // Empty for a success.
    const std::string &error() const noexcept {
        static const std::string none;
        return ok() ? none : std::get<1>(m_state).Message;
    }

  private:
    std::variant<T, TQVXFailure> m_state;
};

// The form for operations that give nothing back but may fail.
template <> class [[nodiscard]] TQVXResult<void> {
  public:
    TQVXResult() = default;
    TQVXResult(TQVXFailure failure) : m_ok(false), m_error(std::move(failure.Message)) {}

    bool ok() const noexcept { return m_ok; }
    explicit operator bool() const noexcept { return m_ok; }
    // Empty for a success.
    const std::string &error() const noexcept { return m_error; }

  private:
    bool m_ok = true;
    std::string m_error;
};
