#pragma once
#include "engine/Image.h"

namespace sharpener {

// Index into a dimension of n pixels for a position that may lie outside it: the image is
// mirrored about its first and last pixel without repeating them, periodically with period
// 2 * (n - 1); a dimension of one pixel repeats that pixel. Requires n >= 1.
int mirrorIndex(long long i, int n);

// Cuts the size x size square whose top-left corner is at (top, left) in the photo's
// coordinates (it may lie partly or wholly outside) as three planes of size x size floats,
// red first, each sample divided by 255 in single precision. Positions outside the photo are
// mirrored by mirrorIndex in rows and columns alike, so no padded copy of the photo is needed.
// `planes` must hold 3 * size * size floats. Requires a non-empty photo.
void cutMirroredTile(const Image& photo, int top, int left, int size, float* planes);

}  // namespace sharpener
