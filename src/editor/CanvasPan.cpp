// Dragging the 100 % view with the left mouse button.
#include "editor/ObjectRemoverPanel.h"

namespace sharpener {

void ObjectRemoverPanel::_on_canvas_press(const CanvasEvent& event) {
    // Near the comparison's divider a press takes the divider; elsewhere it pans.
    compare_.dragging_split = grabsDivider(event);
    if (compare_.dragging_split) return;
    if (!_zoom_factor() || !_preview_image() || !_pan_center) return;
    // Pointer positions are device-independent; at 100 % one photo pixel is one device pixel.
    const double ratio = canvasPixelRatio();
    _pan_start =
        std::array<double, 4>{event.x * ratio, event.y * ratio, _pan_center->first, _pan_center->second};
}

void ObjectRemoverPanel::_on_canvas_drag(const CanvasEvent& event) {
    if (compare_.dragging_split) {
        dragDivider(event);
        return;
    }
    if (!_pan_start) return;
    const auto& [startX, startY, centreX, centreY] = *_pan_start;
    const double ratio = canvasPixelRatio();
    // The picture follows the pointer: a device pixel is 1 / scale photo pixels.
    const double scale = _zoom_factor().value_or(1.0);
    _pan_center =
        std::pair{centreX - (event.x * ratio - startX) / scale, centreY - (event.y * ratio - startY) / scale};
    // At once rather than debounced, so the picture follows the pointer.
    _render_canvas();
}

void ObjectRemoverPanel::_on_canvas_release(const CanvasEvent&) {
    _pan_start.reset();
    compare_.dragging_split = false;
}

}  // namespace sharpener
