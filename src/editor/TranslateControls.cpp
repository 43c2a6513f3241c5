// Sets every text of the editor again from the current catalog, keeping the widgets, the
// selections and the view.
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "base/BestEffort.h"
#include "editor/ObjectRemoverPanel.h"
#include "editor/SegmentedButton.h"
#include "i18n_qt/TranslatedWidgetText.h"

namespace sharpener {

namespace {

// The key that the reverse lookup found for a selector's text; when the reloaded file no longer
// has that text, the key of the chosen segment's position, so the choice survives the switch.
std::string selectionKey(const std::string& found, const SegmentedButton* selector,
                         const std::vector<std::string>& keys) {
    if (selector == nullptr || std::find(keys.begin(), keys.end(), found) != keys.end()) return found;
    const std::vector<std::string> values = selector->values();
    const std::string chosen = selector->selected();
    const auto at = std::find(values.begin(), values.end(), chosen);
    if (chosen.empty() || at == values.end()) return found;
    const auto index = static_cast<std::size_t>(at - values.begin());
    return index < keys.size() ? keys[index] : found;
}

}  // namespace

void ObjectRemoverPanel::_translate_object_remover_controls() {
    app_title = _compose_app_title();
    // The window title, the photo's details and the saved file's line, in the new language.
    showPhotoIdentity();
    showSavedFile();
    setWidgetText(app_name_label, _header_title_text());

    setWidgetText(help_button, _tr("help"));
    setWidgetText(open_button, _tr("open_photo"));
    if (integrated_mode && ai_app_label) setWidgetText(ai_app_label, _tr("ai_app_label"));

    sidebar_title_text_var.set(_tr("sidebar_title"));
    sidebar_description_text_var.set(_tr("sidebar_description"));
    for (const auto& entry : _i18n_widgets) {
        // One label that fails must not keep the others in the old language.
        bestEffort([&] { setWidgetText(entry.first, _tr(entry.second)); });
    }
    for (const SliderEntry& entry : _slider_rows) _refresh_slider_value(entry);

    setWidgetText(remove_button, _tr("sharpen_button"));
    setWidgetText(cancel_button, _tr("cancel_button"));
    setWidgetText(save_button, _tr(integrated_mode ? "apply_result" : "save_result"));
    setWidgetText(reveal_button, _tr("show_in_folder"));
    setWidgetText(progress_text_label, _tr("progress"));
    showTimeLeft(job_.progress().times());
    setWidgetText(workspace_title_label, _tr("workspace_title"));
    _apply_shortcut_tooltips();

    // Keys first, from the catalogs just loaded; setting the variables re-selects the same
    // segments without running the selectors' actions, so the view is not reset.
    const std::string toolKey = selectionKey(_canonical_text(tool_mode.get()), tool_selector,
                                             {"preview_original", "preview_result", "preview_compare"});
    const std::string viewKey =
        selectionKey(_canonical_text(view_mode.get()), view_selector, PreviewController::viewKeys());
    if (tool_selector) tool_selector->setValues(_preview_values());
    if (view_selector) view_selector->setValues(_view_values());
    tool_mode.set(_tr(toolKey));
    view_mode.set(_tr(viewKey));

    // With a photo open the status keeps its text until the next status change.
    if (!original_image) setWidgetText(status_label, _tr("no_image_open"));

    if (!succeeded("rendering after the language switch", [&] { _render_canvas(); })) _schedule_render();
}

}  // namespace sharpener
