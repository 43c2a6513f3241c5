/*
 * Keeps timers and idle requests in one map ordered by id, and runs them only when a test calls
 * advance or runIdle. Time moves only in advance, so tests never wait.
 */
#include "support/ManualScheduler.h"

#include <limits>

#include "ui/CallbackGuard.h"

namespace sharpener::testing {

TimerId ManualScheduler::after(int milliseconds, std::function<void()> fn) {
    TimerId id = nextId_++;
    entries_[id] = {now_ + (milliseconds < 0 ? 0 : milliseconds), false, std::move(fn)};
    return id;
}

TimerId ManualScheduler::whenIdle(std::function<void()> fn) {
    TimerId id = nextId_++;
    entries_[id] = {now_, true, std::move(fn)};
    return id;
}

bool ManualScheduler::cancel(TimerId id) { return entries_.erase(id) > 0; }

std::vector<TimerId> ManualScheduler::pending() const {
    std::vector<TimerId> ids;
    for (const auto& e : entries_) ids.push_back(e.first);
    return ids;
}

std::vector<long long> ManualScheduler::dueTimes() const {
    std::vector<long long> out;
    for (const auto& e : entries_) out.push_back(e.second.due);
    return out;
}

void ManualScheduler::runIdle() {
    for (;;) {
        auto it = entries_.begin();
        while (it != entries_.end() && !it->second.idle) ++it;
        if (it == entries_.end()) return;
        // Taken out of the map before it runs, so the callback may schedule or cancel others
        // without disturbing this loop.
        auto fn = std::move(it->second.fn);
        entries_.erase(it);
        runGuarded(fn);
    }
}

// With timers due at 10 and 30, advance(20) from 0 runs the first with the clock at 10 and ends at
// 20. Timers added by a callback also run if due by then.
void ManualScheduler::advance(int milliseconds) {
    const long long target = now_ + milliseconds;
    for (;;) {
        runIdle();
        // Ids start at 1, so 0 means none due; on equal due times the lower id wins.
        TimerId best = 0;
        long long bestDue = std::numeric_limits<long long>::max();
        for (const auto& [id, e] : entries_)
            if (!e.idle && e.due <= target && e.due < bestDue) {
                best = id;
                bestDue = e.due;
            }
        if (best == 0) break;
        now_ = bestDue;
        auto fn = std::move(entries_[best].fn);
        entries_.erase(best);
        runGuarded(fn);
    }
    now_ = target;
}

}  // namespace sharpener::testing
