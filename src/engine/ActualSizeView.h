#pragma once
#include <optional>
#include <utility>

namespace sharpener {

// The part of an image shown at 100 % on a canvas, with the view centre clamped so that the
// region never leaves the image.
struct ActualSizeRegion {
    int left = 0;  // region in image pixels
    int top = 0;
    int width = 0;
    int height = 0;
    int canvasX = 0;  // where the region's top-left corner lands on the canvas
    int canvasY = 0;
    std::pair<double, double> centre;  // the clamped centre, in image pixels
};

// centre: the requested view centre; the image centre when there is none.
ActualSizeRegion actualSizeRegion(int sw, int sh, int cw, int ch,
                                  const std::optional<std::pair<double, double>>& centre);

}  // namespace sharpener
