#pragma once
#include "engine/Image.h"

namespace sharpener {

// Where a picture of width x height sits on the canvas: its shown size and top-left corner.
struct CanvasPlacement {
    int width = 0;
    int height = 0;
    int left = 0;
    int top = 0;
};

// The whole image scaled to fit a cw x ch canvas (small images are enlarged), centred.
CanvasPlacement fitPlacement(int sw, int sh, int cw, int ch);

// The left or top of a picture of `shown` pixels centred in `available`, floor-divided.
int centredOffset(int available, int shown);

// Lanczos to dw x dh; strong reductions first average whole blocks so that the filter step
// reduces by less than three (Pillow's reducing gap 3.0).
Image fitResize(const Image& source, int dw, int dh);

// dw x dh by picking the nearest source pixel: rough, but it touches only the pixels it keeps,
// so it stands in while fitResize works on a large photo.
Image nearestReduce(const Image& source, int dw, int dh);

}  // namespace sharpener
