/*
 * Computes the geometry of a zoomed image view without keeping any state. A level comes from
 * zoomStep, zoomRegion turns it into a window by treating both axes alike, and zoomAbout reads
 * such a region to find the next centre. That centre is unclamped; passing it to zoomRegion clamps
 * it.
 */
#include "engine/ZoomView.h"

#include <algorithm>
#include <cmath>

#include "engine/FitView.h"

namespace sharpener {

namespace {
// Factors this close count as the same level (fit factors are rarely exact).
constexpr double kSameLevel = 1e-6;

struct Axis {
    double start;
    double length;
    int canvas;
    int shown;
    double centre;
};

Axis zoomAxis(int size, int canvas, double scale, std::optional<double> wanted) {
    const double shown = size * scale;
    if (shown <= canvas) {
        const int length = std::max(1, static_cast<int>(std::nearbyint(shown)));
        return {0.0, static_cast<double>(size), centredOffset(canvas, length), length, size / 2.0};
    }
    // Size 1000, canvas 500 and scale 2 give a window of 250, so a wanted centre of 50 becomes 125
    // and start 0. The clamp bounds stay ordered because the picture is larger than the canvas
    // here.
    const double window = canvas / scale;
    const double centre = std::clamp(wanted.value_or(size / 2.0), window / 2.0, size - window / 2.0);
    return {centre - window / 2.0, window, 0, canvas, centre};
}
}  // namespace

std::optional<double> zoomStep(std::optional<double> current, double fitScale, int steps) {
    double scale = current.value_or(fitScale);
    for (; steps > 0; --steps) {
        const auto next = std::find_if(ZOOM_STEPS.begin(), ZOOM_STEPS.end(),
                                       [&](double level) { return level > scale + kSameLevel; });
        if (next == ZOOM_STEPS.end()) break;
        scale = *next;
    }
    for (; steps < 0; ++steps) {
        const auto below = std::find_if(ZOOM_STEPS.rbegin(), ZOOM_STEPS.rend(),
                                        [&](double level) { return level < scale - kSameLevel; });
        // With fitScale 0.4, one step down from 0.5 finds 1/3 and so returns to the fit view.
        if (below == ZOOM_STEPS.rend() || *below <= fitScale + kSameLevel) return std::nullopt;
        scale = *below;
    }
    // Nothing moved, for example when the fit factor is already above 8, so the view stays in fit
    // mode.
    if (!current && std::abs(scale - fitScale) <= kSameLevel) return std::nullopt;
    return scale;
}

ZoomRegion zoomRegion(int sw, int sh, int cw, int ch, double scale,
                      const std::optional<std::pair<double, double>>& centre) {
    const Axis x = zoomAxis(sw, cw, scale, centre ? std::optional(centre->first) : std::nullopt);
    const Axis y = zoomAxis(sh, ch, scale, centre ? std::optional(centre->second) : std::nullopt);
    return {x.start, y.start, x.length, y.length, x.canvas, y.canvas, x.shown, y.shown, {x.centre, y.centre}};
}

std::pair<double, double> zoomAbout(const ZoomRegion& from, double fromScale, double to, double px, double py,
                                    int cw, int ch) {
    // The image point under the pointer, then the centre that puts it there at the new scale.
    const double ix = from.left + (px - from.canvasX) / fromScale;
    const double iy = from.top + (py - from.canvasY) / fromScale;
    // Image point 100 under px 100, with cw 500 and scale 2, gives centre 175: the window starts
    // at 50 and the point lands on 100 again.
    return {ix + (cw / 2.0 - px) / to, iy + (ch / 2.0 - py) / to};
}

}  // namespace sharpener
