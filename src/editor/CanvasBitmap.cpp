/*
 * Copies a rectangle of three-byte RGB pixels into a 32-bit QImage, row by row.
 */
#include "editor/CanvasBitmap.h"

#include <cstdint>
#include <new>
#include <stdexcept>

namespace sharpener {

QImage canvasBitmap(const Image& image, int left, int top, int width, int height) {
    // Empty regions are refused as well, so the whole-image overload throws for an image without
    // pixels.
    if (width <= 0 || height <= 0 || left < 0 || top < 0 || left + width > image.width ||
        top + height > image.height) {
        throw std::invalid_argument("the region lies outside the image");
    }
    QImage bitmap(width, height, QImage::Format_RGB32);
    // QImage reports a failed allocation as a null image.
    if (bitmap.isNull()) throw std::bad_alloc();
    for (int y = 0; y < height; ++y) {
        // Three bytes per pixel: left = 10 skips 30 bytes.
        const std::uint8_t* src = image.row(top + y) + 3 * static_cast<std::size_t>(left);
        auto* dst = reinterpret_cast<QRgb*>(bitmap.scanLine(y));
        for (int x = 0; x < width; ++x, src += 3) dst[x] = qRgb(src[0], src[1], src[2]);
    }
    return bitmap;
}

QImage canvasBitmap(const Image& image) { return canvasBitmap(image, 0, 0, image.width, image.height); }

}  // namespace sharpener
