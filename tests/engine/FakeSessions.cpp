/*
 * Imitates models by picking pixels from the input, so that the expected output can be worked out
 * by hand.
 */
#include "FakeSessions.h"

namespace sharpener::test {
namespace {

// The input must be square, as its width also serves as its height. Output x reads input x * step
// / repeat: with 1 and 4, columns 0 to 3 read column 0 and 1023 reads 255.
Tensor resampleNearest(const Tensor& input, int outSize, int step, int repeat) {
    const int in = static_cast<int>(input.shape[3]);
    Tensor out;
    out.shape = {1, 3, outSize, outSize};
    out.data.resize(static_cast<std::size_t>(3) * outSize * outSize);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < outSize; ++y)
            for (int x = 0; x < outSize; ++x)
                out.data[(static_cast<std::size_t>(c) * outSize + y) * outSize + x] =
                    input.data[(static_cast<std::size_t>(c) * in + y * step / repeat) * in +
                               x * step / repeat];
    return out;
}

}  // namespace

Tensor nearestTimesFour(const Tensor& input) { return resampleNearest(input, 1024, 1, 4); }
Tensor identityModel(const Tensor& input) { return input; }
Tensor halfModel(const Tensor& input) { return resampleNearest(input, 128, 2, 1); }

}  // namespace sharpener::test
