#pragma once
#include <exception>
#include <string_view>
#include <type_traits>
#include <utility>

#include "base/DebugLog.h"

namespace sharpener {

// Runs a step whose failure the caller has decided to ignore (cosmetic steps, clean-up, reports
// about a failure already being handled): the failure is dropped and the caller goes on.
template <class Step>
void bestEffort(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
        // Ignored on purpose; see above.
    }
}

// Writes "<what> failed, fallback used: <reason>" to the debug log; never throws.
void logFallback(std::string_view what, std::string_view reason) noexcept;

// Runs a step that has a fallback answer (no picture, the default language, "not the same file"):
// on failure the reason goes to the debug log under `what`, and `fallback` is the answer (or, when
// it is a function, what it returns, so that a costly fallback is built only when needed).
template <class Step, class Fallback>
auto withFallback(std::string_view what, Fallback&& fallback, Step&& step) -> decltype(step()) {
    try {
        return step();
    } catch (const std::exception& error) {
        logFallback(what, error.what());
    } catch (...) {
        logFallback(what, "unknown error");
    }
    if constexpr (std::is_invocable_v<Fallback>) {
        return fallback();
    } else {
        return std::forward<Fallback>(fallback);
    }
}

// For a step without an answer: true when it ran through, false (reason logged) when it failed.
template <class Step>
bool succeeded(std::string_view what, Step&& step) {
    return withFallback(what, false, [&] {
        step();
        return true;
    });
}

}  // namespace sharpener
