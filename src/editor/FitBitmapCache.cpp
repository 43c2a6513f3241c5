/*
 * Scales an image to a given size and remembers recent results. fitted asks held first, and on a
 * miss computes the bitmap and hands it to keep. The profile is not part of the lookup, so entries
 * must be cleared when it changes.
 */
#include "editor/FitBitmapCache.h"

#include "editor/DisplayBitmap.h"
#include "engine/FitView.h"

namespace sharpener {

QImage fittedBitmap(const Image& image, int width, int height, const std::string& iccProfile) {
    // At 1:1 the filter would only copy the pixels.
    return width == image.width && height == image.height
               ? displayBitmap(image, iccProfile)
               : displayBitmap(fitResize(image, width, height), iccProfile);
}

// image must not be null, since a miss dereferences it.
QImage FitBitmapCache::fitted(const ImagePtr& image, int width, int height, const std::string& iccProfile) {
    if (std::optional<QImage> bitmap = held(image, width, height)) return *bitmap;
    QImage bitmap = fittedBitmap(*image, width, height, iccProfile);
    keep(image, width, height, bitmap);
    return bitmap;
}

std::optional<QImage> FitBitmapCache::held(const ImagePtr& image, int width, int height) {
    // Dropping dead entries first also ensures that a null image cannot match an expired pointer.
    std::erase_if(entries_, [](const Entry& entry) { return entry.image.expired(); });
    for (const Entry& entry : entries_) {
        // A live weak pointer to the same object is the same, unchanged image.
        if (entry.image.lock() == image && entry.width == width && entry.height == height)
            return entry.bitmap;
    }
    return std::nullopt;
}

// The oldest insertion leaves first, whatever was used last: keeping A, B, then C drops A.
void FitBitmapCache::keep(const ImagePtr& image, int width, int height, const QImage& bitmap) {
    entries_.push_back({image, width, height, bitmap});
    while (entries_.size() > kCapacity) entries_.pop_front();
}

}  // namespace sharpener
