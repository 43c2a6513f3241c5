#pragma once
#include <optional>
#include <utility>

namespace sharpener {

// The preview's zoom beside the view selector: the factor of a zoomed view (1 is 100 %), and
// the spot inspected last, which the 1 key returns to.
struct ZoomState {
    // Empty: the fit view.
    std::optional<double> scale;
    // Centre of the last zoomed view of this photo, in image pixels.
    std::optional<std::pair<double, double>> spot;
    // Wheel steps of less than a notch (touchpads), summed until they make one.
    int wheelRemainder = 0;
};

}  // namespace sharpener
