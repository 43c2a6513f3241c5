/*
 * Converts a region of an RGB image to sRGB through its ICC profile, and tells whether a profile
 * needs that conversion at all. The test sends a small grid of colours through the same conversion
 * and compares the result with the input, so an unusable profile makes it throw as well.
 */
#include "engine/DisplayColours.h"

#include <cstdlib>
#include <vips/vips8>

#include "engine/EngineError.h"

namespace sharpener {

using vips::VError;
using vips::VImage;

Image srgbForDisplay(const Image& image, const std::string& iccProfile, int left, int top, int width,
                     int height) {
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > image.width ||
        top + height > image.height) {
        throw EngineError("The region lies outside the image.");
    }
    try {
        // The library reads the pixels where they lie, without a copy, so image must stay alive
        // until the write below has computed the result.
        VImage region = VImage::new_from_memory(const_cast<std::uint8_t*>(image.rgb.data()), image.rgb.size(),
                                                image.width, image.height, 3, VIPS_FORMAT_UCHAR)
                            .extract_area(left, top, width, height)
                            .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
        // The transform takes its input profile from this metadata field, as "embedded" asks.
        vips_image_set_blob_copy(region.get_image(), VIPS_META_ICC_NAME, iccProfile.data(),
                                 iccProfile.size());
        const VImage srgb = region.icc_transform(
            "srgb",
            VImage::option()->set("embedded", true)->set("intent", VIPS_INTENT_RELATIVE)->set("depth", 8));
        Image result(width, height);
        // The target wraps the result's own buffer, so the write fills it directly.
        VImage target = VImage::new_from_memory(result.rgb.data(), result.rgb.size(), width, height, 3,
                                                VIPS_FORMAT_UCHAR);
        srgb.cast(VIPS_FORMAT_UCHAR).write(target);
        return result;
    } catch (const VError& e) {
        std::string reason = e.what();
        // The library's error buffer accumulates; left as it is, this text would turn up again in
        // the next failure's message.
        vips_error_clear();
        throw EngineError("The colour profile cannot be shown: " + reason);
    }
}

bool showsAsSrgb(const std::string& iccProfile) {
    if (iccProfile.empty()) return true;
    constexpr int kLevels = 16;  // 0, 17, ..., 255 per channel
    Image grid(kLevels * kLevels, kLevels);
    for (int i = 0; i < kLevels * kLevels * kLevels; ++i) {
        // Red changes fastest, then green, then blue: i = 291 is 3 + 2 * 16 + 1 * 256, which gives
        // 51, 34, 17.
        std::uint8_t* p = grid.rgb.data() + 3 * static_cast<std::size_t>(i);
        p[0] = static_cast<std::uint8_t>(17 * (i % kLevels));
        p[1] = static_cast<std::uint8_t>(17 * (i / kLevels % kLevels));
        p[2] = static_cast<std::uint8_t>(17 * (i / (kLevels * kLevels)));
    }
    const Image shown = srgbForDisplay(grid, iccProfile, 0, 0, grid.width, grid.height);
    for (std::size_t i = 0; i < grid.rgb.size(); ++i) {
        if (std::abs(int(shown.rgb[i]) - int(grid.rgb[i])) > 1) return false;
    }
    return true;
}

}  // namespace sharpener
