/*
 * Asks the user before a very large image is opened. The pixel count drives both the limit check
 * and the megapixel figure in the question, which uses the built-in error texts and the toolkit's
 * yes/no box.
 */
#include "errors/LargeImageConfirmation.h"

#include <QWidget>
#include <cmath>
#include <cstdio>

#include "base/BestEffort.h"
#include "errors/ErrorTexts.h"
#include "i18n/Placeholders.h"
#include "ui/Toolkit.h"

namespace sharpener {
namespace {

double pixelCount(std::int64_t width, std::int64_t height) {
    std::int64_t pixels = 0;
    // The exact product is used while it fits 64 bits. 4,000,000,000 squared does not, so the
    // product is then taken in floating point, which is close enough for a limit check.
    if (!__builtin_mul_overflow(width, height, &pixels)) return static_cast<double>(pixels);
    return static_cast<double>(width) * static_cast<double>(height);
}

}  // namespace

std::string megapixelText(std::int64_t width, std::int64_t height) {
    // The default rounding mode sends halves to the even neighbour.
    const double megapixels = std::nearbyint(pixelCount(width, height) / 1'000'000.0);
    char buffer[64];
    const int length = std::snprintf(buffer, sizeof buffer, "%.0f", megapixels);
    return length > 0 ? std::string(buffer, static_cast<std::size_t>(length)) : std::string("0");
}

bool _krv_confirm_large_image(QWidget* app, std::int64_t width, std::int64_t height) {
    // Without the question the photo opens.
    return withFallback("asking about a large photo", true, [&] {
        // Sizes that are not positive skip the question and go on to open.
        if (width <= 0 || height <= 0) return true;
        // 10000 x 5000 is exactly the limit and opens unasked; 10000 x 5001 asks, and its text
        // shows "50" megapixels.
        if (pixelCount(width, height) <= static_cast<double>(KRV_LARGE_IMAGE_PIXELS)) return true;
        const KrvErrorTexts& texts = _krv_error_texts(app);
        const std::string message = fill_placeholders(texts.large_text, {{"mp", megapixelText(width, height)},
                                                                         {"w", std::to_string(width)},
                                                                         {"h", std::to_string(height)}});
        return toolkit().askYesNo(app, std::string(texts.large_title), message);
    });
}

}  // namespace sharpener
