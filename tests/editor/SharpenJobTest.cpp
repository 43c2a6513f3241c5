// The sharpening job from the window: start checks, estimated progress, cancel and outcome.
#include <QProgressBar>
#include <cmath>
#include <limits>
#include <new>

#include "JobTestSupport.h"
#include "engine/SafeSession.h"
#include "engine/SessionProvider.h"
#include "support/NoMemory.h"

namespace sharpener::testing {
namespace {

using SharpenJob = JobTest;

// Walks through the start checks one at a time: photo, runtime, model. Each step supplies what the
// previous attempt lacked, so the next check is reached, and the end proves that no refused start
// locked the editor or scheduled a worker.
TEST_F(SharpenJob, StartChecksComeInOrderAndChangeNothingWhenTheyFail) {
    build();
    // Collects the work instead of starting threads, so an empty list proves that no worker was
    // launched.
    PanelTestAccess::setThreadStarter(
        *panel, [this](std::function<void()> work) { threads.push_back(std::move(work)); });
    for (const auto& [key, text] : kJobTexts) env.english().set(key, text);

    // No photo: nothing happens, not even the runtime check.
    panel->_start_sharpen();
    EXPECT_TRUE(fake->calls.empty());

    panel->_open_image(writePhoto("photo.png", 40, 30));
    fake->calls.clear();
    // Runtime missing comes before the model check (the model folder is empty too).
    panel->_start_sharpen();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Runtime missing");
    EXPECT_EQ(boxes()[0].message, "Reinstall.");
    // The loader's reason, when there is one, below the message.
    panel->_set_sharpen_runtime(nullptr,
                                "cannot load onnxruntime.dll: The specified module could not be found.");
    // Earlier calls are dropped before each attempt, so exactly one box has to come from the
    // attempt itself.
    fake->calls.clear();
    panel->_start_sharpen();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].message,
              "Reinstall.\n\ncannot load onnxruntime.dll: The specified module could not be found.");

    panel->_set_sharpen_runtime(runtime);
    fake->calls.clear();
    panel->_start_sharpen();
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Model missing");
    // The canonical path, whatever the lookup would accept.
    EXPECT_EQ(boxes()[0].message,
              "Expected at " + (panel->_model_folder() / "realesr-general-x4v3.onnx").string());

    // A folder named like the model is no model.
    std::filesystem::create_directories(panel->_model_folder() / "realesr-general-x4v3.onnx");
    fake->calls.clear();
    panel->_start_sharpen();
    EXPECT_EQ(boxes().size(), 1u);

    EXPECT_FALSE(panel->_processing());
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
    EXPECT_TRUE(PanelTestAccess::openButton(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::cancelButton(*panel)->isEnabled());
    // Well past the 120 ms launch delay: a start scheduled by mistake would have reached the
    // thread list by now.
    env.scheduler->advance(500);
    EXPECT_TRUE(threads.empty());
}

// Leaves only a file whose name differs in case and separators. The start check and the loader
// must agree on it, or the job would pass the check and then fail to load.
TEST_F(SharpenJob, AnyFileTheLookupAcceptsLetsTheJobStartAndIsTheOneLoaded) {
    buildWithPhoto(40, 30);
    std::filesystem::remove(panel->_model_folder() / "realesr-general-x4v3.onnx");
    installModel("RealESR_General_x4v3.onnx");
    runJob();
    ASSERT_EQ(runtime->modelsLoaded.size(), 1u);
    EXPECT_EQ(runtime->modelsLoaded[0].filename(), "RealESR_General_x4v3.onnx");
    EXPECT_TRUE(boxes().empty());
}

TEST_F(SharpenJob, ClickDisablesTheEditorAndLaunchesTheWorkerAfter120ms) {
    buildWithPhoto();
    clickSharpen();
    EXPECT_TRUE(panel->_processing());
    EXPECT_EQ(status(), "Preparing...");
    EXPECT_EQ(percentLabel(), "0 %");
    // The casts give the list one common element type, which the compiler cannot deduce from
    // different widget classes.
    for (QWidget* w : {static_cast<QWidget*>(PanelTestAccess::openButton(*panel)),
                       static_cast<QWidget*>(PanelTestAccess::removeButton(*panel)),
                       static_cast<QWidget*>(PanelTestAccess::saveButton(*panel)),
                       static_cast<QWidget*>(panel->findChild<StepSlider*>())})
        EXPECT_FALSE(w->isEnabled());
    EXPECT_TRUE(PanelTestAccess::cancelButton(*panel)->isEnabled());

    // A second click and opening a photo are refused while the job runs.
    clickSharpen();
    panel->_open_image(writePhoto("other.png", 10, 10));
    // Still the 500 pixels of the first photo; the refused one is 10 wide.
    EXPECT_EQ(panel->original_image->width, 500);

    // The clock has not moved since the click, so 119 ms is the last moment before the launch and
    // one more reaches it.
    env.scheduler->advance(119);
    EXPECT_TRUE(threads.empty());
    env.scheduler->advance(1);
    EXPECT_EQ(threads.size(), 1u);
}

// No collected thread is run here, so no tile is reported and the target stays at 4. The ticks
// come at 40 ms and then every 80 ms.
TEST_F(SharpenJob, EstimatedProgressCreepsTowardFourUntilATileIsReported) {
    buildWithPhoto();
    clickSharpen();
    env.scheduler->advance(40);
    // A tick adds 3.5 % of the distance left: 0 + 0.035 x 4 = 0.14, then 0.14 + 0.035 x 3.86 =
    // 0.2751, then about 0.405.
    EXPECT_NEAR(PanelTestAccess::progressValue(*panel), 0.14, 1e-9);
    env.scheduler->advance(80);
    EXPECT_NEAR(PanelTestAccess::progressValue(*panel), 0.2751, 1e-4);
    env.scheduler->advance(80);
    EXPECT_NEAR(PanelTestAccess::progressValue(*panel), 0.405, 1e-3);
    // 45 ticks in all reach the target; 42 more after the three above leave it short.
    env.scheduler->advance(41 * 80);
    EXPECT_LT(PanelTestAccess::progressValue(*panel), 4.0);
    env.scheduler->advance(80);
    // Three ticks and 41 more make 44, so this is the 45th. Proportional steps alone would never
    // arrive, so the end of the way must be covered differently.
    EXPECT_DOUBLE_EQ(PanelTestAccess::progressValue(*panel), 4.0);
    env.scheduler->advance(10 * 80);
    // Ten further ticks must not carry the value past its target.
    EXPECT_DOUBLE_EQ(PanelTestAccess::progressValue(*panel), 4.0);
}

TEST_F(SharpenJob, TilesRaiseTheTargetThroughTheUiPathAndTheResultIsShown) {
    buildWithPhoto();
    clickSharpen();
    env.scheduler->advance(120);
    // Runs the whole worker on the test's own thread. Its messages wait in the queue until
    // pumpQueue applies them, calling the function below in between.
    runThread();

    std::vector<double> targets;
    std::vector<std::string> statuses;
    double lastValue = 0;
    bool wentBack = false;
    bool above99 = false;
    pumpQueue([&] {
        // The completion ends the job, so its state is not recorded among the tiles.
        if (!panel->_processing()) return;
        targets.push_back(PanelTestAccess::progressTarget(*panel));
        statuses.push_back(status());
        // Ticks between the tiles, as the timer would run them.
        for (int i = 0; i < 20; ++i) {
            env.scheduler->advance(80);
            wentBack |= PanelTestAccess::progressValue(*panel) < lastValue;
            // The last bit is reserved for the completion: tiles alone must not bring the display
            // above 99.
            above99 |= PanelTestAccess::progressValue(*panel) > 99;
            lastValue = PanelTestAccess::progressValue(*panel);
        }
    });
    // Six tiles share the range evenly, 90 / 6 = 15 each: tile 1 sets 6 + 15 = 21 and tile 6 sets
    // 6 + 90 = 96.
    EXPECT_EQ(targets, (std::vector<double>{21, 36, 51, 66, 81, 96}));
    EXPECT_EQ(statuses.front(), "Tile 1 of 6");
    EXPECT_EQ(statuses.back(), "Tile 6 of 6");
    EXPECT_FALSE(wentBack);
    EXPECT_FALSE(above99);

    // Completion: 100, the AI result kept, the default strength blended in the background.
    EXPECT_FALSE(panel->_processing());
    EXPECT_DOUBLE_EQ(PanelTestAccess::progressValue(*panel), 100.0);
    EXPECT_EQ(percentLabel(), "100 %");
    EXPECT_EQ(PanelTestAccess::progressBar(*panel)->value(), PanelTestAccess::progressBar(*panel)->maximum());
    EXPECT_EQ(status(), "Done: 500 x 300");
    EXPECT_EQ(PanelTestAccess::toolMode(*panel).get(), "Result");
    ASSERT_TRUE(PanelTestAccess::sharpened(*panel));
    // The same pointer, not an equal copy: the blend mixes against the very photo the job started
    // from.
    EXPECT_EQ(PanelTestAccess::sharpBase(*panel), panel->original_image);
    EXPECT_TRUE(PanelTestAccess::blendRunning(*panel));
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), panel->original_image);  // until the blend is done
    // The blend is a second piece of background work, so it needs a thread run and another pass
    // over the queue before its result is visible.
    runThread();
    pumpQueue();
    const StrengthParameters p = strengthParameters(80);
    EXPECT_EQ(p.percent, 52);
    // Blends again with the parameters of slider position 80 and compares all pixels, so panel and
    // engine must use the same strength.
    EXPECT_EQ(
        PanelTestAccess::resultImage(*panel)->rgb,
        mixStrength(PanelTestAccess::sharpBase(*panel), PanelTestAccess::sharpened(*panel), p.amount, p.extra)
            ->rgb);
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
    EXPECT_TRUE(PanelTestAccess::saveButton(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::cancelButton(*panel)->isEnabled());
}

TEST_F(SharpenJob, PercentLabelRoundsHalvesToEven) {
    buildWithPhoto();
    // Ties go to the even neighbour: 2.5 gives 2 where ordinary rounding gives 3, while 3.5 gives
    // 4. Values outside 0 to 100 are clamped, as -3 and 140 show.
    for (const auto& [value, shown] : std::vector<std::pair<double, std::string>>{
             {2.5, "2 %"}, {3.5, "4 %"}, {0.49, "0 %"}, {99.5, "100 %"}, {-3, "0 %"}, {140, "100 %"}}) {
        PanelTestAccess::progressValue(*panel) = 0;
        panel->_set_progress_value(value);
        EXPECT_EQ(percentLabel(), shown) << value;
    }
}

TEST_F(SharpenJob, SessionIsCreatedOnTheFirstJobAndKeptForTheNext) {
    buildWithPhoto(40, 30);
    runtime->providers = {"CUDAExecutionProvider", "CPUExecutionProvider"};
    runJob();
    runJob();
    // One entry is recorded for each session created, so two jobs with one entry mean that the
    // session was reused.
    ASSERT_EQ(runtime->settingsSeen.size(), 1u);
    EXPECT_EQ(runtime->settingsSeen[0].providers,
              (std::vector<std::string>{"CUDAExecutionProvider", "CPUExecutionProvider"}));
    // A 40 x 30 photo fits in one tile, hence one model run per job.
    EXPECT_EQ(runtime->runs, 2);
}

// Where the cancel arrives, and what the user sees after it.
enum class CancelAt { BeforeLaunch, SessionCreation, BetweenTiles, DuringRun, AfterLastRun };

// One moment of cancelling and its expected traces. A run counts once it has begun, a status only
// when its tile is finished, so cancelling inside run 3 gives 3 runs but 2 statuses.
struct CancelCase {
    const char* name;
    CancelAt at;
    int runs;        // model runs made
    int statuses;    // tile statuses posted
    bool cancelled;  // else the job succeeds
};

class SharpenCancel : public JobTest, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(SharpenCancel, EndsAsTheMomentOfTheRequestSays) {
    const CancelCase& c = GetParam();
    buildWithPhoto();
    // A graphics provider: a cancelled run must not move the session to the CPU.
    runtime->providers = {"CUDAExecutionProvider", "CPUExecutionProvider"};
    // The hooks fire inside the worker's code, which runThread executes on this thread, so the
    // click lands at exactly the chosen point.
    runtime->onCreate = [&] {
        if (c.at == CancelAt::SessionCreation) clickCancel();
    };
    runtime->onRun = [&](int run) {
        // Fires while the run is in progress, so this tile is lost; the hook below fires after the
        // run and its tile still counts.
        if (c.at == CancelAt::DuringRun && run == 3) clickCancel();
    };
    // Once a run has returned, its tile is still finished.
    runtime->afterRun = [&](int run) {
        if (c.at == CancelAt::BetweenTiles && run == 2) clickCancel();
        if (c.at == CancelAt::AfterLastRun && run == 6) clickCancel();
    };

    clickSharpen();
    env.scheduler->advance(50);
    if (c.at == CancelAt::BeforeLaunch) {
        clickCancel();
        EXPECT_EQ(status(), "Cancelling...");
        EXPECT_FALSE(PanelTestAccess::cancelButton(*panel)->isEnabled());
    }
    // 50 + 70 reaches the 120 ms launch. The worker starts even when the cancel came earlier, and
    // it is the one that posts the completion.
    env.scheduler->advance(70);
    runThread();
    EXPECT_EQ(runtime->runs, c.runs);
    // The queue holds one message per finished tile and one completion, which is subtracted here.
    EXPECT_EQ(static_cast<int>(PanelTestAccess::uiQueue(*panel).size()) - 1,
              c.statuses);  // and the completion
    pumpQueue();

    EXPECT_FALSE(panel->_processing());
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::cancelButton(*panel)->isEnabled());
    // The session was made on this first job and stays, on its graphics provider.
    ASSERT_NE(PanelTestAccess::sessions(*panel)->current(), nullptr);
    // A terminated run ends like a failed one. Taking it for a graphics fault would move the
    // session to the CPU and slow all later jobs.
    EXPECT_FALSE(PanelTestAccess::sessions(*panel)->current()->onCpu());
    if (c.cancelled) {
        EXPECT_EQ(status(), "Cancelled.");
        EXPECT_DOUBLE_EQ(PanelTestAccess::progressValue(*panel), 0.0);
        EXPECT_EQ(percentLabel(), "0 %");
        EXPECT_FALSE(PanelTestAccess::sharpened(*panel));
        EXPECT_EQ(PanelTestAccess::resultImage(*panel), panel->original_image);
        // A cancelled job clears the request when it ends.
        EXPECT_FALSE(PanelTestAccess::cancelRequested(*panel));
    } else {
        EXPECT_EQ(status(), "Done: 500 x 300");
        EXPECT_TRUE(PanelTestAccess::sharpened(*panel));
        EXPECT_TRUE(PanelTestAccess::cancelRequested(*panel));  // until the next start clears it
    }
    EXPECT_TRUE(boxes().empty());

    // The next job runs in full.
    runtime->onRun = nullptr;
    // The hooks refer to locals of this test and would also cancel the next job, so they are
    // removed before it starts.
    runtime->afterRun = nullptr;
    runtime->onCreate = nullptr;
    const int before = runtime->runs;
    runJob();
    EXPECT_EQ(runtime->runs - before, 6);
    EXPECT_EQ(status(), "Done: 500 x 300");
    // Creation was counted once for both jobs, so even a cancel during creation keeps the finished
    // session.
    EXPECT_EQ(runtime->settingsSeen.size(), 1u);
}

// The last entry comes too late to stop anything: all six runs are done, so the job succeeds. The
// names become part of the test names, where only letters, digits and underscores are allowed.
INSTANTIATE_TEST_SUITE_P(
    Moments, SharpenCancel,
    ::testing::Values(CancelCase{"Within120ms", CancelAt::BeforeLaunch, 0, 0, true},
                      CancelCase{"DuringSessionCreation", CancelAt::SessionCreation, 0, 0, true},
                      CancelCase{"BetweenTiles", CancelAt::BetweenTiles, 2, 2, true},
                      CancelCase{"DuringARun", CancelAt::DuringRun, 3, 2, true},
                      CancelCase{"AfterTheLastRun", CancelAt::AfterLastRun, 6, 6, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Without a job the request must leave no trace, or it could cancel a job started later. With one,
// a repeated request leaves the first in force.
TEST_F(SharpenJob, SecondCancelAndCancelWithoutAJobDoNothing) {
    buildWithPhoto();
    panel->_cancel_sharpen();
    EXPECT_FALSE(PanelTestAccess::cancelRequested(*panel));
    clickSharpen();
    clickCancel();
    panel->_set_progress_value(0);
    panel->_cancel_sharpen();  // second request
    EXPECT_TRUE(PanelTestAccess::cancelRequested(*panel));
    // The flag alone is looked at between runs; the run options also ask a model run in progress
    // to stop.
    EXPECT_TRUE(PanelTestAccess::runOptions(*panel)->terminateRequested());
}

// Failures of the pass, each ending with the box, the editor back and earlier results kept.
struct FailureCase {
    const char* name;
    // Installs the fault by setting a hook of the fake runtime; the test clears all the hooks
    // afterwards.
    std::function<void(test::FakeRuntime&)> inject;
    std::string message;  // part of the box's message
};

// Runs one good job first, then one that fails, and checks that the panel still holds the first
// job's images.
class SharpenFailure : public JobTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(SharpenFailure, KeepsTheEarlierResultThatTheSliderStillControls) {
    buildWithPhoto();
    runJob();
    // Completes the background blend, so the image remembered below is the final one and not the
    // photo shown until then.
    runThread();
    pumpQueue();
    const ImagePtr earlier = PanelTestAccess::sharpened(*panel);
    const ImagePtr shown = PanelTestAccess::resultImage(*panel);
    ASSERT_TRUE(earlier);

    // A failing model file makes a new session fail; start from no session for that case.
    GetParam().inject(*runtime);
    // Setting the runtime again drops the session of the first job. Otherwise it would be reused
    // and the creation hook would never fire.
    if (runtime->onCreate) panel->_set_sharpen_runtime(runtime);
    runJob();

    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].title, "Processing failed");
    EXPECT_NE(boxes()[0].message.find(GetParam().message), std::string::npos) << boxes()[0].message;
    EXPECT_EQ(status(), "Photo ready.");
    EXPECT_DOUBLE_EQ(PanelTestAccess::progressValue(*panel), 0.0);
    // Pointers are compared, so even an equal image computed again would count as a change.
    EXPECT_EQ(PanelTestAccess::sharpened(*panel), earlier);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), shown);
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
    EXPECT_TRUE(panel->findChild<StepSlider*>()->isEnabled());
    EXPECT_FALSE(PanelTestAccess::cancelButton(*panel)->isEnabled());

    moveSlider(70);
    env.scheduler->advance(120);
    // At position 70 the result is the AI image itself, without a blend, so the same pointer
    // proves that the slider still works on the earlier result.
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), earlier);

    // The next job works.
    runtime->onRun = nullptr;
    runtime->onCreate = nullptr;
    runtime->model = nullptr;
    fake->calls.clear();
    runJob();
    EXPECT_TRUE(boxes().empty());
    EXPECT_NE(PanelTestAccess::sharpened(*panel), earlier);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, SharpenFailure,
    ::testing::Values(
        FailureCase{"RunFails",
                    [](test::FakeRuntime& r) { r.onRun = [](int) { throw std::runtime_error("boom"); }; },
                    "boom"},
        FailureCase{"MemoryExhausted",
                    [](test::FakeRuntime& r) { r.onRun = [](int) { throw std::bad_alloc(); }; }, "bad_alloc"},
        FailureCase{"BrokenModelFile",
                    [](test::FakeRuntime& r) {
                        r.onCreate = [] { throw std::runtime_error("Load model failed: protobuf parsing"); };
                    },
                    "protobuf"},
        FailureCase{"WrongShape",
                    [](test::FakeRuntime& r) {
                        // The tensor is consistent in itself, 4 x 4 with 16 values, so only the
                        // check of the expected output shape can reject it.
                        r.model = [](const Tensor&) { return Tensor{{4, 4}, std::vector<float>(16, 0.5f)}; };
                    },
                    "Unexpected AI output shape"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SharpenJob, InvalidOutputFailsTheJobInsteadOfShowingABlackPicture) {
    buildWithPhoto(40, 30);
    // One infinite sample used to darken its whole tile through the scale test.
    runtime->model = [](const Tensor& in) {
        // Starts from a valid enlargement and spoils a single sample in the middle, so shape and
        // all other values are as expected.
        Tensor out = test::nearestTimesFour(in);
        out.data[out.data.size() / 2] = std::numeric_limits<float>::infinity();
        return out;
    };
    runJob();
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_FALSE(panel->_processing());
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
    EXPECT_FALSE(PanelTestAccess::sharpened(*panel));
}

TEST_F(SharpenJob, TheCompletionArrivesEvenWhenMemoryRunsOutInTheWorker) {
    buildWithPhoto(40, 30);
    clickSharpen();
    env.scheduler->advance(120);
    {
        // The worker runs on this thread, so its allocations fail within this block. Its
        // completion must therefore be posted without new memory; the block ends before the queue
        // is pumped, since showing the box needs memory again.
        test::NoMemoryOnThisThread noMemory;
        runNewestThread();
    }
    pumpQueue();
    EXPECT_FALSE(panel->_processing());
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
    EXPECT_EQ(boxes().size(), 1u);
}

// With no worker there is nobody to post a completion. The launch itself has to end the job, which
// is why the queue is not pumped before the checks.
TEST_F(SharpenJob, FailureToStartTheThreadEndsTheJobAsFailed) {
    buildWithPhoto();
    PanelTestAccess::setThreadStarter(
        *panel, [](std::function<void()>) { throw std::system_error(EAGAIN, std::generic_category()); });
    clickSharpen();
    env.scheduler->advance(120);
    EXPECT_FALSE(panel->_processing());
    EXPECT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(PanelTestAccess::removeButton(*panel)->isEnabled());
}

}  // namespace
}  // namespace sharpener::testing
