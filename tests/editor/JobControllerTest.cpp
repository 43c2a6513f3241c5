// The sharpening job controller and its progress estimate on their own: a manual clock, a fake
// runtime, workers that run when the test says.
#include <gtest/gtest.h>

#include <memory>

#include "OwnerTestSupport.h"
#include "editor/SharpenJobController.h"
#include "engine/EngineError.h"
#include "support/FakeSessions.h"
#include "support/PatternImage.h"
#include "support/ScratchFolder.h"

namespace sharpener::testing {
namespace {

// The hooks write into the fixture's own fields, and the tests read from there what the controller
// reported. The job is declared last because its hooks capture this: the fields they use are built
// before it.
class JobControllerAlone : public OwnerAlone {
protected:
    std::filesystem::path folder = test::makeScratchFolder("job-controller");
    std::shared_ptr<test::FakeRuntime> runtime = std::make_shared<test::FakeRuntime>();
    std::recursive_mutex lock;
    // Makes the startWorker hook throw before it stores the work, as when no thread can be had.
    bool startFails = false;
    std::vector<SharpenJobController::Outcome> outcomes;
    std::vector<double> bar;
    int tiles = 0;
    std::vector<std::optional<JobProgress::Times>> times;
    std::unique_ptr<SharpenJobController> job = std::make_unique<SharpenJobController>(
        queue, lock,
        SharpenJobController::Hooks{
            .modelPath = [this] { return folder / "model.onnx"; },
            .startWorker =
                [this](std::function<void()> work) {
                    if (startFails) throw std::runtime_error("no thread");
                    workers.push_back(std::move(work));
                },
            .finished = [this](SharpenJobController::Outcome outcome,
                               double) { outcomes.push_back(outcome); },
            .tileStatus =
                [this](const std::string&, int target, int done, int total) {
                    tiles = total;
                    // Progress is changed by a queue entry and not in the hook itself, so the bar
                    // moves when the queue is drained. The entry reaches the controller through
                    // the fixture, so it has to run while the job exists.
                    queue.push([this, target, done, total] {
                        job->progress().setTarget(target);
                        job->progress().tileDone(done, total);
                    });
                },
            .showProgress = [this](double value) { bar.push_back(value); },
            .showTimes = [this](std::optional<JobProgress::Times> t) { times.push_back(t); }});

    void SetUp() override {
        runtime->model = test::nearestTimesFour;
        job->setRuntime(runtime, {});
    }
    ~JobControllerAlone() override {
        job.reset();
        std::filesystem::remove_all(folder);
    }
    static ImagePtr photo() { return std::make_shared<const Image>(patternImage(300, 200)); }
};

TEST_F(JobControllerAlone, AJobRunsOnAWorkerAndHandsBackResultAndBase) {
    job->begin();
    job->progress().start();
    job->launch(photo(), 1.0);
    // launch only hands the work over; nothing runs until finishWorker.
    ASSERT_EQ(workers.size(), 1u);
    EXPECT_TRUE(outcomes.empty());
    finishWorker();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_FALSE(outcomes[0].error);
    ASSERT_TRUE(outcomes[0].result);
    EXPECT_EQ(outcomes[0].result->width, 300);
    EXPECT_EQ(outcomes[0].base->width, 300);
    EXPECT_TRUE(job->processing()) << "until the editor ends it";
    EXPECT_GT(job->progress().target(), 90.0) << "the tiles raised the target";
    ASSERT_GT(tiles, 0);
    // The bar may trail its target by one tile's share of 90 points: with six tiles that is 15.
    EXPECT_GE(job->progress().value(), job->progress().target() - 90.0 / tiles) << "the bar caught up";
    job->end(false);
    job->progress().stop(true);
    EXPECT_EQ(bar.back(), 100.0);
    EXPECT_FALSE(times.back()) << "no times once the job is over";
}

TEST_F(JobControllerAlone, CancelIsAskedOnceAndOnlyWhileAJobRuns) {
    EXPECT_FALSE(job->cancel());
    job->begin();
    EXPECT_TRUE(job->cancel());
    // A second request returns false, although the first one still stands.
    EXPECT_FALSE(job->cancel());
    EXPECT_TRUE(job->cancelRequested());
    // A job cancelled before its launch still gets a worker and still reports once, with an error
    // in its outcome.
    job->launch(photo(), 1.0);
    finishWorker();
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].error) << "the run stopped";
    job->end(true);
    EXPECT_FALSE(job->cancelRequested());
}

TEST_F(JobControllerAlone, NoWorkerEndsTheJobAsFailedAndAbandonedJobsStartNothing) {
    job->begin();
    startFails = true;
    job->launch(photo(), 1.0);
    // launch turns the hook's exception into a failed outcome at once, with no worker to finish.
    ASSERT_EQ(outcomes.size(), 1u);
    EXPECT_TRUE(outcomes[0].error);
    startFails = false;
    job->abandon();
    // Workers could start again here, so the empty list below is due to abandon alone. No second
    // outcome is reported either.
    job->launch(photo(), 1.0);
    EXPECT_TRUE(workers.empty());
    EXPECT_EQ(outcomes.size(), 1u);
}

TEST_F(JobControllerAlone, WithoutARuntimeNoJobBegins) {
    job->setRuntime(nullptr, "missing");
    EXPECT_THROW(job->begin(), EngineError);
    // A begin that throws leaves no job marked as running, so there is nothing to end afterwards.
    EXPECT_FALSE(job->processing());
    EXPECT_THROW(job->session(), EngineError);
}

TEST_F(JobControllerAlone, TheBarCreepsOnTheTickNeverBackAndItsTimerDiesWithTheController) {
    job->begin();
    job->progress().start();
    job->progress().setTarget(50.0);
    double last = 0.0;
    // 50 steps of 80 ms are 4 seconds on the manual clock, enough for the bar to pass 10 while the
    // target of 50 still caps it.
    for (int i = 0; i < 50; ++i) {
        clock->advance(80);
        EXPECT_GE(job->progress().value(), last);
        last = job->progress().value();
    }
    EXPECT_GT(last, 10.0);
    EXPECT_LE(last, 50.0);
    job->progress().setValue(5.0);
    EXPECT_EQ(job->progress().value(), last) << "never back while the job runs";
    ASSERT_FALSE(clock->pending().empty());
    // The clock outlives the controller, so a timer left behind would call into a destroyed
    // object.
    job.reset();
    EXPECT_TRUE(clock->pending().empty());
}

}  // namespace
}  // namespace sharpener::testing
