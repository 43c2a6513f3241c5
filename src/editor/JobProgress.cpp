#include "editor/JobProgress.h"

#include <algorithm>

#include "engine/ProgressEstimate.h"

namespace sharpener {

namespace {
constexpr int kTickMs = 80;
constexpr int kFirstTickMs = 40;
// The part of the bar the tiles fill: targets run from 6 to 96 %.
constexpr double kTileShare = 90.0;
}  // namespace

JobProgress::JobProgress(Hooks hooks) : hooks_(std::move(hooks)) {}

JobProgress::~JobProgress() { cancelTimer(_progress_job); }

void JobProgress::setValue(double value) {
    value = std::clamp(value, 0.0, 100.0);
    // The bar never goes back while a job runs.
    if (hooks_.jobRunning()) value = std::max(value, _progress_value);
    _progress_value = value;
    hooks_.showValue(value);
}

void JobProgress::setTarget(double value) {
    _progress_target = std::max(_progress_target, std::clamp(value, 0.0, 99.0));
}

void JobProgress::advance() {
    _progress_job.reset();
    if (!hooks_.jobRunning()) return;
    const double step = estimatedProgressStep(_progress_target - _progress_value);
    if (step > 0.0) setValue(std::min(_progress_target, _progress_value + step));
    showTimes();
    _progress_job = scheduler().after(kTickMs, [this] { advance(); });
}

void JobProgress::start() {
    cancelTimer(_progress_job);
    // Assigned directly: the never-back rule must not keep the last job's value.
    _progress_value = 0.0;
    _progress_target = 4.0;
    setValue(0.0);
    times_.start(scheduler().nowSeconds());
    showTimes();
    _progress_job = scheduler().after(kFirstTickMs, [this] { advance(); });
}

void JobProgress::stop(bool completed) {
    cancelTimer(_progress_job);
    const double value = completed ? 100.0 : 0.0;
    _progress_target = value;
    _progress_value = value;
    setValue(value);
    times_.stop();
    showTimes();
}

void JobProgress::tileDone(int done, int total) {
    if (!hooks_.jobRunning() || total <= 0) return;
    times_.tileDone(done, total, scheduler().nowSeconds());
    // The bar may creep behind the tiles, but never by more than one tile's share.
    setValue(std::max(_progress_value, _progress_target - kTileShare / total));
    showTimes();
}

std::optional<JobProgress::Times> JobProgress::times() {
    if (!hooks_.jobRunning() || !times_.running()) return std::nullopt;
    const double now = scheduler().nowSeconds();
    return Times{times_.elapsed(now), times_.remaining(now)};
}

void JobProgress::showTimes() { hooks_.showTimes(times()); }

}  // namespace sharpener
