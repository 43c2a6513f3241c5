#pragma once
#include "engine/Image.h"

namespace sharpener {

enum class ResampleFilter {
    Lanczos,  // three lobes
    Bicubic,  // cubic convolution, a = -0.5
};

// A fractional region of the source; pixel centres lie at half-integer positions.
struct ResampleBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};

// Resamples the box of the source to outWidth x outHeight pixels. Output pixel i is centred on
// left + (i + 0.5) * (right - left) / outWidth; when reducing, the filter's support widens by
// the reduction ratio. Separable, horizontal pass first, with 8-bit fixed-point coefficients:
// the same arithmetic as Pillow's Image.resize(size, filter, box), so results match it exactly.
// Throws std::invalid_argument for an empty source, a non-positive size or a box outside the
// source.
Image resampleBox(const Image& source, const ResampleBox& box, int outWidth, int outHeight,
                  ResampleFilter filter);

}  // namespace sharpener
