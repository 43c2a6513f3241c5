#pragma once
#include <cstddef>
#include <cstdint>

namespace sharpener {

// A raster of 8-bit samples, `channels` per pixel, rows `stride` bytes apart.
struct RasterView {
    const std::uint8_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int channels = 3;
    std::size_t stride = 0;
};

// outWidth x outHeight pixels read from source by bilinear interpolation: output pixel (i, j)
// is the source's value at (left + (i + 0.5) * step, top + (j + 0.5) * step), in source pixel
// coordinates whose pixel centres lie at half-integers; positions outside are clamped to the edge.
// The work follows the output's size, whatever the source's, at the price of skipping source
// pixels when step is above 2. out has the source's channels and outStride bytes per row.
void sampleBilinear(const RasterView& source, double left, double top, double step, std::uint8_t* out,
                    int outWidth, int outHeight, std::size_t outStride);

}  // namespace sharpener
