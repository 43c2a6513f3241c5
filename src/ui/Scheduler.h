#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/BestEffort.h"

namespace sharpener {

using TimerId = std::uint64_t;

// One-shot delayed and idle callbacks on the UI thread. Every pending one can be listed and
// cancelled, which shutdown relies on. Callbacks run through the callback guard.
class Scheduler {
public:
    virtual ~Scheduler() = default;
    virtual TimerId after(int milliseconds, std::function<void()> fn) = 0;
    // Idle requests run in the order they were made.
    virtual TimerId whenIdle(std::function<void()> fn) = 0;
    // False when the id is unknown or already ran.
    virtual bool cancel(TimerId id) = 0;
    virtual std::vector<TimerId> pending() const = 0;
    // The clock the timers run on, in seconds from an arbitrary start: the monotonic clock.
    virtual double nowSeconds() const;
};

Scheduler& scheduler();
// Installs scheduler (a null one changes nothing) and returns the one it replaced.
std::shared_ptr<Scheduler> setScheduler(std::shared_ptr<Scheduler> scheduler);

// Cancels the pending call timer names, if any, and forgets it.
inline void cancelTimer(std::optional<TimerId>& timer) noexcept {
    if (!timer) return;
    bestEffort([&] { scheduler().cancel(*timer); });
    timer.reset();
}

}  // namespace sharpener
