/*
 * Checks how work posted from any thread reaches the UI thread. Calls go into a queue through
 * _post_ui(), and a timer on the manual clock drains it every 30 ms, so nothing runs until a test
 * advances the clock. The cases cover timing, order, arguments, calls that throw and the stop at
 * closing. The last test uses the queue alone, without panel or clock.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "TestPanel.h"

namespace sharpener::testing {
namespace {

// env stands before panel so that the manual clock is installed when the panel is built and is
// still there when it is destroyed.
class UiWorkQueuePump : public ::testing::Test {
protected:
    EditorEnvironment env;
    TestPanel panel;

    // The state alone starts the pump; no workspace is built.
    void SetUp() override { panel._init_object_remover_state(); }
};

TEST_F(UiWorkQueuePump, FirstDrainComes30msAfterTheStateExists) {
    // Due times count from the start of the clock: 30 for the first pass, then 60 once the pass at
    // 30 has armed the next.
    EXPECT_EQ(env.scheduler->dueTimes(), (std::vector<long long>{30}));
    int runs = 0;
    panel._post_ui([&] { ++runs; });
    env.scheduler->advance(29);
    EXPECT_EQ(runs, 0);
    env.scheduler->advance(1);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(env.scheduler->dueTimes(), (std::vector<long long>{60})) << "re-armed";
}

TEST_F(UiWorkQueuePump, KeepsEachThreadsOrderAndPassesArguments) {
    constexpr int kThreads = 4;
    constexpr int kPerThread = 300;
    // Needs no lock: the workers only post the calls that fill it, and those run later on this
    // thread.
    std::vector<std::pair<int, int>> seen;  // written on this thread only, by the pump
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t) {
        workers.emplace_back([this, t, &seen] {
            for (int i = 0; i < kPerThread; ++i) {
                panel._post_ui([&seen](int thread, int index) { seen.emplace_back(thread, index); }, t, i);
            }
        });
    }
    // Joining first puts all 1200 calls in the queue before the single pass at 30 ms begins.
    for (auto& worker : workers) worker.join();
    env.scheduler->advance(30);

    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kPerThread)) << "all in one pass";
    // Holds the index expected next from each thread. Calls of different threads may mix freely,
    // but thread 2 must still deliver 0, 1, 2 and so on.
    std::vector<int> next(kThreads, 0);
    for (const auto& [thread, index] : seen) {
        EXPECT_EQ(index, next[thread]) << "thread " << thread;
        // Taken from the index seen, not counted up, so one gap gives one failure and not a
        // failure for every later call.
        next[thread] = index + 1;
    }
}

TEST_F(UiWorkQueuePump, PostsMemberCallsWithTheirObject) {
    std::string text;
    struct Sink {
        std::string* out;
        void write(const std::string& value) { *out += value; }
    } sink{&text};
    // The temporary string is gone before the clock moves, so the call has to bring its own copy
    // of the text.
    panel._post_ui(&Sink::write, &sink, std::string("done"));
    env.scheduler->advance(30);
    EXPECT_EQ(text, "done");
}

TEST_F(UiWorkQueuePump, FailingCallPrintsATraceAndTheNextStillRuns) {
    std::vector<std::string> ran;
    panel._post_ui([&] { ran.push_back("first"); });
    panel._post_ui([] { throw std::runtime_error("tile failed"); });
    // An int is not a std::exception and has no message, hence the "unknown error" line expected
    // below.
    panel._post_ui([] { throw 7; });
    panel._post_ui([&] { ran.push_back("after"); });
    ::testing::internal::CaptureStderr();
    env.scheduler->advance(30);
    const std::string err = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(ran, (std::vector<std::string>{"first", "after"}));
    // rfind with position 0 matches only at the very start, so this checks the prefix.
    EXPECT_EQ(err.rfind("Traceback (most recent call last):\n", 0), 0u) << err;
    EXPECT_NE(err.find("std::runtime_error: tile failed\n"), std::string::npos) << err;
    EXPECT_NE(err.find("int: unknown error\n"), std::string::npos) << err;
    EXPECT_EQ(env.scheduler->pending().size(), 1u) << "the pump goes on";
}

TEST_F(UiWorkQueuePump, NothingRunsOnceClosingBegan) {
    std::vector<int> ran;
    panel._post_ui([&] { ran.push_back(1); });
    // TestPanel sets the closing flag here, in the middle of the pass, while the third call is
    // still queued.
    panel._post_ui([&] { panel._close_application(); });
    panel._post_ui([&] { ran.push_back(3); });
    env.scheduler->advance(30);
    EXPECT_EQ(ran, (std::vector<int>{1})) << "closing stops the pass it happens in";
    EXPECT_TRUE(env.scheduler->pending().empty()) << "and the pump for good";

    panel._post_ui([&] { ran.push_back(4); });
    // Pumping by hand shows that the flag itself blocks the work, not just the missing timer.
    panel._pump_ui_queue();
    EXPECT_EQ(ran, (std::vector<int>{1}));
    EXPECT_TRUE(env.scheduler->pending().empty());
}

TEST(UiWorkQueue, IsFirstInFirstOut) {
    UiWorkQueue queue;
    // An empty queue gives back no value, which is also what ends the loop below.
    EXPECT_FALSE(queue.tryPop().has_value());
    std::string order;
    queue.push([&] { order += 'a'; });
    queue.push([&] { order += 'b'; });
    EXPECT_EQ(queue.size(), 2u);
    while (auto entry = queue.tryPop()) (*entry)();
    EXPECT_EQ(order, "ab");
}

}  // namespace
}  // namespace sharpener::testing
