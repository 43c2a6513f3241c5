// The sharpening job as the editor shows it: the start checks, the controls during the job and
// taking the outcome back. The job itself is the job controller's.
#include <QPushButton>
#include <system_error>

#include "base/BestEffort.h"
#include "base/PathText.h"
#include "editor/ObjectRemoverPanel.h"
#include "engine/ModelPath.h"
#include "engine/SessionProvider.h"
#include "engine/SharpenCancelled.h"
#include "errors/ExceptionMessage.h"
#include "storage/Locations.h"
#include "storage/StorageConstants.h"
#include "ui/Toolkit.h"

namespace sharpener {

namespace {

// Runs a sharpening job from the editor's point of view. _start_sharpen() checks that a job can
// run, locks the controls and launches the worker after a short delay; _finish_sharpen() unlocks
// them and shows the result, the error or the cancellation. The methods between them pass the work
// to job_, which holds the runtime, the session and the processing state. job_.begin() and
// job_.end() enclose the time in which a second start is refused.
constexpr int kLaunchDelayMs = 120;

// The type behind an exception_ptr can only be found by throwing it again. A null pointer, meaning
// no error, is not a cancellation.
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

void ObjectRemoverPanel::_set_sharpen_runtime(std::shared_ptr<OrtEntryPoint> runtime,
                                              std::string load_error) {
    job_.setRuntime(std::move(runtime), std::move(load_error));
}

std::filesystem::path ObjectRemoverPanel::_model_folder() const { return startLocations().KRV_AI_DIR; }

std::filesystem::path ObjectRemoverPanel::_krv_ai_path() const { return _model_folder() / KRV_AI_FILE; }

std::filesystem::path ObjectRemoverPanel::_resolve_sharpen_model_path() const {
    return sharpener::_resolve_sharpen_model_path(_model_folder(), _krv_ai_path());
}

KrvSafeSession& ObjectRemoverPanel::_get_sharpen_session() { return job_.session(); }

// The size arguments are ignored: the factor is the same for every photo.
double ObjectRemoverPanel::_effective_factor(int, int) const { return _size_factor(); }

bool ObjectRemoverPanel::_processing() const { return job_.processing(); }

void ObjectRemoverPanel::_start_sharpen() {
    // A start during another job, while closing, without a photo or during file work is dropped
    // without a message.
    if (_processing() || _closing || !original_image || fileWork_.running) return;
    if (!job_.runtime()) {
        std::string message = _tr("ai_runtime_missing_message");
        if (!job_.runtimeError().empty()) message += "\n\n" + job_.runtimeError();
        toolkit().showError(_root_window(), _tr("ai_runtime_missing"), message);
        return;
    }
    std::error_code missing;
    // With the error code this call does not throw: a path that cannot be read counts as a missing
    // model.
    if (!std::filesystem::is_regular_file(_resolve_sharpen_model_path(), missing)) {
        toolkit().showError(
            _root_window(), _tr("model_missing"),
            fill_placeholders(_tr("model_missing_message"), {{"path", utf8FromPath(_krv_ai_path())}}));
        return;
    }
    const double factor = _effective_factor(original_image->width, original_image->height);
    // Stored images are never modified, so the worker may share the photo's pixels.
    const ImagePtr image_copy = original_image;
    job_.begin();
    // Started from the keyboard: the focus waits on the cancel button and comes back after.
    returnFocus_ = remove_button && remove_button->hasFocus();
    // The focus was noted before this step, because Qt takes it away from a widget that is
    // disabled.
    _set_editor_enabled(false);
    if (cancel_button) cancel_button->setEnabled(true);
    if (returnFocus_ && cancel_button) cancel_button->setFocus();
    _start_progress(_tr("sharpen_preparing"));
    // Returns to the event loop first. The photo and the factor are captured now, so a change
    // during the delay does not affect this job.
    scheduler().after(kLaunchDelayMs,
                      [this, image_copy, factor] { _launch_sharpen_worker(image_copy, factor); });
}

void ObjectRemoverPanel::_launch_sharpen_worker(ImagePtr image_copy, double factor) {
    job_.launch(std::move(image_copy), factor);
}

ObjectRemoverPanel::SharpenOutcome ObjectRemoverPanel::_sharpen_worker(ImagePtr image_copy,
                                                                       double factor) noexcept {
    return job_.work(std::move(image_copy), factor);
}

ImagePtr ObjectRemoverPanel::_run_sharpen(const Image& image, double factor) {
    return job_.run(image, factor);
}

void ObjectRemoverPanel::_finish_sharpen(ImagePtr result, ImagePtr base, double, std::exception_ptr error) {
    // Sorted out first, because a cancelled job also arrives with an exception but must not bring
    // up the error dialog.
    const bool cancelled = isCancellation(error);
    job_.end(cancelled);
    _set_editor_enabled(true);
    if (cancel_button) cancel_button->setEnabled(false);
    // Only after the controls are enabled again, since a disabled widget cannot take the focus.
    if (returnFocus_ && remove_button) remove_button->setFocus();
    returnFocus_ = false;

    if (cancelled) {
        _stop_progress(false);
        setStatus(_tr("cancelled"));
        return;
    }
    // A missing image without an exception is a failure too; the message then falls back to the
    // unknown error text.
    if (error || !result || !base) {
        _stop_progress(false);
        toolkit().showError(_root_window(), _tr("processing_failed_title"),
                            fill_placeholders(_tr("processing_failed_message"),
                                              {{"error", exceptionMessage(error, _tr("unknown_error"))}}));
        setStatus(_tr("photo_ready"));
        return;
    }
    _stop_progress(true);
    // The images are handed over before the view is switched to the result, so that the switch
    // finds them in place.
    blender_.setImages(base, result);
    tool_mode.set(_tr("preview_result"));
    setStatus(fill_placeholders(
        _tr("sharpen_done"), {{"w", std::to_string(result->width)}, {"h", std::to_string(result->height)}}));
    _render_canvas();
}

// Only asks the job to stop. The other controls stay locked until _finish_sharpen() runs, and the
// disabled button prevents a second request meanwhile.
void ObjectRemoverPanel::_cancel_sharpen() {
    if (!job_.cancel()) return;
    bestEffort([&] {
        if (cancel_button) cancel_button->setEnabled(false);
        setStatus(_tr("cancelling"));
    });
}

}  // namespace sharpener
