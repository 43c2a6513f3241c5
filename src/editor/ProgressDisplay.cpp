// The job's progress as the editor shows it: the bar, its percentage, the times beside it and
// the status line. The estimate itself is the job controller's.
#include <QLabel>
#include <QProgressBar>
#include <cmath>

#include "editor/ObjectRemoverPanel.h"
#include "engine/ProgressEstimate.h"
#include "i18n_qt/TranslatedWidgetText.h"
#include "ui/PendingLayout.h"

namespace sharpener {

// Connects the job controller's progress with the widgets. The first methods pass values and the
// start and stop to job_.progress(); the show methods put a value or the times into the bar and
// labels, and skip widgets that do not exist. Messages about a running job are posted to the UI
// through _queue_processing_status(), which sets the status text and the next target together.
void ObjectRemoverPanel::_set_progress_value(double value) { job_.progress().setValue(value); }

void ObjectRemoverPanel::_set_progress_target(double value) { job_.progress().setTarget(value); }

void ObjectRemoverPanel::_advance_estimated_progress() { job_.progress().advance(); }

void ObjectRemoverPanel::_start_progress(const std::string& message) {
    setStatus(message);
    job_.progress().start();
    flushPendingLayout();
}

void ObjectRemoverPanel::_stop_progress(bool completed) {
    job_.progress().stop(completed);
    flushPendingLayout();
}

void ObjectRemoverPanel::showProgressValue(double value) {
    if (progress_bar) {
        // The value is a percentage and the bar has its own finer scale: 50 becomes half of
        // PROGRESS_BAR_RESOLUTION.
        progress_bar->setValue(static_cast<int>(std::nearbyint(value / 100.0 * PROGRESS_BAR_RESOLUTION)));
    }
    if (progress_percent_label) {
        setWidgetText(progress_percent_label,
                      fill_placeholders(_tr("progress_percent"),
                                        {{"value", std::to_string(progressPercentShown(value))}}));
    }
}

// No times empties the label. Times without an estimate show the elapsed part with a text of its
// own.
void ObjectRemoverPanel::showTimeLeft(std::optional<JobProgress::Times> times) {
    if (!progress_time_label) return;
    std::string text;
    if (times) {
        const std::string elapsed = clockText(times->elapsed);
        if (times->left) {
            text =
                fill_placeholders(_tr("progress_time"),
                                  {{"elapsed", elapsed}, {"left", clockText(roundedTimeLeft(*times->left))}});
        } else {
            text = fill_placeholders(_tr("progress_time_estimating"), {{"elapsed", elapsed}});
        }
    }
    // A text that has not changed is not set again.
    if (progress_time_label->text() != QString::fromStdString(text)) setWidgetText(progress_time_label, text);
}

void ObjectRemoverPanel::_queue_processing_status(const std::string& text_key, double progress_target,
                                                  PlaceholderValues values,
                                                  std::optional<std::pair<int, int>> tile) noexcept {
    _post_ui(
        [this](const std::string& key, double target, const PlaceholderValues& named,
               std::optional<std::pair<int, int>> finished) {
            // Checked when the message arrives, not when it was posted: one that comes after the
            // job has ended would otherwise overwrite the final status.
            if (!_processing()) return;
            setStatus(fill_placeholders(_tr(key), named));
            _set_progress_target(target);
            if (finished) job_.progress().tileDone(finished->first, finished->second);
        },
        text_key, progress_target, std::move(values), tile);
}

void ObjectRemoverPanel::setStatus(const std::string& text) {
    if (status_label) setWidgetText(status_label, text);
}

}  // namespace sharpener
