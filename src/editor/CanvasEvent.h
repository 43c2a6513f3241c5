#pragma once

namespace sharpener {

// A pointer position in canvas pixels, as the canvas handlers receive it.
struct CanvasEvent {
    int x = 0;
    int y = 0;
};

}  // namespace sharpener
