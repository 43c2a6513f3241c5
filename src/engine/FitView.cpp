/*
 * Works out where a picture sits on a canvas and scales it to that size. fitPlacement gives the
 * size and corner; fitResize makes the good version, averaging blocks before the filter when the
 * reduction is strong, and nearestReduce a quick one.
 */
#include "engine/FitView.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/BlockReduce.h"
#include "engine/Resample.h"

namespace sharpener {
namespace {

constexpr double kReducingGap = 3.0;

// 6000 to 1000 pixels gives 2, which leaves the filter 3000 to 1000; 5000 to 1000 gives 1, so no
// blocks are averaged.
int reductionFactor(int sourceSize, int shownSize) {
    return std::max(1, static_cast<int>(static_cast<double>(sourceSize) / shownSize / kReducingGap));
}

}  // namespace

int centredOffset(int available, int shown) {
    const int difference = available - shown;
    // Integer division rounds towards zero, so negatives need their own form: -3 gives -2, where
    // -3 / 2 would give -1.
    return difference >= 0 ? difference / 2 : -((1 - difference) / 2);
}

CanvasPlacement fitPlacement(int sw, int sh, int cw, int ch) {
    if (sw <= 0 || sh <= 0) throw std::invalid_argument("the image has no pixels");
    // The tighter side decides: 4000 x 3000 on 800 x 800 scales by 0.2 to 800 x 600, with left 0
    // and top 100.
    const double scale = std::min(static_cast<double>(cw) / sw, static_cast<double>(ch) / sh);
    CanvasPlacement placement;
    placement.width = std::max(1, static_cast<int>(std::nearbyint(sw * scale)));
    // A very flat picture would round to no rows: 10000 x 10 on 500 x 500 has a height of 0.5.
    placement.height = std::max(1, static_cast<int>(std::nearbyint(sh * scale)));
    placement.left = centredOffset(cw, placement.width);
    placement.top = centredOffset(ch, placement.height);
    return placement;
}

Image fitResize(const Image& source, int dw, int dh) {
    if (dw == source.width && dh == source.height) return source;
    const int fx = reductionFactor(source.width, dw);
    const int fy = reductionFactor(source.height, dh);
    if (fx == 1 && fy == 1) {
        return resampleBox(source,
                           {0, 0, static_cast<double>(source.width), static_cast<double>(source.height)}, dw,
                           dh, ResampleFilter::Lanczos);
    }
    const Image reduced = reduceBlocks(source, fx, fy);
    // The box keeps the fraction: 1001 pixels in blocks of 2 are 500.5 wide, so a partial last
    // block is not stretched to a full one.
    const ResampleBox box{0, 0, static_cast<double>(source.width) / fx,
                          static_cast<double>(source.height) / fy};
    return resampleBox(reduced, box, dw, dh, ResampleFilter::Lanczos);
}

Image nearestReduce(const Image& source, int dw, int dh) {
    Image out(dw, dh);
    for (int y = 0; y < dh; ++y) {
        // Samples at pixel centres: from 1000 rows to 250, row 0 takes source row 2 and row 249
        // takes 998.
        const std::uint8_t* row =
            source.row(std::min(source.height - 1, static_cast<int>((y + 0.5) * source.height / dh)));
        std::uint8_t* dst = out.row(y);
        for (int x = 0; x < dw; ++x) {
            const std::uint8_t* p =
                row + 3 * static_cast<std::size_t>(
                              std::min(source.width - 1, static_cast<int>((x + 0.5) * source.width / dw)));
            dst[3 * x] = p[0];
            dst[3 * x + 1] = p[1];
            dst[3 * x + 2] = p[2];
        }
    }
    return out;
}

}  // namespace sharpener
