#pragma once

namespace sharpener {

class NativeWindows;

// A rectangle of the virtual screen; width and height are at least 1.
struct WorkArea {
    int x = 0;
    int y = 0;
    int width = 1;
    int height = 1;

    bool operator==(const WorkArea&) const = default;
};

// (0, 0) and the size of the primary screen; what a system without the native calls uses.
WorkArea wholeScreenArea();

// The work area of the monitor nearest to the owner's top-level window, or of the primary monitor
// when owner_hwnd names no window; the whole screen when the native calls give nothing.
WorkArea ownerMonitorWorkArea(NativeWindows& native, long long owner_hwnd);

}  // namespace sharpener
