/*
 * Keeps the process-wide error handler in a function-local static, so it exists before any caller
 * first needs it. Each unhandled exception goes to that handler, or to the standard error stream
 * when none is set or the handler itself throws.
 */
#include "ui/common/errorhook.h"

#include <iostream>
#include <typeinfo>
#include <utility>

namespace {

TQVXErrorHandler &Handler() {
    static TQVXErrorHandler handler;
    return handler;
}

void WriteToStandardError(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        std::cerr << "Unhandled error: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "Unhandled error of an unknown kind\n";
    }
}

} // namespace

void SetUnhandledErrorHandler(TQVXErrorHandler handler) { Handler() = std::move(handler); }

void ReportUnhandledError(std::exception_ptr error) {
    // A null exception_ptr is ignored, since rethrowing it would be undefined behaviour.
    if (!error) return;
    try {
        if (Handler())
            Handler()(error);
        else
            WriteToStandardError(error);
    } catch (...) {
        WriteToStandardError(error);
    }
}
