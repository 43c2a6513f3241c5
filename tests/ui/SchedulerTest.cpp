/*
 * Tests the Qt scheduler against the real event loop, and the guard that its callbacks run under.
 * Each scheduler test queues callbacks, spins the loop for a while, then checks what ran.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/CallbackGuard.h"
#include "ui/QtScheduler.h"

namespace sharpener {
namespace {

// Keeps handling events until the time is up, even when none are waiting, so timers get their
// chance to fire.
void spin(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

TEST(QtScheduler, IdleRequestsRunInOrderAndBeforeLaterTimers) {
    QtScheduler s;
    std::vector<std::string> seen;
    s.after(30, [&] { seen.push_back("timer"); });
    s.whenIdle([&] { seen.push_back("idle1"); });
    s.whenIdle([&] { seen.push_back("idle2"); });
    EXPECT_EQ(s.pending().size(), 3u);
    // Well past the 30 ms timer, leaving room for a slow machine.
    spin(80);
    EXPECT_EQ(seen, (std::vector<std::string>{"idle1", "idle2", "timer"}));
    EXPECT_TRUE(s.pending().empty());
}

TEST(QtScheduler, CancelledCallbacksNeverRun) {
    QtScheduler s;
    int runs = 0;
    s.after(5, [&] { ++runs; });
    s.whenIdle([&] { ++runs; });
    // pending() hands back a list of ids, so cancelling does not disturb the loop.
    for (TimerId id : s.pending()) EXPECT_TRUE(s.cancel(id));
    EXPECT_FALSE(s.cancel(12345));
    spin(30);
    EXPECT_EQ(runs, 0);
}

TEST(QtScheduler, ThrowingCallbackGoesToHandlerAndLoopContinues) {
    QtScheduler s;
    std::string reported;
    setCallbackErrorHandler([&](std::exception_ptr e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& ex) {
            reported = ex.what();
        }
    });
    bool later = false;
    s.whenIdle([] { throw std::runtime_error("boom"); });
    // Queued after the failing callback, so it runs only if the loop survives the exception.
    s.whenIdle([&] { later = true; });
    spin(30);
    setCallbackErrorHandler(nullptr);
    EXPECT_EQ(reported, "boom");
    EXPECT_TRUE(later);
}

TEST(CallbackGuard, AFailingHandlerDoesNotEscape) {
    setCallbackErrorHandler([](std::exception_ptr) { throw std::logic_error("handler broke"); });
    // An int is not a std::exception, and the handler throws as well, so the guard must stop both.
    EXPECT_NO_THROW(runGuarded([] { throw 42; }));
    setCallbackErrorHandler(nullptr);
}

}  // namespace
}  // namespace sharpener
