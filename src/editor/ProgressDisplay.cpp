// The estimated progress: the bar creeps toward a target on an 80 ms tick, and every finished
// tile raises the target. The sharpening job drives it; opening a photo resets it.
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "editor/ObjectRemoverPanel.h"
#include "engine/ProgressEstimate.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "ui/PendingLayout.h"

namespace sharpener {

namespace {
constexpr int kTickMs = 80;
constexpr int kFirstTickMs = 40;
// The part of the bar the tiles fill: targets run from 6 to 96 %.
constexpr double kTileShare = 90.0;
}  // namespace

void ObjectRemoverPanel::_set_progress_value(double value) {
    value = std::clamp(value, 0.0, 100.0);
    // The bar never goes back while a job runs.
    if (_processing) value = std::max(value, _progress_value);
    _progress_value = value;
    if (progress_bar) {
        progress_bar->setValue(static_cast<int>(std::nearbyint(value / 100.0 * PROGRESS_BAR_RESOLUTION)));
    }
    if (progress_percent_label) {
        setWidgetText(progress_percent_label,
                      fill_placeholders(_tr("progress_percent"),
                                        {{"value", std::to_string(progressPercentShown(value))}}));
    }
}

void ObjectRemoverPanel::_set_progress_target(double value) {
    _progress_target = std::max(_progress_target, std::clamp(value, 0.0, 99.0));
}

void ObjectRemoverPanel::_advance_estimated_progress() {
    _progress_job.reset();
    if (!_processing) return;
    const double step = estimatedProgressStep(_progress_target - _progress_value);
    if (step > 0.0) _set_progress_value(std::min(_progress_target, _progress_value + step));
    showTimeLeft();
    _progress_job = scheduler().after(kTickMs, [this] { _advance_estimated_progress(); });
}

void ObjectRemoverPanel::_start_progress(const std::string& message) {
    cancelTimer(_progress_job);
    setStatus(message);
    // Assigned directly: the never-back rule must not keep the last job's value.
    _progress_value = 0.0;
    _progress_target = 4.0;
    _set_progress_value(0.0);
    times_.start(scheduler().nowSeconds());
    showTimeLeft();
    flushPendingLayout();
    _progress_job = scheduler().after(kFirstTickMs, [this] { _advance_estimated_progress(); });
}

void ObjectRemoverPanel::_stop_progress(bool completed) {
    cancelTimer(_progress_job);
    const double value = completed ? 100.0 : 0.0;
    _progress_target = value;
    _progress_value = value;
    _set_progress_value(value);
    times_.stop();
    showTimeLeft();
    flushPendingLayout();
}

void ObjectRemoverPanel::recordTile(int done, int total) {
    if (!_processing || total <= 0) return;
    times_.tileDone(done, total, scheduler().nowSeconds());
    // The bar may creep behind the tiles, but never by more than one tile's share.
    _set_progress_value(std::max(_progress_value, _progress_target - kTileShare / total));
    showTimeLeft();
}

void ObjectRemoverPanel::showTimeLeft() {
    if (!progress_time_label) return;
    std::string text;
    if (_processing && times_.running()) {
        const double now = scheduler().nowSeconds();
        const std::string elapsed = clockText(times_.elapsed(now));
        if (const std::optional<double> left = times_.remaining(now)) {
            text = fill_placeholders(_tr("progress_time"),
                                     {{"elapsed", elapsed}, {"left", clockText(roundedTimeLeft(*left))}});
        } else {
            text = fill_placeholders(_tr("progress_time_estimating"), {{"elapsed", elapsed}});
        }
    }
    if (progress_time_label->text() != QString::fromStdString(text)) setWidgetText(progress_time_label, text);
}

void ObjectRemoverPanel::_queue_processing_status(const std::string& text_key, double progress_target,
                                                  PlaceholderValues values,
                                                  std::optional<std::pair<int, int>> tile) noexcept {
    _post_ui(
        [this](const std::string& key, double target, const PlaceholderValues& named,
               std::optional<std::pair<int, int>> finished) {
            if (!_processing) return;
            setStatus(fill_placeholders(_tr(key), named));
            _set_progress_target(target);
            if (finished) recordTile(finished->first, finished->second);
        },
        text_key, progress_target, std::move(values), tile);
}

void ObjectRemoverPanel::setStatus(const std::string& text) {
    if (status_label) setWidgetText(status_label, text);
}

}  // namespace sharpener
