/*
 * Translates one strength percentage into a blend and an optional unsharp mask, and applies both
 * to a pair of images. Up to 70 percent only the blend weight grows; beyond that the AI result is
 * used in full and the mask gains strength.
 */
#include "engine/Strength.h"

#include <algorithm>
#include <stdexcept>

#include "engine/Blend.h"
#include "engine/UnsharpMask.h"

namespace sharpener {

StrengthParameters strengthParameters(double strength) {
    StrengthParameters p;
    // A strength of 35 gives amount 0.5 and extra 0; 85 gives amount 1 and extra of about 0.3.
    p.level = std::max(0.0, std::min(1.0, strength / 100.0));
    p.amount = std::min(1.0, p.level / 0.7);
    p.extra = std::max(0.0, p.level - 0.7) / 0.3 * 0.6;
    p.percent = unsharpPercent(p.extra);
    return p;
}

int unsharpPercent(double extra) { return static_cast<int>(20 + extra * 160); }

double unsharpRadius(int width, int height) {
    // A longer side of 3600 pixels gives radius 2; the limits take over below 1440 and above 5400.
    return std::max(0.8, std::min(3.0, std::max(width, height) / 1800.0));
}

ImagePtr mixStrength(const ImagePtr& base, const ImagePtr& sharpened, double amount, double extra) {
    // The 0.999 here must match the branch below, or a null base could reach the blend.
    if (!sharpened || (!base && amount < 0.999)) throw std::invalid_argument("Nothing to blend.");
    ImagePtr mixed;
    if (amount >= 0.999)
        mixed = sharpened;
    else if (amount <= 0.001)
        mixed = base;
    else
        mixed = std::make_shared<const Image>(blendImages(*base, *sharpened, amount));
    if (extra > 0.001)
        mixed = std::make_shared<const Image>(unsharpMask(*mixed, unsharpRadius(mixed->width, mixed->height),
                                                          unsharpPercent(extra), UNSHARP_THRESHOLD));
    return mixed;
}

}  // namespace sharpener
