// The strength slider's effect: a debounced blend of base and AI result (with an unsharp mask
// above 70) on a background thread; requests during a blend collapse into one re-run.
#include "editor/ObjectRemoverPanel.h"
#include "engine/Strength.h"

namespace sharpener {

namespace {
constexpr int kBlendDebounceMs = 120;
}  // namespace

void ObjectRemoverPanel::_schedule_blend() {
    cancelTimer(_blend_job);
    _blend_job = scheduler().after(kBlendDebounceMs, [this] { _apply_strength(); });
}

void ObjectRemoverPanel::_apply_strength() {
    _blend_job.reset();
    if (!_sharpened || !_sharp_base) return;
    const StrengthParameters strength = strengthParameters(strength_var.get());
    // 70 and 0 need no computation: the stored images are shown at once, even during a blend,
    // whose re-run then shows them again.
    const bool aiResult = strength.amount >= 0.999 && strength.extra <= 0.001;
    const bool baseOnly = strength.amount <= 0.001 && strength.extra <= 0.001;
    if (aiResult || baseOnly) {
        result_image = aiResult ? _sharpened : _sharp_base;
        _schedule_render();
        if (_blend_running) _blend_pending = true;
        return;
    }
    if (_blend_running) {
        _blend_pending = true;
        return;
    }
    _blend_running = true;
    _blend_pending = false;
    const ImagePtr base = _sharp_base;
    const ImagePtr sharpened = _sharpened;
    const bool started = succeeded("starting the blend", [&] {
        // The result's hand-over is made here: one lost to exhausted memory would leave the
        // slider dead for good.
        auto finished = std::make_shared<ImagePtr>();
        auto done = std::make_shared<UiWorkQueue::Reserved>(_ui_queue.reserve([this, sharpened, finished] {
            // A blend of an earlier job's images (a photo opened and sharpened meanwhile) is never shown.
            _blend_done(sharpened == _sharpened ? *finished : nullptr);
        }));
        startWorker([this, base, sharpened, strength, finished, done] {
            *finished = _blend_worker(base, sharpened, strength.amount, strength.extra);
            _ui_queue.push(*done);
        });
    });
    // Without a thread no result would ever come back; the image stays as it is.
    if (!started) _blend_done(nullptr);
}

ImagePtr ObjectRemoverPanel::_blend_worker(ImagePtr base, ImagePtr sharpened, double amount,
                                           double extra) noexcept {
    // Memory exhaustion included: the previous image stays, without a message.
    return withFallback("blending the strength", ImagePtr(),
                        [&] { return mixStrength(base, sharpened, amount, extra); });
}

void ObjectRemoverPanel::_blend_done(ImagePtr result) {
    _blend_running = false;
    // A photo opened meanwhile cleared the AI result: the blend belongs to the old photo.
    if (result && _sharpened) {
        result_image = result;
        _schedule_render();
    }
    if (_blend_pending) {
        _blend_pending = false;
        _apply_strength();
    }
}

}  // namespace sharpener
