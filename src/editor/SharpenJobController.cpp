/*
 * Carries a sharpening job from start to reported outcome. begin() makes the run options and sets
 * the running mark, launch() hands work() to a worker, and the outcome returns through the UI
 * queue to the finished hook. launch() does nothing without that mark, so begin() must come first.
 * The cancel flag is atomic because the pass on the worker is given it while cancel() may set it.
 */
#include "editor/SharpenJobController.h"

#include <thread>

#include "base/BestEffort.h"
#include "engine/EngineError.h"
#include "engine/Resample.h"
#include "engine/SafeSession.h"
#include "engine/SessionProvider.h"
#include "engine/SharpenPass.h"

namespace sharpener {

// progress_ copies its callbacks from hooks_, not from the moved-from parameter; this works
// because hooks_ is declared before it in the class.
SharpenJobController::SharpenJobController(UiWorkQueue& queue, std::recursive_mutex& workLock, Hooks hooks)
    : queue_(queue),
      workLock_(workLock),
      hooks_(std::move(hooks)),
      progress_({.jobRunning = [this] { return _processing; },
                 .showValue = hooks_.showProgress,
                 .showTimes = hooks_.showTimes}) {}

// Defined here because the header only forward-declares SessionProvider, which unique_ptr must see
// complete to delete.
SharpenJobController::~SharpenJobController() = default;

void SharpenJobController::setRuntime(std::shared_ptr<OrtEntryPoint> runtime, std::string loadError) {
    runtime_ = std::move(runtime);
    runtimeError_ = std::move(loadError);
    // Dropped even when the new runtime is null, so session() then throws instead of using the old
    // runtime's session.
    sessions_.reset();
    if (runtime_) {
        sessions_ = std::make_unique<SessionProvider>(runtime_, hooks_.modelPath,
                                                      std::thread::hardware_concurrency());
    }
}

KrvSafeSession& SharpenJobController::session() {
    if (!sessions_) throw EngineError("ONNX Runtime is not available.");
    return sessions_->_get_sharpen_session();
}

void SharpenJobController::begin() {
    if (!runtime_) throw EngineError("ONNX Runtime is not available.");
    // Held in a local first: if this throws, the running mark and the previous options are
    // untouched.
    std::shared_ptr<RunOptions> options = runtime_->createRunOptions();
    _processing = true;
    _cancel_requested = false;
    _run_options = std::move(options);
}

void SharpenJobController::launch(ImagePtr image, double factor) {
    if (!_processing) return;  // closing began
    try {
        // The completion is made here, so that the worker hands it over without allocating: a
        // completion lost to exhausted memory would leave the editor disabled for good.
        auto outcome = std::make_shared<Outcome>();
        auto done = std::make_shared<UiWorkQueue::Reserved>(
            queue_.reserve([this, outcome, factor] { hooks_.finished(*outcome, factor); }));
        hooks_.startWorker([this, image, factor, outcome, done] {
            *outcome = work(image, factor);
            // Pushed only after the outcome is written; work() is noexcept, so a failed pass gets
            // here too.
            queue_.push(*done);
        });
    } catch (...) {
        // No worker means no completion would ever come: end the job here as failed.
        hooks_.finished({nullptr, nullptr, std::current_exception()}, factor);
    }
}

SharpenJobController::Outcome SharpenJobController::work(ImagePtr image, double factor) noexcept {
    Outcome outcome;
    try {
        const std::lock_guard<std::recursive_mutex> lock(workLock_);
        outcome.result = run(*image, factor);
        // Base and result must match in size: a 400x300 photo with an 800x600 result gets a base
        // resampled to 800x600.
        if (outcome.result->width == image->width && outcome.result->height == image->height) {
            outcome.base = image;
        } else {
            outcome.base = std::make_shared<const Image>(resampleBox(
                *image, {0, 0, static_cast<double>(image->width), static_cast<double>(image->height)},
                outcome.result->width, outcome.result->height, ResampleFilter::Bicubic));
        }
    } catch (...) {
        // Also discards a finished result when resampling the base threw.
        outcome = {nullptr, nullptr, std::current_exception()};
    }
    return outcome;
}

ImagePtr SharpenJobController::run(const Image& image, double factor) {
    // Its own reference keeps the options alive for the whole pass, even if the member is
    // replaced.
    const std::shared_ptr<RunOptions> options = _run_options;
    if (!options) throw EngineError("The sharpening job has no run options.");
    return runSharpen(image, factor, session(), *options, _cancel_requested,
                      [this](const std::string& key, int target, int done, int total) {
                          hooks_.tileStatus(key, target, done, total);
                      });
}

void SharpenJobController::end(bool cancelled) {
    _processing = false;
    if (cancelled) _cancel_requested = false;
}

bool SharpenJobController::cancel() {
    if (!_processing || _cancel_requested) return false;
    // Set before setTerminate(), so the request stands even if that call fails.
    _cancel_requested = true;
    if (_run_options) bestEffort([&] { _run_options->setTerminate(); });
    return true;
}

void SharpenJobController::abandon() noexcept {
    // Makes a later launch() return at once; a worker already running is not stopped by this.
    _processing = false;
    progress_.forgetTimer();
}

}  // namespace sharpener
