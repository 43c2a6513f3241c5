#pragma once
#include <functional>
#include <memory>
#include <string>

#include "editor/ObjectRemoverPanel.h"
#include "engine/SessionProvider.h"

namespace sharpener {

// The panel's private state that tests look at or replace.
struct PanelTestAccess {
    static const std::shared_ptr<const PhotoInfo>& photoInfo(const ObjectRemoverPanel& panel) {
        return panel.photo_.info;
    }
    static const std::string& displayProfile(const ObjectRemoverPanel& panel) {
        return panel.photo_.display_profile;
    }
    static SessionProvider* sessions(ObjectRemoverPanel& panel) { return panel.job_.sessions(); }
    static void setThreadStarter(ObjectRemoverPanel& panel,
                                 std::function<void(std::function<void()>)> start) {
        panel.startThread_ = std::move(start);
    }
    static double& compareSplit(ObjectRemoverPanel& panel) { return panel.preview_.compare_.split; }
    static std::int64_t& backgroundPixels(ObjectRemoverPanel& panel) {
        return panel.fileWork_.backgroundPixels;
    }
    static bool fileWorkRunning(const ObjectRemoverPanel& panel) { return panel.fileWork_.running; }

    // The preview controller's state.
    static std::optional<std::pair<double, double>>& panCenter(ObjectRemoverPanel& panel) {
        return panel.preview_._pan_center;
    }
    static const std::optional<std::array<double, 4>>& panStart(const ObjectRemoverPanel& panel) {
        return panel.preview_._pan_start;
    }
    static const std::optional<TimerId>& renderJob(const ObjectRemoverPanel& panel) {
        return panel.preview_._render_job;
    }
    static const std::optional<QImage>& canvasPhoto(const ObjectRemoverPanel& panel) {
        return panel.preview_._canvas_photo;
    }

    static const std::optional<std::pair<double, double>>& panCenter(const PreviewController& preview) {
        return preview._pan_center;
    }
    static const std::optional<std::pair<double, double>>& zoomSpot(const PreviewController& preview) {
        return preview.zoom_.spot;
    }

    // The job controller's state.
    static bool& processing(ObjectRemoverPanel& panel) { return panel.job_._processing; }
    static bool cancelRequested(const ObjectRemoverPanel& panel) { return panel.job_.cancelRequested(); }
    static RunOptions* runOptions(ObjectRemoverPanel& panel) { return panel.job_._run_options.get(); }
    static double& progressValue(ObjectRemoverPanel& panel) { return panel.job_.progress_._progress_value; }
    static double& progressTarget(ObjectRemoverPanel& panel) { return panel.job_.progress_._progress_target; }

    // The strength blender's images and state, set without blending.
    static ImagePtr& sharpened(ObjectRemoverPanel& panel) { return panel.blender_._sharpened; }
    static ImagePtr& sharpBase(ObjectRemoverPanel& panel) { return panel.blender_._sharp_base; }
    static bool blendRunning(const ObjectRemoverPanel& panel) { return panel.blender_.running(); }
    static bool blendPending(const ObjectRemoverPanel& panel) { return panel.blender_.pending(); }
};

}  // namespace sharpener
