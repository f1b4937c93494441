#pragma once
// Where every error that no command handles goes: the main window installs the
// error window here; until then an error is written to the standard error stream.

#include <exception>
#include <functional>

using TQVXErrorHandler = std::function<void(std::exception_ptr)>;

// Installs the handler; an empty one restores the default.
void SetUnhandledErrorHandler(TQVXErrorHandler handler);
// Hands an error to the handler; an error raised by the handler itself goes to
// the standard error stream, so reporting never throws.
void ReportUnhandledError(std::exception_ptr error);

// Runs a command and reports what it throws, so one failed command never ends the program.
template <typename F> void RunGuarded(F &&command) noexcept {
    try {
        command();
    } catch (...) {
        ReportUnhandledError(std::current_exception());
    }
}
