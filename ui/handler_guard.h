// SPDX-License-Identifier: MIT
#pragma once
// No C++ exception may unwind through Qt's frames (Qt is built without exception support):
// every handler runs inside Guarded, which hands anything thrown to the installed handler.
#include <QtGlobal>
#include <exception>
#include <functional>
#include <utility>

namespace morvel::ui {

using ExceptionHandler = std::function<void(std::exception_ptr)>;

// The application's error report; without one, errors are only logged.
void SetExceptionHandler(ExceptionHandler handler);
void ReportException(std::exception_ptr error) noexcept;

template <class F>
void Guarded(F&& f) noexcept {
    try {
        std::forward<F>(f)();
    } catch (...) {
        ReportException(std::current_exception());
    }
}

}  // namespace morvel::ui
