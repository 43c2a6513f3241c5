#include "engine/UnsharpMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/VectorClones.h"

namespace sharpener {
namespace {

constexpr int PASSES = 3;        // the blur functions below spell out the three passes
constexpr int BAND_LANES = 192;  // samples blurred side by side: 64 rows of RGB, or a column strip

struct BoxWeights {
    int radius = 0;        // whole pixels on each side
    std::uint32_t ww = 0;  // weight of the whole pixels, 24-bit fixed point
    std::uint32_t fw = 0;  // weight of each of the two fractional edge pixels
};

BoxWeights boxWeights(float boxRadius) {
    BoxWeights w;
    w.radius = static_cast<int>(boxRadius);
    w.ww = static_cast<std::uint32_t>(static_cast<float>(1u << 24) / (boxRadius * 2 + 1));
    w.fw = ((1u << 24) - static_cast<std::uint32_t>(w.radius * 2 + 1) * w.ww) / 2;
    return w;
}

// One output position for every lane: the running sum drops `sub` and takes `add`, and the
// result adds the fractional edge pixels `left` and `right`. Unsigned wrap-around is intended:
// the sum is exact again once the position is complete.
inline void boxStep(const std::uint8_t* sub, const std::uint8_t* add, const std::uint8_t* left,
                    const std::uint8_t* right, std::uint8_t* out, std::uint32_t* acc, int lanes,
                    std::uint32_t ww, std::uint32_t fw) {
    for (int l = 0; l < lanes; ++l) {
        acc[l] += static_cast<std::uint32_t>(add[l]) - static_cast<std::uint32_t>(sub[l]);
        const std::uint32_t bulk = acc[l] * ww + (static_cast<std::uint32_t>(left[l]) + right[l]) * fw;
        out[l] = static_cast<std::uint8_t>((bulk + (1u << 23)) >> 24);
    }
}

// One extended box blur along a line of n positions, each holding `lanes` independent samples;
// position p starts at in + p * inStep and out + p * outStep. Positions outside the line repeat
// the edge. The running sum follows the reference's order exactly, so results are identical.
SHARPENER_VECTOR_CLONES
void blurLanes(const std::uint8_t* in, std::ptrdiff_t inStep, std::uint8_t* out, std::ptrdiff_t outStep,
               int lanes, int n, BoxWeights w, std::uint32_t* acc) {
    const int last = n - 1;
    const int r = w.radius;
    const int edgeA = std::min(r + 1, n);
    const int edgeB = std::max(n - r - 1, 0);
    const auto at = [in, inStep](int p) { return in + p * inStep; };

    for (int l = 0; l < lanes; ++l)
        acc[l] = at(0)[l] * static_cast<std::uint32_t>(r + 1) +
                 at(last)[l] * static_cast<std::uint32_t>(r - edgeA + 1);
    for (int p = 0; p < edgeA - 1; ++p)
        for (int l = 0; l < lanes; ++l) acc[l] += at(p)[l];

    std::uint8_t* o = out;
    if (edgeA <= edgeB) {
        for (int p = 0; p < edgeA; ++p, o += outStep)
            boxStep(at(0), at(p + r), at(0), at(p + r + 1), o, acc, lanes, w.ww, w.fw);
        for (int p = edgeA; p < edgeB; ++p, o += outStep)
            boxStep(at(p - r - 1), at(p + r), at(p - r - 1), at(p + r + 1), o, acc, lanes, w.ww, w.fw);
        for (int p = edgeB; p <= last; ++p, o += outStep)
            boxStep(at(p - r - 1), at(last), at(p - r - 1), at(last), o, acc, lanes, w.ww, w.fw);
    } else {
        for (int p = 0; p < edgeB; ++p, o += outStep)
            boxStep(at(0), at(p + r), at(0), at(p + r + 1), o, acc, lanes, w.ww, w.fw);
        for (int p = edgeB; p < edgeA; ++p, o += outStep)
            boxStep(at(0), at(last), at(0), at(last), o, acc, lanes, w.ww, w.fw);
        for (int p = edgeA; p <= last; ++p, o += outStep)
            boxStep(at(p - r - 1), at(last), at(p - r - 1), at(last), o, acc, lanes, w.ww, w.fw);
    }
}

// Rows are blurred in bands of 64: a band is transposed so that each column position holds the
// band's 192 samples side by side, which turns three channels per step into 192.
void blurRows(Image& image, const BoxWeights& w) {
    constexpr int bandRows = BAND_LANES / 3;
    const int bands = (image.height + bandRows - 1) / bandRows;
    parallelRows(bands, 1, [&](int begin, int end) {
        const std::size_t size = static_cast<std::size_t>(image.width) * BAND_LANES;
        std::vector<std::uint8_t> a(size), b(size);
        std::vector<std::uint32_t> acc(BAND_LANES);
        for (int band = begin; band < end; ++band) {
            const int y0 = band * bandRows;
            const int rows = std::min(bandRows, image.height - y0);
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t* src = image.row(y0 + r);
                std::uint8_t* dst = a.data() + 3 * r;
                for (int x = 0; x < image.width; ++x, dst += BAND_LANES, src += 3) {
                    dst[0] = src[0];
                    dst[1] = src[1];
                    dst[2] = src[2];
                }
            }
            blurLanes(a.data(), BAND_LANES, b.data(), BAND_LANES, 3 * rows, image.width, w, acc.data());
            blurLanes(b.data(), BAND_LANES, a.data(), BAND_LANES, 3 * rows, image.width, w, acc.data());
            blurLanes(a.data(), BAND_LANES, b.data(), BAND_LANES, 3 * rows, image.width, w, acc.data());
            for (int r = 0; r < rows; ++r) {
                const std::uint8_t* src = b.data() + 3 * r;
                std::uint8_t* dst = image.row(y0 + r);
                for (int x = 0; x < image.width; ++x, src += BAND_LANES, dst += 3) {
                    dst[0] = src[0];
                    dst[1] = src[1];
                    dst[2] = src[2];
                }
            }
        }
    });
}

// Columns are blurred in strips of 192 samples, read from and written back to the image.
void blurColumns(Image& image, const BoxWeights& w) {
    const int samples = image.width * 3;
    const int strips = (samples + BAND_LANES - 1) / BAND_LANES;
    const std::ptrdiff_t stride = samples;
    parallelRows(strips, 1, [&](int begin, int end) {
        const std::size_t size = static_cast<std::size_t>(image.height) * BAND_LANES;
        std::vector<std::uint8_t> a(size), b(size);
        std::vector<std::uint32_t> acc(BAND_LANES);
        for (int strip = begin; strip < end; ++strip) {
            const int first = strip * BAND_LANES;
            const int lanes = std::min(BAND_LANES, samples - first);
            std::uint8_t* column = image.rgb.data() + first;
            blurLanes(column, stride, a.data(), BAND_LANES, lanes, image.height, w, acc.data());
            blurLanes(a.data(), BAND_LANES, b.data(), BAND_LANES, lanes, image.height, w, acc.data());
            blurLanes(b.data(), BAND_LANES, column, stride, lanes, image.height, w, acc.data());
        }
    });
}

}  // namespace

float gaussianBoxRadius(float radius, int passes) {
    // Box length and its fractional extension after Gwosdek et al., "Theoretical foundations of
    // Gaussian convolution by extended box filtering"; single precision like the reference.
    const float sigma2 = radius * radius / passes;
    const float L = static_cast<float>(std::sqrt(12.0 * sigma2 + 1.0));
    const float l = static_cast<float>(std::floor((L - 1.0) / 2.0));
    float a = (2 * l + 1) * (l * (l + 1) - 3 * sigma2);
    a /= 6 * (sigma2 - (l + 1) * (l + 1));
    return l + a;
}

Image gaussianBlur(const Image& source, double radius) {
    if (!(radius >= 0.0)) throw std::invalid_argument("radius must be >= 0");
    Image out = source;
    if (out.empty()) return out;
    const float boxRadius = gaussianBoxRadius(static_cast<float>(radius), PASSES);
    if (boxRadius == 0.0f) return out;
    const BoxWeights w = boxWeights(boxRadius);
    blurRows(out, w);
    blurColumns(out, w);
    return out;
}

Image unsharpMask(const Image& source, double radius, int percent, int threshold) {
    Image out = gaussianBlur(source, radius);
    // One table entry per (source, blurred) pair: exact integer rule, one load per sample.
    std::vector<std::uint8_t> table(256 * 256);
    for (int s = 0; s < 256; ++s)
        for (int b = 0; b < 256; ++b) {
            const int diff = s - b;
            const int v = std::abs(diff) > threshold ? std::clamp(s + diff * percent / 100, 0, 255) : s;
            table[static_cast<std::size_t>(s * 256 + b)] = static_cast<std::uint8_t>(v);
        }
    const std::size_t rowSamples = static_cast<std::size_t>(source.width) * 3;
    parallelRows(source.height, 64, [&](int begin, int end) {
        for (int y = begin; y < end; ++y) {
            const std::uint8_t* s = source.row(y);
            std::uint8_t* d = out.row(y);
            for (std::size_t i = 0; i < rowSamples; ++i)
                d[i] = table[(static_cast<std::size_t>(s[i]) << 8) | d[i]];
        }
    });
    return out;
}

}  // namespace sharpener
