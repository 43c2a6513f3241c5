/*
 * Renders the visible part of a photo or its alpha plane at a zoom factor. From 100 % up, the
 * covering whole pixels are cut out, enlarged and trimmed to the region. Below that, a photo is
 * drawn from a cached halved copy, or sampled directly while the wanted copy is not held; alpha is
 * sampled directly. The cache finds images by identity through weak pointers, and its lookups,
 * insertions and evictions share one small list.
 */
#include "editor/ZoomedBitmap.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/DisplayBitmap.h"
#include "engine/BlockReduce.h"
#include "engine/ZoomSample.h"

namespace sharpener {

namespace {

struct Window {
    int x0, y0, x1, y1;
};

// The whole pixels that cover the region (region in full-size pixels).
Window coveringWindow(const ZoomRegion& region, int width, int height) {
    // The start is rounded down and kept a valid pixel index; the end below is rounded up and
    // exclusive.
    const auto lo = [&](double v, int size) {
        return std::clamp(static_cast<int>(std::floor(v)), 0, size - 1);
    };
    const auto hi = [&](double v, int size) { return std::clamp(static_cast<int>(std::ceil(v)), 1, size); };
    Window w{lo(region.left, width), lo(region.top, height), hi(region.left + region.width, width),
             hi(region.top + region.height, height)};
    // A region of no width, or one starting at the far edge, still yields one pixel, so the
    // cut-out is never empty.
    w.x1 = std::max(w.x1, w.x0 + 1);
    w.y1 = std::max(w.y1, w.y0 + 1);
    return w;
}

// From 100 % up: the window's pixels enlarged by whole pixels and cut to the shown size.
QImage enlarged(const QImage& window, const Window& w, const ZoomRegion& region, double scale) {
    // Example at scale 2: a region from 10.5, 100 wide, is covered by pixels 10 to 111, which
    // scale to 202. The cut then starts at offset 1 and takes the shown width.
    const int scaledWidth = std::max(1, static_cast<int>(std::nearbyint((w.x1 - w.x0) * scale)));
    const int scaledHeight = std::max(1, static_cast<int>(std::nearbyint((w.y1 - w.y0) * scale)));
    const QImage scaled =
        window.scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    const int offsetX = static_cast<int>(std::nearbyint((region.left - w.x0) * scale));
    const int offsetY = static_cast<int>(std::nearbyint((region.top - w.y0) * scale));
    return scaled.copy(offsetX, offsetY, region.shownWidth, region.shownHeight);
}

QImage greyWindow(const std::vector<std::uint8_t>& alpha, int width, int x0, int y0, int x1, int y1) {
    QImage grey(x1 - x0, y1 - y0, QImage::Format_Grayscale8);
    // Copied row by row because QImage pads its scan lines to four bytes, while the alpha plane is
    // packed.
    for (int y = y0; y < y1; ++y) {
        std::memcpy(grey.scanLine(y - y0), alpha.data() + static_cast<std::size_t>(y) * width + x0,
                    static_cast<std::size_t>(x1 - x0));
    }
    return grey;
}

}  // namespace

int halvingLevelFor(double scale) {
    // Scale 0.3 passes the test for 1/2 but not for 1/4 and gives level 1; 0.25 gives level 2. The
    // small tolerance lets a scale a rounding error above a power of two still count as it. The
    // scale must exceed that tolerance, or the loop has no end.
    int level = 0;
    while (scale <= std::ldexp(1.0, -(level + 1)) + 1e-9) ++level;
    return level;
}

// The first step has to be the smallest for this count to cover all the zoom steps.
int halvingLevelsUsed() { return halvingLevelFor(ZOOM_STEPS.front()); }

std::vector<QImage> halvedCopies(const Image& image, int count, const std::string& iccProfile) {
    std::vector<QImage> levels;
    Image above;
    const Image* from = &image;
    // Odd sides round up, so 5 x 3 gives 3 x 2 and then 2 x 1, where the chain stops short of
    // count.
    while (static_cast<int>(levels.size()) < count && from->width >= 2 && from->height >= 2) {
        // From the second round on, from points at above itself; the reduction returns a new image
        // before the assignment replaces its source.
        above = reduceBlocks(*from, 2, 2);
        from = &above;
        levels.push_back(displayBitmap(above, iccProfile));
    }
    return levels;
}

HalvingCache::Entry* HalvingCache::find(const ImagePtr& image) {
    // Dropping entries of freed images first lets the list shrink without an explicit clear. The
    // returned pointer is only good until levels_ next changes.
    std::erase_if(levels_, [](const Entry& entry) { return entry.image.expired(); });
    const auto found =
        std::find_if(levels_.begin(), levels_.end(), [&](const Entry& e) { return e.image.lock() == image; });
    return found == levels_.end() ? nullptr : &*found;
}

QImage HalvingCache::level(const ImagePtr& image, int level, const std::string& iccProfile) {
    // Makes the whole chain, not just the level asked for, so that other zoom steps find theirs
    // ready.
    if (!holdsAll(image)) keep(image, halvedCopies(*image, halvingLevelsUsed(), iccProfile));
    return nearest(image, level).first;
}

std::pair<QImage, int> HalvingCache::nearest(const ImagePtr& image, int level) {
    const Entry* held = image ? find(image) : nullptr;
    if (level <= 0 || !held || held->levels.empty()) return {QImage(), 0};
    // With three copies held, a request for level 5 gets level 3, stored at index 2.
    const int found = std::min(level, static_cast<int>(held->levels.size()));
    return {held->levels[static_cast<std::size_t>(found - 1)], found};
}

bool HalvingCache::holdsAll(const ImagePtr& image) {
    const Entry* held = find(image);
    // The flag matters for small images: their chain never reaches the full count and would
    // otherwise be remade at every request.
    return held && (held->complete || static_cast<int>(held->levels.size()) >= halvingLevelsUsed());
}

void HalvingCache::keep(const ImagePtr& image, std::vector<QImage> levels) {
    if (Entry* held = find(image)) {
        held->complete = true;
        // A shorter chain never replaces a longer one already held.
        if (levels.size() > held->levels.size()) held->levels = std::move(levels);
        return;
    }
    // Original and result: two images are enough.
    if (levels_.size() >= 2) levels_.erase(levels_.begin());
    levels_.push_back({image, std::move(levels), true});
}

QImage zoomedBitmap(const ImagePtr& image, const std::string& iccProfile, const ZoomRegion& region,
                    double scale, HalvingCache& halvings, bool makeMissing) {
    const Window w = coveringWindow(region, image->width, image->height);
    if (scale >= 1.0) {
        return enlarged(displayBitmap(*image, iccProfile, w.x0, w.y0, w.x1 - w.x0, w.y1 - w.y0), w, region,
                        scale);
    }
    // Level 0 means the photo itself, so between 50 % and 100 % no copy is made or looked up.
    const int wanted = halvingLevelFor(scale);
    if (makeMissing && wanted > 0) halvings.level(image, wanted, iccProfile);
    const auto [copy, level] = halvings.nearest(image, wanted);
    if (level < wanted) {
        // The copy this view reads from is still being made: the shown pixels straight from the
        // photo, rougher for a moment but as quick.
        Image shown(region.shownWidth, region.shownHeight);
        // The factor 1 / scale is the number of photo pixels per shown pixel, 4 at 25 %.
        sampleBilinear(
            {image->rgb.data(), image->width, image->height, 3, static_cast<std::size_t>(image->width) * 3},
            region.left, region.top, 1.0 / scale, shown.rgb.data(), shown.width, shown.height,
            static_cast<std::size_t>(shown.width) * 3);
        return displayBitmap(shown, iccProfile);
    }
    // At most twice the shown size per axis: the painter interpolates it down.
    const double levelScale = std::ldexp(1.0, -level);
    QImage source = copy;
    // The region in the copy's own pixels: at level 1, a region 1000 wide starting at 200 becomes
    // 500 wide starting at 100.
    QRectF from(region.left * levelScale, region.top * levelScale, region.width * levelScale,
                region.height * levelScale);
    // Only the covering window is converted to screen colours, so the source rectangle moves to
    // the window's origin.
    if (level == 0) {
        source = displayBitmap(*image, iccProfile, w.x0, w.y0, w.x1 - w.x0, w.y1 - w.y0);
        from.translate(-w.x0, -w.y0);
    }
    QImage shown(region.shownWidth, region.shownHeight, QImage::Format_RGB32);
    QPainter painter(&shown);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, region.shownWidth, region.shownHeight), source, from);
    // Painting has to be finished before the image is handed out.
    painter.end();
    return shown;
}

QImage zoomedAlpha(const std::vector<std::uint8_t>& alpha, int width, int height, const ZoomRegion& region,
                   double scale) {
    if (scale >= 1.0) {
        const Window w = coveringWindow(region, width, height);
        return enlarged(greyWindow(alpha, width, w.x0, w.y0, w.x1, w.y1), w, region, scale);
    }
    QImage grey(region.shownWidth, region.shownHeight, QImage::Format_Grayscale8);
    // The target's stride is bytesPerLine(), since its rows may be padded; the alpha plane's
    // stride is its width.
    sampleBilinear({alpha.data(), width, height, 1, static_cast<std::size_t>(width)}, region.left, region.top,
                   1.0 / scale, grey.bits(), region.shownWidth, region.shownHeight,
                   static_cast<std::size_t>(grey.bytesPerLine()));
    return grey;
}

QImage fittedAlpha(const std::vector<std::uint8_t>& alpha, int width, int height, int shownWidth,
                   int shownHeight) {
    return greyWindow(alpha, width, 0, 0, width, height)
        .scaled(shownWidth, shownHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace sharpener
