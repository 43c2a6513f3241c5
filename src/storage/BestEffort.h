#pragma once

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

}  // namespace sharpener
