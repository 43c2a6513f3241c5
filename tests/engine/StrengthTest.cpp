/*
 * Checks the path from slider to picture. strengthParameters turns the slider into a blend amount
 * and an extra sharpening share, mixStrength applies both to the base and the AI image, and
 * blendImages, unsharpMask and the radius helpers are also tested alone. Stored Pillow results
 * must match byte for byte, which relies on patternImage giving the same pixels for a seed.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "EngineFixtures.h"
#include "engine/Blend.h"
#include "engine/Strength.h"
#include "engine/UnsharpMask.h"

namespace sharpener {
namespace {

using test::patternImage;
using test::referenceCases;

TEST(Strength, ParameterTable) {
    struct Row {
        double slider, level, amount, extra;
    };
    // Up to 70 the amount rises as level / 0.7, so 35 gives 0.5; above that it stays 1 and extra
    // grows as 2 * (level - 0.7). Sliders outside 0 to 100 are clamped. The long decimals are
    // deliberate: the comparison is exact, so a reordered calculation can fail it.
    for (const Row& r : std::vector<Row>{
             {0, 0.0, 0.0, 0.0},
             {35, 0.35, 0.5, 0.0},
             {69, 0.69, 0.9857142857142857, 0.0},
             {70, 0.7, 1.0, 0.0},
             {71, 0.71, 1.0, 0.02000000000000002},
             {80, 0.8, 1.0, 0.20000000000000018},
             {90, 0.9, 1.0, 0.4000000000000002},
             {100, 1.0, 1.0, 0.6000000000000001},
             {-5, 0.0, 0.0, 0.0},
             {130, 1.0, 1.0, 0.6000000000000001},
         }) {
        SCOPED_TRACE(r.slider);
        const StrengthParameters p = strengthParameters(r.slider);
        EXPECT_EQ(p.level, r.level);
        EXPECT_EQ(p.amount, r.amount);
        EXPECT_EQ(p.extra, r.extra);
    }
    // s / 70.0 rounds differently from s / 100 / 0.7, so this comparison allows a few units in the
    // last place.
    for (int s = 1; s <= 69; ++s) EXPECT_DOUBLE_EQ(strengthParameters(s).amount, s / 70.0) << s;
}

TEST(Strength, PercentForEveryMaskedSliderValue) {
    // The values follow 20 + 160 * extra, cut to a whole number: slider 74 has extra 0.08 and 32.8
    // becomes 32, not 33. The first entry belongs to slider 71.
    const std::vector<int> expected = {23, 26, 29, 32, 36, 39, 42, 45, 48, 52,  55,  58,  61,  64,  68,
                                       71, 74, 77, 80, 84, 87, 90, 93, 96, 100, 103, 106, 109, 112, 116};
    for (int s = 71; s <= 100; ++s)
        EXPECT_EQ(strengthParameters(s).percent, expected[static_cast<std::size_t>(s - 71)]) << s;
}

// The radius is the larger side / 1800, held between 0.8 and 3.0: 1440 and 5400 land exactly on
// the limits, 1000 and 6000 are clamped.
TEST(Strength, RadiusFromTheLargerSide) {
    EXPECT_DOUBLE_EQ(unsharpRadius(1000, 800), 0.8);
    EXPECT_DOUBLE_EQ(unsharpRadius(1440, 10), 0.8);
    EXPECT_DOUBLE_EQ(unsharpRadius(10, 1800), 1.0);
    EXPECT_DOUBLE_EQ(unsharpRadius(3600, 2000), 2.0);
    EXPECT_DOUBLE_EQ(unsharpRadius(4000, 3000), 4000 / 1800.0);
    EXPECT_DOUBLE_EQ(unsharpRadius(5400, 10), 3.0);
    EXPECT_DOUBLE_EQ(unsharpRadius(6000, 4000), 3.0);
}

TEST(Strength, BlendMatchesPillow) {
    const auto cases = referenceCases("blend");
    ASSERT_EQ(cases.size(), 4u);
    for (const auto& c : cases) {
        const auto& w = c.words;  // blend seedA seedB w h alpha
        SCOPED_TRACE(w[5]);
        const int width = std::stoi(w[3]), height = std::stoi(w[4]);
        const Image out = blendImages(patternImage(width, height, std::stoul(w[1])),
                                      patternImage(width, height, std::stoul(w[2])), std::stod(w[5]));
        EXPECT_EQ(test::maxDifference(out.rgb, c.pixels), 0);
    }
}

TEST(Strength, UnsharpMaskMatchesPillow) {
    const auto cases = referenceCases("usm");
    ASSERT_EQ(cases.size(), 9u);
    for (const auto& c : cases) {
        const auto& w = c.words;  // usm seed w h radius percent threshold
        SCOPED_TRACE(testing::Message() << w[2] << "x" << w[3] << " radius " << w[4] << " percent " << w[5]);
        const Image out = unsharpMask(patternImage(std::stoi(w[2]), std::stoi(w[3]), std::stoul(w[1])),
                                      std::stod(w[4]), std::stoi(w[5]), std::stoi(w[6]));
        EXPECT_EQ(test::maxDifference(out.rgb, c.pixels), 0);
    }
}

TEST(Strength, MixedImageMatchesPillowAcrossTheSlider) {
    const auto cases = referenceCases("strength");
    ASSERT_EQ(cases.size(), 6u);
    for (const auto& c : cases) {
        const auto& w = c.words;  // strength seedBase seedAi w h slider
        SCOPED_TRACE(testing::Message() << "slider " << w[5]);
        const int width = std::stoi(w[3]), height = std::stoi(w[4]);
        auto base = std::make_shared<const Image>(patternImage(width, height, std::stoul(w[1])));
        auto ai = std::make_shared<const Image>(patternImage(width, height, std::stoul(w[2])));
        const StrengthParameters p = strengthParameters(std::stod(w[5]));
        // The sharpening percent is not passed; mixStrength works from extra alone.
        const ImagePtr out = mixStrength(base, ai, p.amount, p.extra);
        EXPECT_EQ(test::maxDifference(out->rgb, c.pixels), 0);
    }
}

TEST(Strength, EndpointsReuseTheStoredImages) {
    auto base = std::make_shared<const Image>(patternImage(9, 5, 1));
    auto ai = std::make_shared<const Image>(patternImage(9, 5, 2));
    // Comparing shared pointers compares addresses, so these lines demand the stored image itself,
    // not an equal copy.
    EXPECT_EQ(mixStrength(base, ai, 1.0, 0.0), ai);
    EXPECT_EQ(mixStrength(base, ai, 0.0, 0.0), base);
    // Values this close to the ends count as 1 and 0, so they cause neither a blend nor a mask.
    EXPECT_EQ(mixStrength(base, ai, 0.9995, 0.0005), ai);
    EXPECT_NE(mixStrength(base, ai, 1.0, 0.2), ai);
    // Without a blend the base is not needed: a caller may have freed it.
    EXPECT_EQ(mixStrength(nullptr, ai, 1.0, 0.2)->rgb, mixStrength(base, ai, 1.0, 0.2)->rgb);
}

// In order: images of different widths, a blend that lacks its base, and a blend factor above 1.
TEST(Strength, FailuresAreExceptions) {
    auto small = std::make_shared<const Image>(patternImage(4, 4, 1));
    auto large = std::make_shared<const Image>(patternImage(5, 4, 1));
    EXPECT_THROW(mixStrength(small, large, 0.5, 0.0), std::invalid_argument);
    EXPECT_THROW(mixStrength(nullptr, large, 0.5, 0.0), std::invalid_argument);
    EXPECT_THROW(blendImages(*small, *small, 1.5), std::invalid_argument);
}

// For radius 3 each of the three passes has variance 9 / 3 = 3. That gives a whole box radius of 2
// plus a fraction of 15 / 36, together 2.4166667.
TEST(Strength, GaussianBoxRadius) {
    // Three passes; from the extended box filter formulae.
    EXPECT_NEAR(gaussianBoxRadius(3.0f, 3), 2.4166667f, 1e-6);
    // Here the whole part is 0, so the result is the fraction alone.
    EXPECT_NEAR(gaussianBoxRadius(0.8f, 3), 0.1355932f, 1e-6);
    EXPECT_EQ(gaussianBoxRadius(0.0f, 3), 0.0f);
}

}  // namespace
}  // namespace sharpener
