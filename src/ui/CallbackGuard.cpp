/*
 * Runs callbacks so that no exception leaves them, handing each error to one process-wide handler
 * or, failing that, to standard error. The handler has no lock, so it must not be replaced while
 * another thread reports.
 */
#include "ui/CallbackGuard.h"

#include <iostream>
#include <stdexcept>

#include "base/BestEffort.h"

namespace sharpener {
namespace {
CallbackErrorHandler& handlerSlot() {
    // Built on first use, so it is ready even during static initialisation.
    static CallbackErrorHandler handler;
    return handler;
}

void writeToStderr(std::exception_ptr error) {
    try {
        // An exception_ptr can be inspected only by throwing it again.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        std::cerr << "Error in callback: " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Error in callback: unknown error" << std::endl;
    }
}
}  // namespace

void setCallbackErrorHandler(CallbackErrorHandler handler) { handlerSlot() = std::move(handler); }

void reportCallbackError(std::exception_ptr error) noexcept {
    bool handled = false;
    // A failing handler falls back to the plain report below.
    bestEffort([&] {
        if (!handlerSlot()) return;
        handlerSlot()(error);
        // Reached only when the handler returns normally.
        handled = true;
    });
    if (!handled) bestEffort([&] { writeToStderr(error); });
}

void runGuarded(const std::function<void()>& fn) noexcept {
    try {
        fn();
    } catch (...) {
        reportCallbackError(std::current_exception());
    }
}

}  // namespace sharpener
