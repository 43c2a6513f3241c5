/*
 * Computes the fixed-point filter weights for one resampling direction and decides beforehand
 * which directions need filtering. resamplePasses validates a box and narrows it to single
 * precision; those edges are then meant for resampleCoefficients, which samples a kernel around
 * each output pixel, normalises the samples and rounds them to integers. addWeightedRow applies
 * one such weight to a whole row, adding to sums that the caller has initialised.
 */
#include "engine/ResampleCoefficients.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "engine/VectorClones.h"

namespace sharpener {
namespace {

double sinc(double x) {
    // At zero the quotient would be 0/0, and the NaN would spread through the sum into each weight
    // of that pixel.
    if (x == 0.0) return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos(double x) { return (-3.0 <= x && x < 3.0) ? sinc(x) * sinc(x / 3) : 0.0; }

// Two cubic pieces that meet at zero for x = 1 and end at zero for x = 2. Between them the kernel
// is negative, for example -0.0625 at 1.5.
double bicubic(double x) {
    constexpr double a = -0.5;
    if (x < 0.0) x = -x;
    if (x < 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1;
    if (x < 2.0) return (((x - 5) * x + 8) * x - 4) * a;
    return 0.0;
}

}  // namespace

SHARPENER_WIDE_VECTOR_CLONES
void addWeightedRow(const std::uint8_t* row, std::int32_t weight, std::int32_t* acc, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) acc[i] += row[i] * weight;
}

ResampleCoefficients resampleCoefficients(int inSize, float in0, float in1, int outSize,
                                          ResampleFilter filter) {
    const double baseSupport = filter == ResampleFilter::Lanczos ? 3.0 : 2.0;
    double (*kernel)(double) = filter == ResampleFilter::Lanczos ? lanczos : bicubic;

    // The subtraction happens in single precision and is widened afterwards; widening first could
    // change the weights.
    const double scale = static_cast<double>(in1 - in0) / outSize;
    // Shrinking stretches the kernel so that skipped source pixels still contribute, while
    // enlarging keeps its natural width. At a scale of 4, Lanczos gets a support of 12 and 25
    // taps.
    const double filterScale = std::max(scale, 1.0);
    const double support = baseSupport * filterScale;
    ResampleCoefficients c;
    c.taps = static_cast<int>(std::ceil(support)) * 2 + 1;
    c.first.resize(static_cast<std::size_t>(outSize));
    c.count.resize(static_cast<std::size_t>(outSize));
    c.weights.assign(static_cast<std::size_t>(outSize) * c.taps, 0);
    std::vector<double> w(static_cast<std::size_t>(c.taps));
    const double inverse = 1.0 / filterScale;
    for (int xx = 0; xx < outSize; ++xx) {
        const double center = in0 + (xx + 0.5) * scale;
        // Adding 0.5 before truncating selects pixels by their centres. With center 1 and support
        // 4 the window is pixels 0 to 4, since pixel 4 has its centre at 4.5, within reach of 5.
        const int xmin = std::max(0, static_cast<int>(center - support + 0.5));
        // Holds a number of pixels counted from xmin, not an end position.
        const int xmax = std::min(inSize, static_cast<int>(center + support + 0.5)) - xmin;
        double sum = 0.0;
        for (int x = 0; x < xmax; ++x) {
            w[static_cast<std::size_t>(x)] = kernel((x + xmin - center + 0.5) * inverse);
            sum += w[static_cast<std::size_t>(x)];
        }
        std::int32_t* k = c.weights.data() + static_cast<std::size_t>(xx) * c.taps;
        for (int x = 0; x < xmax; ++x) {
            double v = w[static_cast<std::size_t>(x)];
            // Makes the weights add up to about one, so flat areas keep their level even where the
            // image border cuts the window short.
            if (sum != 0.0) v /= sum;
            // The cast truncates toward zero, so half a unit is added away from zero to round to
            // nearest. A weight of 1.0 becomes 4194304.
            k[x] = static_cast<std::int32_t>(v < 0 ? -0.5 + v * (1 << RESAMPLE_PRECISION_BITS)
                                                   : 0.5 + v * (1 << RESAMPLE_PRECISION_BITS));
        }
        c.first[static_cast<std::size_t>(xx)] = xmin;
        c.count[static_cast<std::size_t>(xx)] = std::max(0, xmax);
    }
    return c;
}

ResamplePasses resamplePasses(int sourceWidth, int sourceHeight, const ResampleBox& box, int outWidth,
                              int outHeight) {
    if (sourceWidth <= 0 || sourceHeight <= 0) throw std::invalid_argument("Cannot resample an empty image.");
    if (outWidth < 1 || outHeight < 1) throw std::invalid_argument("height and width must be > 0");
    ResamplePasses p;
    p.left = static_cast<float>(box.left);
    p.top = static_cast<float>(box.top);
    p.right = static_cast<float>(box.right);
    p.bottom = static_cast<float>(box.bottom);
    // The comparisons are negated so that a NaN edge fails them and throws as well.
    if (!(p.left >= 0 && p.top >= 0)) throw std::invalid_argument("box offset can't be negative");
    if (!(p.right <= sourceWidth && p.bottom <= sourceHeight))
        throw std::invalid_argument("box can't exceed original image size");
    if (!(p.right - p.left >= 0 && p.bottom - p.top >= 0)) throw std::invalid_argument("box can't be empty");
    // The reference's pass selection, including its comparison of the box's right edge with the
    // output size, so that identity cases copy rather than filter.
    p.horizontal = outWidth != sourceWidth || p.left != 0 || p.right != outWidth;
    p.vertical = outHeight != sourceHeight || p.top != 0 || p.bottom != outHeight;
    return p;
}

}  // namespace sharpener
