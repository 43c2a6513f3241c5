#pragma once
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

#include "editor/UiWorkQueue.h"
#include "support/ManualScheduler.h"
#include "support/ScopedInstall.h"
#include "ui/Scheduler.h"

namespace sharpener::testing {

// An owner of the editor's state on its own: a manual clock, the UI work queue, and workers that
// run only when the test says.
class OwnerAlone : public ::testing::Test {
protected:
    std::shared_ptr<ManualScheduler> clock = std::make_shared<ManualScheduler>();
    test::ScopedInstall<Scheduler> install{setScheduler, clock};
    UiWorkQueue queue;
    std::deque<std::function<void()>> workers;

    // The oldest worker runs, then what it handed to the UI thread.
    void finishWorker() {
        auto work = std::move(workers.front());
        workers.pop_front();
        work();
        while (auto entry = queue.tryPop()) (*entry)();
    }
};

}  // namespace sharpener::testing
