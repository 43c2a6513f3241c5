#pragma once
#include "engine/FloatImage.h"

namespace sharpener {

// Index into a dimension of n pixels for a position that may lie outside it: the image is
// mirrored about its first and last pixel without repeating them, periodically with period
// 2 * (n - 1); a dimension of one pixel repeats that pixel. Requires n >= 1.
int mirrorIndex(long long i, int n);

// New image with the given margins filled by mirroring (separable: rows and columns alike).
FloatImage mirrorPad(const FloatImage& source, int top, int bottom, int left, int right);

}  // namespace sharpener
