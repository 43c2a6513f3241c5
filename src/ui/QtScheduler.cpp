/*
 * Runs callbacks later through one-shot Qt timers, behind a process-wide scheduler that can be
 * swapped. An entry stays in the timer map from after() until it fires or is cancelled, so the map
 * is the list of what is pending.
 */
#include "ui/QtScheduler.h"

#include <QTimer>
#include <chrono>

#include "ui/CallbackGuard.h"

namespace sharpener {

namespace {
std::shared_ptr<Scheduler>& slot() {
    static std::shared_ptr<Scheduler> instance = std::make_shared<QtScheduler>();
    return instance;
}
}  // namespace

Scheduler& scheduler() { return *slot(); }

double Scheduler::nowSeconds() const {
    // Counts from an arbitrary start, so only differences between two readings mean anything.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
std::shared_ptr<Scheduler> setScheduler(std::shared_ptr<Scheduler> scheduler) {
    std::shared_ptr<Scheduler> previous = slot();
    // Null changes nothing and just returns the current scheduler.
    if (scheduler) slot() = std::move(scheduler);
    return previous;
}

QtScheduler::~QtScheduler() {
    // Deleted at once, because a timer firing later would use the destroyed scheduler through its
    // captured pointer.
    for (auto& [id, timer] : timers_) delete timer;
}

TimerId QtScheduler::after(int milliseconds, std::function<void()> fn) {
    const TimerId id = nextId_++;
    auto* timer = new QTimer();
    timer->setSingleShot(true);
    timer->setInterval(milliseconds < 0 ? 0 : milliseconds);
    QObject::connect(timer, &QTimer::timeout, [this, id, fn = std::move(fn)]() {
        auto it = timers_.find(id);
        if (it == timers_.end()) return;
        // The timer is still sending its signal, so deleting it here would destroy the running
        // lambda.
        it->second->deleteLater();
        // Removed before the callback runs, which therefore finds its own id no longer pending and
        // cannot cancel it.
        timers_.erase(it);
        runGuarded(fn);
    });
    timers_.emplace(id, timer);
    timer->start();
    return id;
}

// Zero-interval timers fire in start order once the event queue is empty enough.
TimerId QtScheduler::whenIdle(std::function<void()> fn) { return after(0, std::move(fn)); }

bool QtScheduler::cancel(TimerId id) {
    auto it = timers_.find(id);
    if (it == timers_.end()) return false;
    // Deletion waits for the event loop, so the timer is stopped first.
    it->second->stop();
    it->second->deleteLater();
    timers_.erase(it);
    return true;
}

std::vector<TimerId> QtScheduler::pending() const {
    std::vector<TimerId> ids;
    ids.reserve(timers_.size());
    for (const auto& entry : timers_) ids.push_back(entry.first);
    return ids;
}

}  // namespace sharpener
