// The one-sweep path of the tile stitcher against the step-by-step definition: normalise to an
// 8-bit tile, resample the core's box (Pillow-checked), copy it into the target box.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "engine/NormalizeOutput.h"
#include "engine/Resample.h"
#include "engine/TileStitcher.h"

namespace sharpener {
namespace {

struct StitchCase {
    const char* name;
    int channels;       // of the model's output, channel-first
    int scale;          // the model's enlargement
    float low, high;    // range of the samples; above 1.5 the output counts as 0..255
    double nanShare;    // samples that are NaN
    int width, height;  // the photo
    int row, col;       // the tile
    double factor;
};

Tensor enlargedTile(const StitchCase& c) {
    const int edge = SHARPEN_TILE * c.scale;
    Tensor t{{1, c.channels, edge, edge}, {}};
    t.data.resize(static_cast<std::size_t>(c.channels) * edge * edge);
    std::mt19937 random(7);
    std::uniform_real_distribution<float> sample(c.low, c.high);
    std::bernoulli_distribution nan(c.nanShare);
    for (float& v : t.data) v = nan(random) ? std::numeric_limits<float>::quiet_NaN() : sample(random);
    return t;
}

Image expectedStitch(const Tensor& enlarged, const TilePlacement& place, double factor, Image output) {
    Image tile;
    normalizeSharpenOutputToRgb8(enlarged, tile);
    const double scale = tile.width / static_cast<double>(SHARPEN_TILE);
    const TileBox box = enlargedCoreBox(place, scale, scale);
    const Image region = resampleBox(tile, {box.left, box.top, box.right, box.bottom}, place.ox1 - place.ox0,
                                     place.oy1 - place.oy0,
                                     factor < scale ? ResampleFilter::Lanczos : ResampleFilter::Bicubic);
    for (int y = 0; y < region.height; ++y)
        std::memcpy(output.row(place.oy0 + y) + 3 * place.ox0, region.row(y),
                    static_cast<std::size_t>(region.width) * 3);
    return output;
}

TEST(TileStitcher, OneSweepGivesTheStepByStepPixels) {
    const std::vector<StitchCase> cases = {
        {"FourTimesInterior", 3, 4, -0.1f, 1.1f, 0.0, 700, 500, 1, 1, 1.0},
        {"NanAndClipping", 3, 4, -0.5f, 1.5f, 0.01, 700, 500, 0, 0, 1.0},
        {"EightBitRange", 3, 4, 0.0f, 255.0f, 0.0, 700, 500, 1, 2, 1.0},
        {"GreyOutput", 1, 4, 0.0f, 1.0f, 0.0, 700, 500, 2, 0, 1.0},
        {"OnePixelWideCore", 3, 2, 0.0f, 1.0f, 0.0, 225, 224, 0, 1, 1.0},
        {"LastRowAndColumn", 4, 4, 0.0f, 1.0f, 0.0, 500, 300, 1, 2, 1.0},
        {"EightToOne", 3, 4, 0.0f, 1.0f, 0.0, 500, 300, 1, 1, 0.5},
    };
    for (const StitchCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Tensor enlarged = enlargedTile(c);
        const OutputSize size = sharpenOutputSize(c.width, c.height, c.factor);
        Image before(size.width, size.height);
        for (std::size_t i = 0; i < before.rgb.size(); ++i) before.rgb[i] = static_cast<std::uint8_t>(i * 13);
        const TilePlacement place = placeTile(c.row, c.col, c.width, c.height, c.factor, size);
        ASSERT_TRUE(place.writes());

        TileStitcher stitcher;
        Image output = before;
        stitcher.stitch(enlarged, place, c.factor, output);
        EXPECT_EQ(output.rgb, expectedStitch(enlarged, place, c.factor, before).rgb);
        // A second tile through the same stitcher reuses its buffers and coefficients.
        stitcher.stitch(enlarged, place, c.factor, output);
        EXPECT_EQ(output.rgb, expectedStitch(enlarged, place, c.factor, before).rgb);
    }
}

}  // namespace
}  // namespace sharpener
