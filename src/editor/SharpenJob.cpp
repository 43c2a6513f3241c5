// The sharpening job: the start checks, the worker thread running the tiled pass under the work
// lock, cancelling, and taking the outcome back on the UI thread.
#include <QPushButton>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/BestEffort.h"
#include "base/PathText.h"
#include "editor/ObjectRemoverPanel.h"
#include "engine/EngineError.h"
#include "engine/ModelPath.h"
#include "engine/Resample.h"
#include "engine/SafeSession.h"
#include "engine/SessionProvider.h"
#include "engine/SharpenCancelled.h"
#include "engine/SharpenPass.h"
#include "errors/ExceptionMessage.h"
#include "storage/Locations.h"
#include "storage/StorageConstants.h"
#include "ui/Toolkit.h"

namespace sharpener {

namespace {

// Milliseconds between locking the editor and starting the worker. The event loop runs meanwhile,
// so the disabled controls and the preparing text can be painted. A cancel in this gap doesn't
// stop the launch: the worker still starts, and runSharpen receives the flag already set.
constexpr int kLaunchDelayMs = 120;

// The type behind an exception_ptr can only be tested by rethrowing it. Null means the job had no
// error, so it is no cancellation either.
bool isCancellation(const std::exception_ptr& error) {
    if (!error) return false;
    try {
        std::rethrow_exception(error);
    } catch (const SharpenCancelled&) {
        return true;
    } catch (...) {
        return false;
    }
}

}  // namespace

// Keeps one rule for the rest of the job code: job_.sessions is set exactly when job_.runtime is.
// The provider gets a callback for the model path rather than a path, and the callback uses this
// panel, so the panel must outlive the provider.
void ObjectRemoverPanel::_set_sharpen_runtime(std::shared_ptr<OrtEntryPoint> runtime,
                                              std::string load_error) {
    job_.runtime = std::move(runtime);
    job_.runtime_error = std::move(load_error);
    job_.sessions.reset();
    if (job_.runtime) {
        job_.sessions = std::make_unique<SessionProvider>(
            job_.runtime, [this] { return _resolve_sharpen_model_path(); },
            std::thread::hardware_concurrency());
    }
}

std::filesystem::path ObjectRemoverPanel::_model_folder() const { return startLocations().KRV_AI_DIR; }

std::filesystem::path ObjectRemoverPanel::_krv_ai_path() const { return _model_folder() / KRV_AI_FILE; }

std::filesystem::path ObjectRemoverPanel::_resolve_sharpen_model_path() const {
    // The namespace is needed: inside the class the plain name finds this member, which takes no
    // arguments and hides the free function.
    return sharpener::_resolve_sharpen_model_path(_model_folder(), _krv_ai_path());
}

KrvSafeSession& ObjectRemoverPanel::_get_sharpen_session() {
    // Reached on the worker thread through _run_sharpen; _sharpen_worker catches the exception and
    // _finish_sharpen reports it.
    if (!job_.sessions) throw EngineError("ONNX Runtime is not available.");
    return job_.sessions->_get_sharpen_session();
}

double ObjectRemoverPanel::_effective_factor(int, int) const { return _size_factor(); }

// Runs the checks on the UI thread, then locks the editor and schedules the launch. A busy or
// closing editor, or one without a photo, ignores the click silently, while a missing runtime or
// model is explained in a dialog. Nothing has changed at any of these returns.
void ObjectRemoverPanel::_start_sharpen() {
    if (_processing || _closing || !original_image || fileWork_.running) return;
    if (!job_.runtime) {
        std::string message = _tr("ai_runtime_missing_message");
        if (!job_.runtime_error.empty()) message += "\n\n" + job_.runtime_error;
        toolkit().showError(_root_window(), _tr("ai_runtime_missing"), message);
        return;
    }
    std::error_code missing;
    // With the error_code overload a file system failure gives false instead of throwing, so an
    // unreachable path is reported as a missing model.
    if (!std::filesystem::is_regular_file(_resolve_sharpen_model_path(), missing)) {
        toolkit().showError(
            _root_window(), _tr("model_missing"),
            fill_placeholders(_tr("model_missing_message"), {{"path", utf8FromPath(_krv_ai_path())}}));
        return;
    }
    const double factor = _effective_factor(original_image->width, original_image->height);
    // Stored images are never modified, so the worker may share the photo's pixels.
    const ImagePtr image_copy = original_image;
    // Created before any state changes: if this throws, _processing is still false and the editor
    // stays usable.
    std::shared_ptr<RunOptions> run_options = job_.runtime->createRunOptions();

    // From here until _finish_sharpen the job counts as running. The cancel flag is cleared now,
    // so a cancel of the previous job can't end this one.
    _processing = true;
    _cancel_requested = false;
    _run_options = std::move(run_options);
    // Started from the keyboard: the focus waits on the cancel button and comes back after.
    job_.returnFocus = remove_button && remove_button->hasFocus();
    // Disabling a widget takes its focus away, which is why the focus was read first. The cancel
    // button must in turn be enabled before setFocus, as a disabled widget can't take focus.
    _set_editor_enabled(false);
    if (cancel_button) cancel_button->setEnabled(true);
    if (job_.returnFocus && cancel_button) cancel_button->setFocus();
    _start_progress(_tr("sharpen_preparing"));
    scheduler().after(kLaunchDelayMs,
                      [this, image_copy, factor] { _launch_sharpen_worker(image_copy, factor); });
}

void ObjectRemoverPanel::_launch_sharpen_worker(ImagePtr image_copy, double factor) {
    if (!_processing) return;  // closing began
    try {
        // The completion is made here, so that the worker hands it over without allocating: a
        // completion lost to exhausted memory would leave the editor disabled for good.
        auto outcome = std::make_shared<SharpenOutcome>();
        // Both lambdas share outcome. The worker fills it completely before pushing done, and the
        // UI thread reads it only in the queued completion, so it needs no lock of its own.
        auto done = std::make_shared<UiWorkQueue::Reserved>(_ui_queue.reserve([this, outcome, factor] {
            _finish_sharpen(outcome->result, outcome->base, factor, outcome->error);
        }));
        startWorker([this, image_copy, factor, outcome, done] {
            *outcome = _sharpen_worker(image_copy, factor);
            _ui_queue.push(*done);
        });
    } catch (...) {
        // No worker means no completion would ever come: end the job here as failed.
        _finish_sharpen(nullptr, nullptr, factor, std::current_exception());
    }
}

// Being noexcept, it turns each failure into the error field, which lets the caller push the
// completion in every case.
ObjectRemoverPanel::SharpenOutcome ObjectRemoverPanel::_sharpen_worker(ImagePtr image_copy,
                                                                       double factor) noexcept {
    ImagePtr result;
    ImagePtr base;
    std::exception_ptr error;
    try {
        // Held for the inference and the resampling of the base, and released before the outcome
        // is handed over.
        const std::lock_guard<std::recursive_mutex> lock(_work_lock);
        result = _run_sharpen(*image_copy, factor);
        // Base and result must have equal dimensions to be blended pixel by pixel. If a 1000 x 800
        // photo gives a 2000 x 1600 result, the base is a bicubic enlargement to 2000 x 1600; at
        // equal size the photo itself is shared without a copy.
        if (result->width == image_copy->width && result->height == image_copy->height) {
            base = image_copy;
        } else {
            base = std::make_shared<const Image>(resampleBox(
                *image_copy,
                {0, 0, static_cast<double>(image_copy->width), static_cast<double>(image_copy->height)},
                result->width, result->height, ResampleFilter::Bicubic));
        }
    } catch (...) {
        error = std::current_exception();
    }
    return {result, base, error};
}

ImagePtr ObjectRemoverPanel::_run_sharpen(const Image& image, double factor) {
    // This local reference keeps the run options alive for the whole run, even if the member is
    // replaced.
    const std::shared_ptr<RunOptions> options = _run_options;
    if (!options) throw EngineError("The sharpening job has no run options.");
    KrvSafeSession& session = _get_sharpen_session();
    return runSharpen(image, factor, session, *options, _cancel_requested,
                      [this](const std::string& key, int target, int done, int total) {
                          _queue_processing_status(
                              key, target, {{"done", std::to_string(done)}, {"total", std::to_string(total)}},
                              std::pair{done, total});
                      });
}

// The single end of a job, reached from the worker's queued completion or directly when the launch
// failed. It unlocks the editor first, then handles cancellation, failure or success. The first
// two leave _sharpened and _sharp_base alone, so an earlier result survives.
void ObjectRemoverPanel::_finish_sharpen(ImagePtr result, ImagePtr base, double, std::exception_ptr error) {
    _processing = false;
    _set_editor_enabled(true);
    if (cancel_button) cancel_button->setEnabled(false);
    if (job_.returnFocus && remove_button) remove_button->setFocus();
    job_.returnFocus = false;

    // Tested before the general error case, because a cancellation also arrives as an exception
    // and would otherwise open the failure dialog.
    if (isCancellation(error)) {
        _cancel_requested = false;
        _stop_progress(false);
        setStatus(_tr("cancelled"));
        return;
    }
    if (error || !result || !base) {
        _stop_progress(false);
        toolkit().showError(_root_window(), _tr("processing_failed_title"),
                            fill_placeholders(_tr("processing_failed_message"),
                                              {{"error", exceptionMessage(error, _tr("unknown_error"))}}));
        setStatus(_tr("photo_ready"));
        return;
    }
    _stop_progress(true);
    _sharpened = result;
    _sharp_base = base;
    // Needs both images set. At the slider's two direct settings it changes result_image at once;
    // at others a background blend does so later, and the render below still shows the previous
    // result_image.
    _apply_strength();
    tool_mode.set(_tr("preview_result"));
    setStatus(fill_placeholders(
        _tr("sharpen_done"), {{"w", std::to_string(result->width)}, {"h", std::to_string(result->height)}}));
    _render_canvas();
}

// Only requests the end: _processing stays true until the worker's completion reaches
// _finish_sharpen. Repeated clicks are ignored.
void ObjectRemoverPanel::_cancel_sharpen() {
    if (!_processing || _cancel_requested) return;
    _cancel_requested = true;
    // The flag and the terminate request work together: the flag goes to runSharpen, the request
    // to the run options it uses. The two bestEffort blocks are separate so that a failure in one
    // doesn't skip the other.
    if (_run_options) bestEffort([&] { _run_options->setTerminate(); });
    bestEffort([&] {
        if (cancel_button) cancel_button->setEnabled(false);
        setStatus(_tr("cancelling"));
    });
}

}  // namespace sharpener
