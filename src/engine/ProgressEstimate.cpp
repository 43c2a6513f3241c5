/*
 * Computes the clamped step of an estimated progress bar and the rounded number for its label.
 */
#include "engine/ProgressEstimate.h"

#include <algorithm>
#include <cmath>

namespace sharpener {

double estimatedProgressStep(double gap) {
    // Written as a negated comparison so that a NaN gap also gives 0.
    if (!(gap > 0.01)) return 0.0;
    return std::min(0.42, std::max(0.08, gap * 0.035));
}

long long progressPercentShown(double value) { return static_cast<long long>(std::nearbyint(value)); }

}  // namespace sharpener
