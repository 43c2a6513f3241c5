/*
 * Places a canvas-sized window around the wanted centre, pushes it back inside the image, and
 * centres what is smaller than the canvas.
 */
#include "engine/ActualSizeView.h"

#include <algorithm>
#include <cmath>

#include "engine/FitView.h"

namespace sharpener {

ActualSizeRegion actualSizeRegion(int sw, int sh, int cw, int ch,
                                  const std::optional<std::pair<double, double>>& centre) {
    const auto [cx, cy] = centre.value_or(std::pair{sw / 2.0, sh / 2.0});
    // Halves go to the even neighbour under the default rounding mode.
    const double wantedLeft = std::nearbyint(cx - cw / 2.0);
    const double wantedTop = std::nearbyint(cy - ch / 2.0);
    ActualSizeRegion region;
    // An image narrower than the canvas makes the upper bound 0, so the region starts at its left
    // edge.
    region.left = static_cast<int>(std::clamp(wantedLeft, 0.0, static_cast<double>(std::max(0, sw - cw))));
    region.top = static_cast<int>(std::clamp(wantedTop, 0.0, static_cast<double>(std::max(0, sh - ch))));
    // Image 1000 wide, canvas 400, centre 900: left is clamped from 700 to 600 and the centre
    // becomes 800.
    region.centre = {region.left + cw / 2.0, region.top + ch / 2.0};
    region.width = std::min(sw, region.left + cw) - region.left;
    region.height = std::min(sh, region.top + ch) - region.top;
    region.canvasX = centredOffset(cw, region.width);
    region.canvasY = centredOffset(ch, region.height);
    return region;
}

}  // namespace sharpener
