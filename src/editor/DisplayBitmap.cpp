/*
 * Chooses between colour-converted and plain pixels for a region of an image; the whole-image
 * overload passes the full bounds through the same path.
 */
#include "editor/DisplayBitmap.h"

#include <optional>

#include "base/BestEffort.h"
#include "editor/CanvasBitmap.h"
#include "engine/DisplayColours.h"

namespace sharpener {

QImage displayBitmap(const Image& image, const std::string& iccProfile, int left, int top, int width,
                     int height) {
    if (!iccProfile.empty()) {
        // Assigned as the last step of the conversion, so it is still empty if that throws, and
        // the plain bitmap below is used.
        std::optional<QImage> converted;
        bestEffort(
            [&] { converted = canvasBitmap(srgbForDisplay(image, iccProfile, left, top, width, height)); });
        if (converted) return *converted;
    }
    return canvasBitmap(image, left, top, width, height);
}

QImage displayBitmap(const Image& image, const std::string& iccProfile) {
    return displayBitmap(image, iccProfile, 0, 0, image.width, image.height);
}

}  // namespace sharpener
