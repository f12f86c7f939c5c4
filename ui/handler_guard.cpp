// SPDX-License-Identifier: MIT
#include "handler_guard.h"

#include <QDebug>

namespace morvel::ui {
namespace {

// Keeps one handler for the whole process, made on first use, and passes reported exceptions to it
// or, while none is set, to the log.
ExceptionHandler& Handler() {
    static ExceptionHandler handler;
    return handler;
}

}  // namespace

void SetExceptionHandler(ExceptionHandler handler) { Handler() = std::move(handler); }

void ReportException(std::exception_ptr error) noexcept {
    try {
        if (Handler()) {
            // If the handler itself throws, the catches below log that instead of letting noexcept
            // end the program.
            Handler()(error);
            return;
        }
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qWarning("morvel: unreported error: %s", e.what());
    } catch (...) {
        qWarning("morvel: unreported error");
    }
}

}  // namespace morvel::ui
