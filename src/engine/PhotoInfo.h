#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace sharpener {

// Resolution as the source stated it, in pixels per millimetre, with the unit it used.
struct Resolution {
    double x = 0.0;
    double y = 0.0;
    std::string unit;  // "in", "cm" or empty when the source named none
};

// What a photo carries beside its upright 8-bit RGB pixels, kept from opening to saving so that
// the result leaves the program as it came in, only sharper.
struct PhotoInfo {
    // The source's RGB ICC profile, byte for byte; empty means sRGB.
    std::string iccProfile;
    // EXIF as the image library holds it; its thumbnail removed, as it would show the picture
    // before sharpening. The writer sets orientation 1 and the pixel dimensions.
    std::string exif;
    std::string xmp;
    std::optional<Resolution> resolution;
    // One byte per pixel, row-major, of the upright photo; empty when the source is opaque.
    std::vector<std::uint8_t> alpha;
};

// An opened photo: the pixels the pass works on and what the saved file keeps.
struct Photo {
    Image pixels;
    PhotoInfo info;
};

}  // namespace sharpener
