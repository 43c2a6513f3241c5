/*
 * Declares a Scheduler that keeps pending callbacks as QTimer objects in a map, keyed by the id
 * that callers use to cancel them.
 */
#pragma once
#include <map>

#include "ui/Scheduler.h"

class QTimer;

namespace sharpener {

class QtScheduler : public Scheduler {
public:
    ~QtScheduler() override;
    TimerId after(int milliseconds, std::function<void()> fn) override;
    TimerId whenIdle(std::function<void()> fn) override;
    bool cancel(TimerId id) override;
    std::vector<TimerId> pending() const override;

private:
    TimerId nextId_ = 1;
    std::map<TimerId, QTimer*> timers_;
};

}  // namespace sharpener
