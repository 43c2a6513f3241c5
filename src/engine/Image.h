#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace sharpener {

// 8-bit RGB raster, row-major, three bytes per pixel. Never modified once shared.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgb(static_cast<std::size_t>(w) * h * 3, 0) {}

    std::uint8_t* row(int y) { return rgb.data() + static_cast<std::size_t>(y) * width * 3; }
    const std::uint8_t* row(int y) const { return rgb.data() + static_cast<std::size_t>(y) * width * 3; }
    bool empty() const { return width <= 0 || height <= 0; }
};

using ImagePtr = std::shared_ptr<const Image>;

}  // namespace sharpener
