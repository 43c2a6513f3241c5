/*
 * Fills a square model input from photo bytes, split into colour planes. Column offsets are worked
 * out once per tile and the source row once per line, both through mirrorIndex, so the inner loop
 * only looks values up.
 */
#include "engine/MirrorPad.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace sharpener {

namespace {

// k / 255 in single precision, as a division would give, without a division per sample.
const std::array<float, 256>& byteToUnit() {
    // Built on the first call; later calls share the same read-only table.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> t{};
        for (int k = 0; k < 256; ++k) t[static_cast<std::size_t>(k)] = static_cast<float>(k) / 255.0f;
        return t;
    }();
    return table;
}

}  // namespace

int mirrorIndex(long long i, int n) {
    if (n <= 1) return 0;
    const long long period = 2LL * (n - 1);
    // % keeps the sign of i, so negatives are shifted into 0..period-1. With n = 5 the period is
    // 8: i = -2 gives 6, which folds back to 2.
    long long m = i % period;
    if (m < 0) m += period;
    return static_cast<int>(m >= n ? period - m : m);
}

void cutMirroredTile(const Image& photo, int top, int left, int size, float* planes) {
    if (photo.empty()) throw std::invalid_argument("Cannot cut a tile from an empty image.");
    const auto& unit = byteToUnit();
    const std::size_t plane = static_cast<std::size_t>(size) * size;
    float* r = planes;
    float* g = r + plane;
    float* b = g + plane;
    // Byte offsets within a row, hence the factor 3 for interleaved RGB.
    std::vector<int> columns(static_cast<std::size_t>(size));
    for (int x = 0; x < size; ++x)
        columns[static_cast<std::size_t>(x)] = 3 * mirrorIndex(left + x, photo.width);
    for (int y = 0; y < size; ++y) {
        const std::uint8_t* src = photo.row(mirrorIndex(static_cast<long long>(top) + y, photo.height));
        const std::size_t base = static_cast<std::size_t>(y) * size;
        for (int x = 0; x < size; ++x) {
            const std::uint8_t* px = src + columns[static_cast<std::size_t>(x)];
            r[base + x] = unit[px[0]];
            g[base + x] = unit[px[1]];
            b[base + x] = unit[px[2]];
        }
    }
}

}  // namespace sharpener
