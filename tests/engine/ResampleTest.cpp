/*
 * Checks resampleBox in three ways: byte for byte against stored Pillow results, on a flat colour
 * that no filter may change, and on arguments it must refuse. The stored cases carry only a seed
 * and sizes for their source, so patternImage has to keep producing the same pixels for the same
 * seed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "EngineFixtures.h"
#include "engine/Resample.h"

namespace sharpener {
namespace {

using test::patternImage;
using test::referenceCases;

// Pillow's own output for boxes like the pass's: 4 : 1 Lanczos reductions of tile cores
// (full, 52 x 76, one pixel wide), fractional boxes, bicubic enlargements, an identity.
TEST(Resample, MatchesPillowResizeWithBox) {
    const auto cases = referenceCases("resize");
    // Fixes the count, so that a missing or shortened fixture list cannot pass by looping over
    // nothing.
    ASSERT_EQ(cases.size(), 10u);
    for (const auto& c : cases) {
        const auto& w = c.words;  // resize seed srcW srcH filter l t r b outW outH
        SCOPED_TRACE(testing::Message() << "case seed " << w[1] << " " << w[4]);
        const Image src =
            patternImage(std::stoi(w[2]), std::stoi(w[3]), static_cast<std::uint32_t>(std::stoul(w[1])));
        const ResampleBox box{std::stod(w[5]), std::stod(w[6]), std::stod(w[7]), std::stod(w[8])};
        const ResampleFilter filter = w[4] == "lanczos" ? ResampleFilter::Lanczos : ResampleFilter::Bicubic;
        const Image out = resampleBox(src, box, std::stoi(w[9]), std::stoi(w[10]), filter);
        EXPECT_EQ(out.width, std::stoi(w[9]));
        EXPECT_EQ(out.height, std::stoi(w[10]));
        EXPECT_EQ(test::maxDifference(out.rgb, c.pixels), 0);
    }
}

TEST(Resample, UniformImageStaysUniform) {
    Image src(1024, 1024);
    for (std::size_t i = 0; i < src.rgb.size(); i += 3) {
        src.rgb[i] = 0;
        src.rgb[i + 1] = 128;
        src.rgb[i + 2] = 255;
    }
    for (ResampleFilter f : {ResampleFilter::Lanczos, ResampleFilter::Bicubic}) {
        // A box of 896 pixels onto 224 is a 4 : 1 reduction. The levels 0 and 255 would expose
        // overshoot that wraps around, and 128 would expose weights that do not add up to one.
        const Image out = resampleBox(src, {64, 64, 960, 960}, 224, 224, f);
        for (std::size_t i = 0; i < out.rgb.size(); i += 3) {
            ASSERT_EQ(out.rgb[i], 0);
            ASSERT_EQ(out.rgb[i + 1], 128);
            ASSERT_EQ(out.rgb[i + 2], 255);
        }
    }
}

// In order: no output width, a left edge below 0, a right edge half a pixel past the image, a
// right edge left of the left one, and an image without pixels.
TEST(Resample, RejectsBadArguments) {
    const Image src = patternImage(8, 8, 1);
    EXPECT_THROW(resampleBox(src, {0, 0, 8, 8}, 0, 4, ResampleFilter::Lanczos), std::invalid_argument);
    EXPECT_THROW(resampleBox(src, {-1, 0, 8, 8}, 4, 4, ResampleFilter::Lanczos), std::invalid_argument);
    EXPECT_THROW(resampleBox(src, {0, 0, 8.5, 8}, 4, 4, ResampleFilter::Lanczos), std::invalid_argument);
    EXPECT_THROW(resampleBox(src, {4, 0, 2, 8}, 4, 4, ResampleFilter::Lanczos), std::invalid_argument);
    EXPECT_THROW(resampleBox(Image(), {0, 0, 0, 0}, 4, 4, ResampleFilter::Bicubic), std::invalid_argument);
}

}  // namespace
}  // namespace sharpener
