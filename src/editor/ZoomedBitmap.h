#pragma once
#include <QImage>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Image.h"
#include "engine/ZoomView.h"

namespace sharpener {

// The halved copy a view at `scale` reads from: the most reduced one that still has at least the
// view's resolution (0 is the image itself).
int halvingLevelFor(double scale);

// How many halved copies the zoom levels read from.
int halvingLevelsUsed();

// Levels 1 ... count of image (each half the one before per axis), as bitmaps in the screen's
// colours (iccProfile is the image's colour space); any thread.
std::vector<QImage> halvedCopies(const Image& image, int count, const std::string& iccProfile);

// Halved copies of one image (1/2, 1/4, ...) in the screen's colours, so that a redraw of a
// zoomed-out view only interpolates the shown pixels from the copy just above its level. A large
// photo's copies are made on a worker and handed over; a small one's when a view first needs
// them. Cleared when a photo opens, so that one photo's colours never serve another.
class HalvingCache {
public:
    // The image reduced by 2^level per axis (level >= 1), made now if missing; null when the
    // image is too small to halve.
    QImage level(const ImagePtr& image, int level, const std::string& iccProfile);
    // The most reduced copy held that is not reduced beyond `level`, and its level; null and 0
    // when none is held.
    std::pair<QImage, int> nearest(const ImagePtr& image, int level);
    // Whether every copy the zoom levels read from is held for image.
    bool holdsAll(const ImagePtr& image);
    // Copies made elsewhere: levels[k] is level k + 1.
    void keep(const ImagePtr& image, std::vector<QImage> levels);
    void clear() { levels_.clear(); }

private:
    struct Entry {
        std::weak_ptr<const Image> image;
        std::vector<QImage> levels;  // levels[k] is level k + 1
        // The chain ended early: the last copy was too small to halve.
        bool complete = false;
    };
    Entry* find(const ImagePtr& image);
    std::vector<Entry> levels_;
};

// The picture of a zoomed view (region as zoomRegion() gives it, scale the zoom factor) in the
// screen's colours: nearest neighbour from 100 % up so that single pixels stay visible, below it
// interpolated from the halved copy just above the view's level, or from the nearest one held
// while that is not made yet (makeMissing false) or made now (makeMissing true).
QImage zoomedBitmap(const ImagePtr& image, const std::string& iccProfile, const ZoomRegion& region,
                    double scale, HalvingCache& halvings, bool makeMissing);

// The same view of a photo's alpha plane (one byte per pixel of a width x height photo), as an
// 8-bit grey picture of the same size as zoomedBitmap's.
QImage zoomedAlpha(const std::vector<std::uint8_t>& alpha, int width, int height, const ZoomRegion& region,
                   double scale);

// The whole alpha plane scaled to the fit view's size.
QImage fittedAlpha(const std::vector<std::uint8_t>& alpha, int width, int height, int shownWidth,
                   int shownHeight);

}  // namespace sharpener
