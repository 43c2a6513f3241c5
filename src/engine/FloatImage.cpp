/*
 * Turns a float raster into an 8-bit one of the same size and sample order.
 */
#include "engine/FloatImage.h"

namespace sharpener {

Image toRgb8(const FloatImage& image) {
    Image out(image.width, image.height);
    const std::size_t n = out.rgb.size();
    for (std::size_t i = 0; i < n; ++i) out.rgb[i] = unitToByte(image.data[i]);
    return out;
}

}  // namespace sharpener
