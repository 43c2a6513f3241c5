#pragma once
#include <cstddef>
#include <vector>

#include "engine/Image.h"

namespace sharpener {

// Single-precision RGB raster, row-major with the channel innermost (height x width x 3).
struct FloatImage {
    int width = 0;
    int height = 0;
    std::vector<float> data;

    FloatImage() = default;
    FloatImage(int w, int h) : width(w), height(h), data(static_cast<std::size_t>(w) * h * 3, 0.0f) {}

    float* row(int y) { return data.data() + static_cast<std::size_t>(y) * width * 3; }
    const float* row(int y) const { return data.data() + static_cast<std::size_t>(y) * width * 3; }
};

// int(v * 255 + 0.5) in single precision (half up, 1.0 gives 255), clamped to 0..255; NaN
// becomes 0.
inline std::uint8_t unitToByte(float v) {
    const float u = v * 255.0f + 0.5f;
    // NaN and negatives land on 0: every comparison with NaN is false.
    return u >= 1.0f ? (u >= 255.0f ? 255 : static_cast<std::uint8_t>(static_cast<int>(u))) : 0;
}

// Every sample through unitToByte.
Image toRgb8(const FloatImage& image);

}  // namespace sharpener
