#include "engine/Resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "engine/ParallelRows.h"

namespace sharpener {
namespace {

// 8 bits of result and two bits of headroom for the negative lobes in a 32-bit sum.
constexpr int PRECISION_BITS = 32 - 8 - 2;

double sinc(double x) {
    if (x == 0.0) return 1.0;
    x *= std::numbers::pi;
    return std::sin(x) / x;
}

double lanczos(double x) { return (-3.0 <= x && x < 3.0) ? sinc(x) * sinc(x / 3) : 0.0; }

double bicubic(double x) {
    constexpr double a = -0.5;
    if (x < 0.0) x = -x;
    if (x < 1.0) return ((a + 2.0) * x - (a + 3.0)) * x * x + 1;
    if (x < 2.0) return (((x - 5) * x + 8) * x - 4) * a;
    return 0.0;
}

// Per output pixel: the first source pixel, the number of taps and fixed-point weights.
struct Coefficients {
    int taps = 0;  // stride of weights
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::int32_t> weights;
};

// Box edges arrive as single-precision values, as in the reference implementation.
Coefficients precompute(int inSize, float in0, float in1, int outSize, ResampleFilter filter) {
    const double baseSupport = filter == ResampleFilter::Lanczos ? 3.0 : 2.0;
    double (*kernel)(double) = filter == ResampleFilter::Lanczos ? lanczos : bicubic;

    const double scale = static_cast<double>(in1 - in0) / outSize;
    const double filterScale = std::max(scale, 1.0);
    const double support = baseSupport * filterScale;
    Coefficients c;
    c.taps = static_cast<int>(std::ceil(support)) * 2 + 1;
    c.first.resize(static_cast<std::size_t>(outSize));
    c.count.resize(static_cast<std::size_t>(outSize));
    c.weights.assign(static_cast<std::size_t>(outSize) * c.taps, 0);
    std::vector<double> w(static_cast<std::size_t>(c.taps));
    const double inverse = 1.0 / filterScale;
    for (int xx = 0; xx < outSize; ++xx) {
        const double center = in0 + (xx + 0.5) * scale;
        const int xmin = std::max(0, static_cast<int>(center - support + 0.5));
        const int xmax = std::min(inSize, static_cast<int>(center + support + 0.5)) - xmin;
        double sum = 0.0;
        for (int x = 0; x < xmax; ++x) {
            w[static_cast<std::size_t>(x)] = kernel((x + xmin - center + 0.5) * inverse);
            sum += w[static_cast<std::size_t>(x)];
        }
        std::int32_t* k = c.weights.data() + static_cast<std::size_t>(xx) * c.taps;
        for (int x = 0; x < xmax; ++x) {
            double v = w[static_cast<std::size_t>(x)];
            if (sum != 0.0) v /= sum;
            k[x] = static_cast<std::int32_t>(v < 0 ? -0.5 + v * (1 << PRECISION_BITS)
                                                   : 0.5 + v * (1 << PRECISION_BITS));
        }
        c.first[static_cast<std::size_t>(xx)] = xmin;
        c.count[static_cast<std::size_t>(xx)] = std::max(0, xmax);
    }
    return c;
}

inline std::uint8_t clip8(std::int32_t sum) {
    return static_cast<std::uint8_t>(std::clamp(sum >> PRECISION_BITS, 0, 255));
}

constexpr std::int32_t HALF = 1 << (PRECISION_BITS - 1);

void horizontalPass(const Image& in, int rowOffset, Image& out, const Coefficients& c) {
    parallelRows(out.height, 32, [&](int begin, int end) {
        for (int yy = begin; yy < end; ++yy) {
            const std::uint8_t* src = in.row(yy + rowOffset);
            std::uint8_t* dst = out.row(yy);
            for (int xx = 0; xx < out.width; ++xx) {
                const std::uint8_t* p = src + 3 * c.first[static_cast<std::size_t>(xx)];
                const std::int32_t* k = c.weights.data() + static_cast<std::size_t>(xx) * c.taps;
                const int n = c.count[static_cast<std::size_t>(xx)];
                std::int32_t s0 = HALF, s1 = HALF, s2 = HALF;
                for (int x = 0; x < n; ++x) {
                    s0 += p[3 * x] * k[x];
                    s1 += p[3 * x + 1] * k[x];
                    s2 += p[3 * x + 2] * k[x];
                }
                dst[3 * xx] = clip8(s0);
                dst[3 * xx + 1] = clip8(s1);
                dst[3 * xx + 2] = clip8(s2);
            }
        }
    });
}

void verticalPass(const Image& in, Image& out, const Coefficients& c, int rowShift) {
    const std::size_t samples = static_cast<std::size_t>(out.width) * 3;
    parallelRows(out.height, 16, [&](int begin, int end) {
        std::vector<std::int32_t> acc(samples);
        for (int yy = begin; yy < end; ++yy) {
            const int ymin = c.first[static_cast<std::size_t>(yy)] - rowShift;
            const int n = c.count[static_cast<std::size_t>(yy)];
            const std::int32_t* k = c.weights.data() + static_cast<std::size_t>(yy) * c.taps;
            std::fill(acc.begin(), acc.end(), HALF);
            for (int y = 0; y < n; ++y) {
                const std::uint8_t* src = in.row(ymin + y);
                const std::int32_t ky = k[y];
                std::int32_t* a = acc.data();
                for (std::size_t i = 0; i < samples; ++i) a[i] += src[i] * ky;
            }
            std::uint8_t* dst = out.row(yy);
            for (std::size_t i = 0; i < samples; ++i) dst[i] = clip8(acc[i]);
        }
    });
}

}  // namespace

Image resampleBox(const Image& source, const ResampleBox& box, int outWidth, int outHeight,
                  ResampleFilter filter) {
    if (source.empty() || source.rgb.size() != static_cast<std::size_t>(source.width) * source.height * 3)
        throw std::invalid_argument("Cannot resample an empty image.");
    if (outWidth < 1 || outHeight < 1) throw std::invalid_argument("height and width must be > 0");
    const float b[4] = {static_cast<float>(box.left), static_cast<float>(box.top),
                        static_cast<float>(box.right), static_cast<float>(box.bottom)};
    if (!(b[0] >= 0 && b[1] >= 0)) throw std::invalid_argument("box offset can't be negative");
    if (!(b[2] <= source.width && b[3] <= source.height))
        throw std::invalid_argument("box can't exceed original image size");
    if (!(b[2] - b[0] >= 0 && b[3] - b[1] >= 0)) throw std::invalid_argument("box can't be empty");

    // Same pass selection as the reference, including its comparison of the box's right edge
    // with the output size, so that identity cases copy rather than filter.
    const bool needHorizontal = outWidth != source.width || b[0] != 0 || b[2] != outWidth;
    const bool needVertical = outHeight != source.height || b[1] != 0 || b[3] != outHeight;

    const Coefficients vertical = precompute(source.height, b[1], b[3], outHeight, filter);
    const int firstRow = vertical.first.front();
    const int lastRow = vertical.first.back() + vertical.count.back();

    Image temp;
    const Image* current = &source;
    int rowShift = 0;
    if (needHorizontal) {
        const Coefficients horizontal = precompute(source.width, b[0], b[2], outWidth, filter);
        temp = Image(outWidth, std::max(0, lastRow - firstRow));
        horizontalPass(source, firstRow, temp, horizontal);
        current = &temp;
        rowShift = firstRow;
    }
    if (needVertical) {
        Image out(current->width, outHeight);
        verticalPass(*current, out, vertical, rowShift);
        return out;
    }
    if (current == &temp) return temp;
    return source;
}

}  // namespace sharpener
