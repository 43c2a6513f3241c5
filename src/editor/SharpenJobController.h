#pragma once
#include <atomic>
#include <exception>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "editor/JobProgress.h"
#include "editor/UiWorkQueue.h"
#include "engine/Image.h"

namespace sharpener {

class KrvSafeSession;
class OrtEntryPoint;
class RunOptions;
class SessionProvider;

// The sharpening job: the runtime and its one session, the worker running the tiled pass under
// the work lock, cancelling, the hand-over of the outcome, and the progress estimate.
class SharpenJobController {
public:
    // What a sharpening worker hands back: the result and its base, or the error.
    struct Outcome {
        ImagePtr result;
        ImagePtr base;
        std::exception_ptr error;
    };
    struct Hooks {
        // Where the model file is, asked whenever a session is created.
        std::function<std::filesystem::path()> modelPath;
        // Runs work off the UI thread.
        std::function<void(std::function<void()>)> startWorker;
        // On the UI thread: the job ended with this outcome.
        std::function<void(Outcome, double factor)> finished;
        // Any thread: a stage of the pass (a text key, the bar's target) and tiles done of total.
        std::function<void(const std::string& key, int target, int done, int total)> tileStatus;
        // The progress bar and the times beside it.
        std::function<void(double)> showProgress;
        std::function<void(std::optional<JobProgress::Times>)> showTimes;
    };

    // Completions come back through queue; the pass runs under workLock. Both must outlive
    // the controller.
    SharpenJobController(UiWorkQueue& queue, std::recursive_mutex& workLock, Hooks hooks);
    ~SharpenJobController();
    SharpenJobController(const SharpenJobController&) = delete;
    SharpenJobController& operator=(const SharpenJobController&) = delete;

    // The runtime loaded at start-up, or null with the reason it did not load. A new runtime
    // means a new session on the next job.
    void setRuntime(std::shared_ptr<OrtEntryPoint> runtime, std::string loadError);
    const std::shared_ptr<OrtEntryPoint>& runtime() const { return runtime_; }
    const std::string& runtimeError() const { return runtimeError_; }
    SessionProvider* sessions() const { return sessions_.get(); }
    KrvSafeSession& session();

    bool processing() const { return _processing; }
    bool cancelRequested() const { return _cancel_requested; }
    // The job starts: run options made, nothing cancelled. Throws (and nothing changes) when
    // the runtime cannot make run options.
    void begin();
    // On the UI thread, after the launch delay: the worker starts, or the job ends as failed.
    void launch(ImagePtr image, double factor);
    Outcome work(ImagePtr image, double factor) noexcept;
    ImagePtr run(const Image& image, double factor);
    // The outcome reached the UI thread. A cancellation is forgotten once it has been reported.
    void end(bool cancelled);
    // Asks the running job to stop; false when none runs or a stop was asked already.
    bool cancel();
    // Shutdown: a launch still waiting starts nothing, and every timer is already cancelled.
    void abandon() noexcept;

    JobProgress& progress() { return progress_; }

private:
    friend struct PanelTestAccess;

    UiWorkQueue& queue_;
    std::recursive_mutex& workLock_;
    Hooks hooks_;
    std::shared_ptr<OrtEntryPoint> runtime_;
    std::string runtimeError_;
    // Holds the one sharpening session once the first job created it.
    std::unique_ptr<SessionProvider> sessions_;
    std::atomic<bool> _cancel_requested{false};
    std::shared_ptr<RunOptions> _run_options;
    bool _processing = false;
    JobProgress progress_;
};

}  // namespace sharpener
