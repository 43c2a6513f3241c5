#pragma once
#include <QImage>
#include <deque>
#include <memory>
#include <optional>
#include <string>

#include "engine/Image.h"

namespace sharpener {

// image filtered to width x height in the screen's colours (iccProfile is the image's colour
// space): the fit view's picture. Safe on any thread.
QImage fittedBitmap(const Image& image, int width, int height, const std::string& iccProfile);

// The last fitted bitmaps, so that repeated renders of the same image at the same size (view
// toggles, language switches, a resize that ends where it began) skip the Lanczos pass.
// The colour conversion runs on the small fitted picture. Cleared when a photo opens, so the
// profile of one photo never serves another. Holds the images weakly: a replaced photo or result is not kept
// alive by the cache.
class FitBitmapCache {
public:
    // The fitted bitmap of image at width x height, in the screen's colours (iccProfile is the
    // image's colour space), computed when not held.
    QImage fitted(const ImagePtr& image, int width, int height, const std::string& iccProfile);
    // The held bitmap, without computing one.
    std::optional<QImage> held(const ImagePtr& image, int width, int height);
    // A bitmap computed elsewhere (on a worker) for image at width x height.
    void keep(const ImagePtr& image, int width, int height, const QImage& bitmap);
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
