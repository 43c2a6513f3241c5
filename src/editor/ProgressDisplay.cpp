// The progress bar and percent label; the sharpening job drives them, opening a photo resets them.
#include <QLabel>
#include <QProgressBar>
#include <algorithm>
#include <cmath>

#include "editor/ObjectRemoverPanel.h"
#include "editor/PendingLayout.h"
#include "i18n/Placeholders.h"
#include "i18n/TranslatedWidgetText.h"

namespace sharpener {

void ObjectRemoverPanel::_set_progress_value(double value) {
    value = std::clamp(value, 0.0, 100.0);
    // The bar never goes back while a job runs.
    if (_processing) value = std::max(value, _progress_value);
    _progress_value = value;
    if (progress_bar) {
        progress_bar->setValue(static_cast<int>(std::nearbyint(value / 100.0 * PROGRESS_BAR_RESOLUTION)));
    }
    if (progress_percent_label) {
        const auto whole = static_cast<long long>(std::nearbyint(value));
        setWidgetText(progress_percent_label,
                      fill_placeholders(_tr("progress_percent"), {{"value", std::to_string(whole)}}));
    }
}

void ObjectRemoverPanel::_stop_progress(bool completed) {
    cancelTimer(_progress_job);
    const double value = completed ? 100.0 : 0.0;
    _progress_target = value;
    _progress_value = value;
    _set_progress_value(value);
    flushPendingLayout();
}

}  // namespace sharpener
