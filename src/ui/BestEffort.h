#pragma once

namespace sharpener {

// Runs a step whose failure is deliberately ignored (cosmetic widget changes, cancelling a
// timer, a flag on a run that may already have ended); the caller's sequence goes on.
template <class Step>
void bestEffort(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace sharpener
