#pragma once
#include <cstdint>

#include "engine/Image.h"

namespace sharpener::testing {

// A pattern photo whose every pixel differs from its neighbours; the fit references in
// tests/engine/fixtures draw the same pixels.
inline Image patternImage(int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint8_t* p = image.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>((x * 7 + y * 13) % 256);
            p[1] = static_cast<std::uint8_t>((x * x + 3 * y) % 256);
            p[2] = static_cast<std::uint8_t>((x * y + 11) % 256);
        }
    }
    return image;
}

}  // namespace sharpener::testing
