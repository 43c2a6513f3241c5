#pragma once
#include <functional>
#include <map>
#include <tuple>

#include "ui/Scheduler.h"

namespace sharpener::testing {

// A scheduler driven by the test's own clock.
class ManualScheduler : public Scheduler {
public:
    TimerId after(int milliseconds, std::function<void()> fn) override;
    TimerId whenIdle(std::function<void()> fn) override;
    bool cancel(TimerId id) override;
    std::vector<TimerId> pending() const override;

    // Runs every callback due up to now + milliseconds, in due order; idle ones first.
    void advance(int milliseconds);
    void runIdle();
    long long now() const { return now_; }
    double nowSeconds() const override { return now_ / 1000.0; }
    // Due times of pending timers, for assertions.
    std::vector<long long> dueTimes() const;

private:
    struct Entry {
        long long due;
        bool idle;
        std::function<void()> fn;
    };
    long long now_ = 0;
    TimerId nextId_ = 1;
    std::map<TimerId, Entry> entries_;
};

}  // namespace sharpener::testing
