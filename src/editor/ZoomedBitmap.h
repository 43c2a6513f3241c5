#pragma once
#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/ZoomView.h"

namespace sharpener {

// Halved copies of one image (1/2, 1/4, ...), made when a zoomed-out view first needs them, so
// that every later redraw scales at most a canvas's worth of pixels.
class HalvingCache {
public:
    // The image reduced by 2^level per axis (level 0 is the image itself).
    ImagePtr level(const ImagePtr& image, int level);
    void clear() { levels_.clear(); }

private:
    struct Entry {
        std::weak_ptr<const Image> image;
        std::vector<ImagePtr> levels;  // levels[k] is level k + 1
    };
    std::vector<Entry> levels_;
};

// The picture of a zoomed view (region as zoomRegion() gives it, scale the zoom factor) in the
// screen's colours: nearest neighbour above 100 % so that single pixels stay visible, smooth
// below it from the nearest halved copy.
QImage zoomedBitmap(const ImagePtr& image, const std::string& iccProfile, const ZoomRegion& region,
                    double scale, HalvingCache& halvings);

// The same view of a photo's alpha plane (one byte per pixel of a width x height photo), as an
// 8-bit grey picture of the same size as zoomedBitmap's.
QImage zoomedAlpha(const std::vector<std::uint8_t>& alpha, int width, int height, const ZoomRegion& region,
                   double scale);

// The whole alpha plane scaled to the fit view's size.
QImage fittedAlpha(const std::vector<std::uint8_t>& alpha, int width, int height, int shownWidth,
                   int shownHeight);

}  // namespace sharpener
