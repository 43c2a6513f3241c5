#pragma once
#include <functional>
#include <optional>

#include "editor/UiWorkQueue.h"
#include "engine/Image.h"
#include "ui/Scheduler.h"

namespace sharpener {

// The strength slider's effect after a job: a debounced blend of the job's base and AI result
// (with an unsharp mask above 70) on a worker; requests during a blend collapse into one re-run.
class StrengthBlender {
public:
    struct Hooks {
        // The slider's value when a blend starts.
        std::function<double()> strength;
        // Shows a blended (or stored) image as the result.
        std::function<void(ImagePtr)> show;
        // Runs work off the UI thread.
        std::function<void(std::function<void()>)> startWorker;
    };

    // Results come back through queue, which must outlive the blender.
    StrengthBlender(UiWorkQueue& queue, Hooks hooks);
    ~StrengthBlender();
    StrengthBlender(const StrengthBlender&) = delete;
    StrengthBlender& operator=(const StrengthBlender&) = delete;

    // A job's images, shown at the current strength.
    void setImages(ImagePtr base, ImagePtr sharpened);
    // A new photo: the old job's images go, and a blend of them still running is never shown.
    void clear();
    const ImagePtr& sharpened() const { return _sharpened; }
    const ImagePtr& base() const { return _sharp_base; }
    bool running() const { return _blend_running; }
    bool pending() const { return _blend_pending; }

    // The slider moved: a blend 120 ms after the last move.
    void schedule();
    void apply();
    // The blended image, or null when the blend failed.
    static ImagePtr blend(ImagePtr base, ImagePtr sharpened, double amount, double extra) noexcept;
    void done(ImagePtr result);

private:
    friend struct PanelTestAccess;

    UiWorkQueue& queue_;
    Hooks hooks_;
    ImagePtr _sharpened;
    ImagePtr _sharp_base;
    bool _blend_running = false;
    bool _blend_pending = false;
    std::optional<TimerId> _blend_job;
};

}  // namespace sharpener
