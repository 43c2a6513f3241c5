// The editor's preview operations; the preview controller owns the view and its pictures.
#include "editor/ObjectRemoverPanel.h"

namespace sharpener {

// The panel's side of the preview: each method hands its call to preview_ and returns what comes
// back, so the zoom, the comparison and the drag are all kept in the controller. Rendering has two
// entries, one that waits behind a short timer and one that draws before it returns.
void ObjectRemoverPanel::_view_changed(const std::string&) { preview_.viewChanged(); }

void ObjectRemoverPanel::_schedule_render() { preview_.scheduleRender(); }

// Draws at once and cancels a render still waiting from _schedule_render(), so the picture is not
// drawn twice.
void ObjectRemoverPanel::_render_canvas() { preview_.render(); }

ImagePtr ObjectRemoverPanel::_preview_image() { return preview_.previewImage(); }

bool ObjectRemoverPanel::_comparing() { return preview_.comparing(); }

void ObjectRemoverPanel::_set_original_held(bool held) { preview_.setOriginalHeld(held); }

std::optional<double> ObjectRemoverPanel::_zoom_factor() { return preview_.zoomFactor(); }

void ObjectRemoverPanel::_zoom_step(int steps, std::optional<QPointF> anchor) {
    preview_.zoomStep(steps, anchor);
}

void ObjectRemoverPanel::_zoom_fit() { preview_.zoomFit(); }

void ObjectRemoverPanel::_zoom_actual(std::optional<QPointF> at) { preview_.zoomActual(at); }

void ObjectRemoverPanel::_on_canvas_double_click(const CanvasEvent& event) { preview_.doubleClick(event); }

void ObjectRemoverPanel::_on_canvas_wheel(const CanvasEvent& event, int steps) {
    preview_.wheel(event, steps);
}

void ObjectRemoverPanel::_on_canvas_press(const CanvasEvent& event) { preview_.press(event); }

void ObjectRemoverPanel::_on_canvas_drag(const CanvasEvent& event) { preview_.drag(event); }

// The event is not passed on: the controller learns that the button went up, not where.
void ObjectRemoverPanel::_on_canvas_release(const CanvasEvent&) { preview_.release(); }

}  // namespace sharpener
