#include "editor/StrengthBlender.h"

#include <memory>

#include "base/BestEffort.h"
#include "engine/Strength.h"

namespace sharpener {

namespace {
constexpr int kBlendDebounceMs = 120;
}  // namespace

StrengthBlender::StrengthBlender(UiWorkQueue& queue, Hooks hooks) : queue_(queue), hooks_(std::move(hooks)) {}

StrengthBlender::~StrengthBlender() { cancelTimer(_blend_job); }

void StrengthBlender::setImages(ImagePtr base, ImagePtr sharpened) {
    _sharp_base = std::move(base);
    _sharpened = std::move(sharpened);
    apply();
}

void StrengthBlender::clear() {
    _sharpened.reset();
    _sharp_base.reset();
}

void StrengthBlender::schedule() {
    cancelTimer(_blend_job);
    _blend_job = scheduler().after(kBlendDebounceMs, [this] { apply(); });
}

void StrengthBlender::apply() {
    _blend_job.reset();
    if (!_sharpened || !_sharp_base) return;
    const StrengthParameters strength = strengthParameters(hooks_.strength());
    // 70 and 0 need no computation: the stored images are shown at once, even during a blend,
    // whose re-run then shows them again.
    const bool aiResult = strength.amount >= 0.999 && strength.extra <= 0.001;
    const bool baseOnly = strength.amount <= 0.001 && strength.extra <= 0.001;
    if (aiResult || baseOnly) {
        hooks_.show(aiResult ? _sharpened : _sharp_base);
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
        auto handOver = std::make_shared<UiWorkQueue::Reserved>(queue_.reserve([this, sharpened, finished] {
            // A blend of an earlier job's images (a photo opened and sharpened meanwhile) is never shown.
            done(sharpened == _sharpened ? *finished : nullptr);
        }));
        hooks_.startWorker([this, base, sharpened, strength, finished, handOver] {
            *finished = blend(base, sharpened, strength.amount, strength.extra);
            queue_.push(*handOver);
        });
    });
    // Without a thread no result would ever come back; the image stays as it is.
    if (!started) done(nullptr);
}

ImagePtr StrengthBlender::blend(ImagePtr base, ImagePtr sharpened, double amount, double extra) noexcept {
    // Memory exhaustion included: the previous image stays, without a message.
    return withFallback("blending the strength", ImagePtr(),
                        [&] { return mixStrength(base, sharpened, amount, extra); });
}

void StrengthBlender::done(ImagePtr result) {
    _blend_running = false;
    // A photo opened meanwhile cleared the AI result: the blend belongs to the old photo.
    if (result && _sharpened) hooks_.show(result);
    if (_blend_pending) {
        _blend_pending = false;
        apply();
    }
}

}  // namespace sharpener
