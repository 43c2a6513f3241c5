#include "engine/MirrorPad.h"

#include <cstring>
#include <stdexcept>
#include <vector>

namespace sharpener {

int mirrorIndex(long long i, int n) {
    if (n <= 1) return 0;
    const long long period = 2LL * (n - 1);
    long long m = i % period;
    if (m < 0) m += period;
    return static_cast<int>(m >= n ? period - m : m);
}

FloatImage mirrorPad(const FloatImage& source, int top, int bottom, int left, int right) {
    if (source.width <= 0 || source.height <= 0) throw std::invalid_argument("Cannot pad an empty image.");
    if (top < 0 || bottom < 0 || left < 0 || right < 0) throw std::invalid_argument("Negative padding.");
    FloatImage out(source.width + left + right, source.height + top + bottom);
    std::vector<int> columns(static_cast<std::size_t>(out.width));
    for (int x = 0; x < out.width; ++x)
        columns[static_cast<std::size_t>(x)] = mirrorIndex(x - left, source.width);
    for (int y = 0; y < out.height; ++y) {
        const float* in = source.row(mirrorIndex(y - top, source.height));
        float* dst = out.row(y);
        for (int x = 0; x < left; ++x)
            std::memcpy(dst + 3 * x, in + 3 * columns[static_cast<std::size_t>(x)], 3 * sizeof(float));
        std::memcpy(dst + 3 * left, in, static_cast<std::size_t>(source.width) * 3 * sizeof(float));
        for (int x = left + source.width; x < out.width; ++x)
            std::memcpy(dst + 3 * x, in + 3 * columns[static_cast<std::size_t>(x)], 3 * sizeof(float));
    }
    return out;
}

}  // namespace sharpener
