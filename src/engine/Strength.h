#pragma once
#include "engine/Image.h"

namespace sharpener {

inline constexpr int UNSHARP_THRESHOLD = 2;

// What a strength slider value in percent asks for (double precision throughout).
struct StrengthParameters {
    double level = 0;   // max(0, min(1, s / 100))
    double amount = 0;  // min(1, level / 0.7): weight of the AI result in the blend
    double extra = 0;   // max(0, level - 0.7) / 0.3 * 0.6: unsharp-mask strength, 0 .. 0.6
    int percent = 20;   // int(20 + extra * 160): unsharp-mask amount in percent
};

StrengthParameters strengthParameters(double strength);

// int(20 + extra * 160), fraction dropped.
int unsharpPercent(double extra);

// max(0.8, min(3.0, max(width, height) / 1800)).
double unsharpRadius(int width, int height);

// The blend worker's image: base and AI result mixed with weight `amount` (the AI result itself
// at >= 0.999, the base itself at <= 0.001), then, when extra > 0.001, an unsharp mask with the
// radius of the mixed image's size, unsharpPercent(extra) and UNSHARP_THRESHOLD. Returns one
// of the inputs unchanged when nothing needs computing. `base` is not read at amount >= 0.999 and
// may then be null, so a caller can free the photo first. Throws on a size mismatch, a null
// image that is needed, or memory exhaustion.
ImagePtr mixStrength(const ImagePtr& base, const ImagePtr& sharpened, double amount, double extra);

}  // namespace sharpener
