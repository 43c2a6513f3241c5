#pragma once

namespace sharpener {

class NativeWindows;
struct NativeRect;

// A rectangle of the virtual screen in the toolkit's device-independent pixels; width and height
// are at least 1. `scale` is the monitor's scale factor: native window rectangles, which are
// physical pixels, divide by it before they are compared with the area.
struct WorkArea {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;
    double scale = 1.0;

    bool operator==(const WorkArea&) const = default;
};

// (0, 0) and the size of the primary screen; what a system without the native calls uses.
WorkArea wholeScreenArea();

// The work area of the monitor nearest to the owner's top-level window, or of the primary monitor
// when owner_hwnd names no window; the whole screen when the native calls give nothing.
WorkArea ownerMonitorWorkArea(NativeWindows& native, long long owner_hwnd);

// A monitor's work area, given in physical pixels, in device-independent pixels: the toolkit keeps
// each monitor's top-left corner and divides distances from it by the scale factor.
WorkArea deviceIndependentArea(const NativeRect& work, const NativeRect& monitor, double scale);

}  // namespace sharpener
