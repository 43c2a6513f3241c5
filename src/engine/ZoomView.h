#pragma once
#include <array>
#include <optional>
#include <utility>

namespace sharpener {

// The zoom levels above the fit view, as factors (1 is 100 %).
inline constexpr std::array<double, 12> ZOOM_STEPS{0.125, 0.25, 1.0 / 3.0, 0.5, 2.0 / 3.0, 1.0,
                                                   1.5,   2.0,  3.0,       4.0, 6.0,       8.0};

// The level `steps` steps above (positive) or below (negative) `current`; empty is the fit view,
// whose factor is fitScale. Levels at or below the fit factor are not offered: stepping down
// past them returns to the fit view. Stepping up stops at the last level.
std::optional<double> zoomStep(std::optional<double> current, double fitScale, int steps);

// What a zoomed view shows: a window of the image (in image pixels, fractional) and where the
// picture lands on the canvas (device pixels).
struct ZoomRegion {
    double left = 0.0;
    double top = 0.0;
    double width = 0.0;
    double height = 0.0;
    int canvasX = 0;
    int canvasY = 0;
    int shownWidth = 0;
    int shownHeight = 0;
    std::pair<double, double> centre;  // clamped, in image pixels
};

// An sw x sh image at `scale` on a cw x ch canvas about centre (the image centre when none):
// along an axis where the picture is smaller than the canvas it is centred; where it is larger,
// the centre is clamped so the view never leaves the image.
ZoomRegion zoomRegion(int sw, int sh, int cw, int ch, double scale,
                      const std::optional<std::pair<double, double>>& centre);

// The centre that keeps the image point under canvas point (px, py) in place when the view goes
// from `from` to a view at scale `to` (px, py in device pixels).
std::pair<double, double> zoomAbout(const ZoomRegion& from, double fromScale, double to, double px, double py,
                                    int cw, int ch);

}  // namespace sharpener
