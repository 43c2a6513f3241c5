#include "editor/ZoomedBitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/DisplayBitmap.h"
#include "engine/BlockReduce.h"

namespace sharpener {

namespace {

struct Window {
    int x0, y0, x1, y1;
};

// The whole pixels of a level that cover the region (region in full-size pixels).
Window coveringWindow(const ZoomRegion& region, double levelScale, int width, int height) {
    const auto lo = [&](double v, int size) {
        return std::clamp(static_cast<int>(std::floor(v * levelScale)), 0, size - 1);
    };
    const auto hi = [&](double v, int size) {
        return std::clamp(static_cast<int>(std::ceil(v * levelScale)), 1, size);
    };
    Window w{lo(region.left, width), lo(region.top, height), hi(region.left + region.width, width),
             hi(region.top + region.height, height)};
    w.x1 = std::max(w.x1, w.x0 + 1);
    w.y1 = std::max(w.y1, w.y0 + 1);
    return w;
}

// The window's pixels, scaled from level pixels to device pixels and cut to the shown size.
QImage finish(const QImage& window, const Window& w, const ZoomRegion& region, double levelScale,
              double scale) {
    const double factor = scale / levelScale;
    const int scaledWidth = std::max(1, static_cast<int>(std::nearbyint((w.x1 - w.x0) * factor)));
    const int scaledHeight = std::max(1, static_cast<int>(std::nearbyint((w.y1 - w.y0) * factor)));
    const QImage scaled = window.scaled(scaledWidth, scaledHeight, Qt::IgnoreAspectRatio,
                                        factor >= 1.0 ? Qt::FastTransformation : Qt::SmoothTransformation);
    const int offsetX = static_cast<int>(std::nearbyint((region.left * levelScale - w.x0) * factor));
    const int offsetY = static_cast<int>(std::nearbyint((region.top * levelScale - w.y0) * factor));
    return scaled.copy(offsetX, offsetY, region.shownWidth, region.shownHeight);
}

int levelFor(double scale) {
    // The most reduced copy that still has at least the view's resolution.
    int level = 0;
    while (scale <= std::ldexp(1.0, -(level + 1)) + 1e-9) ++level;
    return level;
}

QImage greyWindow(const std::vector<std::uint8_t>& alpha, int width, int x0, int y0, int x1, int y1) {
    QImage grey(x1 - x0, y1 - y0, QImage::Format_Grayscale8);
    for (int y = y0; y < y1; ++y) {
        std::memcpy(grey.scanLine(y - y0), alpha.data() + static_cast<std::size_t>(y) * width + x0,
                    static_cast<std::size_t>(x1 - x0));
    }
    return grey;
}

}  // namespace

ImagePtr HalvingCache::level(const ImagePtr& image, int level) {
    if (level <= 0 || !image) return image;
    std::erase_if(levels_, [](const Entry& entry) { return entry.image.expired(); });
    auto entry =
        std::find_if(levels_.begin(), levels_.end(), [&](const Entry& e) { return e.image.lock() == image; });
    if (entry == levels_.end()) {
        // Original and result: two images are enough.
        if (levels_.size() >= 2) levels_.erase(levels_.begin());
        levels_.push_back({image, {}});
        entry = std::prev(levels_.end());
    }
    while (static_cast<int>(entry->levels.size()) < level) {
        const ImagePtr& above = entry->levels.empty() ? image : entry->levels.back();
        if (above->width < 2 || above->height < 2) break;
        entry->levels.push_back(std::make_shared<const Image>(reduceBlocks(*above, 2, 2)));
    }
    return entry->levels.empty() ? image
                                 : entry->levels[std::min<std::size_t>(level, entry->levels.size()) - 1];
}

QImage zoomedBitmap(const ImagePtr& image, const std::string& iccProfile, const ZoomRegion& region,
                    double scale, HalvingCache& halvings) {
    const ImagePtr source = halvings.level(image, levelFor(scale));
    const double levelScale = static_cast<double>(source->width) / image->width;
    const Window w = coveringWindow(region, levelScale, source->width, source->height);
    return finish(displayBitmap(*source, iccProfile, w.x0, w.y0, w.x1 - w.x0, w.y1 - w.y0), w, region,
                  levelScale, scale);
}

QImage zoomedAlpha(const std::vector<std::uint8_t>& alpha, int width, int height, const ZoomRegion& region,
                   double scale) {
    const Window w = coveringWindow(region, 1.0, width, height);
    return finish(greyWindow(alpha, width, w.x0, w.y0, w.x1, w.y1), w, region, 1.0, scale);
}

QImage fittedAlpha(const std::vector<std::uint8_t>& alpha, int width, int height, int shownWidth,
                   int shownHeight) {
    return greyWindow(alpha, width, 0, 0, width, height)
        .scaled(shownWidth, shownHeight, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace sharpener
