#pragma once
#include "engine/Image.h"

namespace sharpener {

// Linear blend base + alpha * (overlay - base) per sample, alpha in [0, 1], computed in single
// precision and truncated as Pillow's Image.blend does. Throws std::invalid_argument when the
// sizes differ or alpha lies outside [0, 1].
Image blendImages(const Image& base, const Image& overlay, double alpha);

}  // namespace sharpener
