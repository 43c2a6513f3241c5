#pragma once
#include <QImage>
#include <deque>
#include <memory>

#include "engine/Image.h"

namespace sharpener {

// The last fitted bitmaps, so that repeated renders of the same image at the same size (view
// toggles, language switches, a resize that ends where it began) skip the Lanczos pass.
// Holds the images weakly: a replaced photo or result is not kept alive by the cache.
class FitBitmapCache {
public:
    // The fitted bitmap of image at width x height, computed when not held.
    QImage fitted(const ImagePtr& image, int width, int height);
    void clear() { entries_.clear(); }

private:
    struct Entry {
        std::weak_ptr<const Image> image;
        int width = 0;
        int height = 0;
        QImage bitmap;
    };
    // Original and result: toggling between the two preview modes hits.
    static constexpr std::size_t kCapacity = 2;
    std::deque<Entry> entries_;
};

}  // namespace sharpener
