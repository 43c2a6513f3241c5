/*
 * Mixes two images of equal size row by row over parallel row ranges, after checking the inputs
 * and returning a plain copy for the two end weights.
 */
#include "engine/Blend.h"

#include <stdexcept>

#include "engine/ParallelRows.h"
#include "engine/VectorClones.h"

namespace sharpener {
namespace {

// Single precision and truncation, exactly as Pillow; written so the compiler vectorises it.
SHARPENER_VECTOR_CLONES
void blendRow(const std::uint8_t* b, const std::uint8_t* o, std::uint8_t* d, std::size_t n, float a) {
    for (std::size_t i = 0; i < n; ++i) {
        const float fb = static_cast<float>(b[i]);
        const float v = fb + a * (static_cast<float>(o[i]) - fb);
        // Samples 10 and 13 at weight 0.5 give 11.5, stored as 11. A weight within 0..1 keeps the
        // value between both samples, so it fits a byte.
        d[i] = static_cast<std::uint8_t>(static_cast<int>(v));
    }
}

}  // namespace

Image blendImages(const Image& base, const Image& overlay, double alpha) {
    if (base.width != overlay.width || base.height != overlay.height || base.rgb.size() != overlay.rgb.size())
        throw std::invalid_argument("Cannot blend images of different sizes.");
    // Written as a negated range test so that NaN is rejected too.
    if (!(alpha >= 0.0 && alpha <= 1.0)) throw std::invalid_argument("Blend weight outside 0..1.");
    const float a = static_cast<float>(alpha);
    // Tested after narrowing, so a weight that rounds to 0 or 1 in single precision also takes the
    // shortcut.
    if (a == 0.0f) return base;
    if (a == 1.0f) return overlay;

    Image out(base.width, base.height);
    const std::size_t rowSamples = static_cast<std::size_t>(base.width) * 3;
    parallelRows(base.height, 64, [&](int begin, int end) {
        // Each pass writes only row y of out, so ranges need no locking.
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* b = base.row(y);
            const std::uint8_t* o = overlay.row(y);
            std::uint8_t* d = out.row(y);
            blendRow(b, o, d, rowSamples, a);
        }
    });
    return out;
}

}  // namespace sharpener
