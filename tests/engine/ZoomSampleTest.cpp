// Sampling a zoomed-out view: one bilinear sample per shown pixel.
#include <gtest/gtest.h>

#include <vector>

#include "engine/ZoomSample.h"

namespace sharpener {
namespace {

TEST(ZoomSample, SamplesBetweenPixelCentresAndClampsAtTheEdges) {
    // One row of four grey pixels, one channel.
    const std::vector<std::uint8_t> row{0, 100, 200, 40};
    // Width, height, channels, then the bytes from one row to the next.
    const RasterView source{row.data(), 4, 1, 1, 4};
    struct Case {
        const char* name;
        double left;
        double step;
        std::vector<std::uint8_t> expected;
    };
    // Output pixel i reads at left + (i + 0.5) * step - 0.5, counted in pixel centres. At step 2
    // that is 0.5 and 2.5, giving (0 + 100) / 2 = 50 and (200 + 40) / 2 = 120.
    const Case cases[] = {
        {"whole pixels copy", 0.0, 1.0, {0, 100, 200, 40}},
        {"half a pixel over averages neighbours", 0.5, 1.0, {50, 150, 120, 40}},
        {"every second centre at step 2", 0.0, 2.0, {50, 120}},
        {"left of the first centre stays at the edge", -3.0, 1.0, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No expected list contains 7, so a byte left unwritten shows up as a mismatch.
        std::vector<std::uint8_t> out(c.expected.size(), 7);
        sampleBilinear(source, c.left, 0.0, c.step, out.data(), static_cast<int>(out.size()), 1, out.size());
        EXPECT_EQ(out, c.expected);
    }
}

TEST(ZoomSample, ThreeChannelsKeepTheirOrderAndRowsInterpolate) {
    // 1 x 2 pixels, red above blue.
    const std::vector<std::uint8_t> pixels{255, 0, 0, 0, 0, 255};
    std::vector<std::uint8_t> out(3);
    // Top 0.5 falls midway between the two rows, so red and blue each become 127.5, rounded to
    // 128.
    sampleBilinear({pixels.data(), 1, 2, 3, 3}, 0.0, 0.5, 1.0, out.data(), 1, 1, 3);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{128, 0, 128}));
}

}  // namespace
}  // namespace sharpener
