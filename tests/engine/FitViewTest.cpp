/*
 * Checks where a photo lands on the canvas and which pixels it gets, both fitted and at actual
 * size. Placement and region tests compare whole numbers worked out by hand, since rounding
 * decides single pixels there. Resizing is compared byte for byte with stored pictures, and block
 * averaging with a small picture whose values follow from their position.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "engine/ActualSizeView.h"
#include "engine/BlockReduce.h"
#include "engine/FitView.h"
#include "support/PatternImage.h"

namespace sharpener::testing {
namespace {

std::string bytesOf(const Image& image) { return std::string(image.rgb.begin(), image.rgb.end()); }

// A missing file is recorded as a failure and an empty string is returned. EXPECT is needed here
// because ASSERT works only in functions that return void.
std::string fixture(const std::string& name) {
    std::ifstream in(std::string(TEST_SOURCE_DIR) + "/engine/fixtures/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FitPlacement, ScalesToTheTighterSideAndCentres) {
    struct Case {
        int sw, sh, cw, ch;
        CanvasPlacement expected;
    };
    // For 800 x 600 the height is tighter: 350 / 600 gives a width of 466.7, so 467, and (500 -
    // 467) / 2 floors to 16. For 600 x 800 the width is exactly 262.5 and goes to the even 262.
    // For 5000 x 1 the height of 0.1 is raised to 1.
    const Case cases[] = {
        {800, 600, 500, 350, {467, 350, 16, 0}}, {600, 800, 500, 350, {262, 350, 119, 0}},
        {100, 50, 500, 350, {500, 250, 0, 50}},  // small photos are enlarged
        {5000, 1, 500, 350, {500, 1, 0, 174}},   // never below one pixel
        {3, 2, 500, 350, {500, 333, 0, 8}},      {500, 350, 500, 350, {500, 350, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sw) + "x" + std::to_string(c.sh));
        const CanvasPlacement got = fitPlacement(c.sw, c.sh, c.cw, c.ch);
        EXPECT_EQ(got.width, c.expected.width);
        EXPECT_EQ(got.height, c.expected.height);
        EXPECT_EQ(got.left, c.expected.left);
        EXPECT_EQ(got.top, c.expected.top);
    }
}

TEST(FitPlacement, OffsetsFloorTowardsMinusInfinity) {
    // Plain integer division cuts towards zero, so it would give -1 for 10 and 13, and 0 for 10
    // and 11.
    EXPECT_EQ(centredOffset(10, 7), 1);
    EXPECT_EQ(centredOffset(10, 13), -2);
    EXPECT_EQ(centredOffset(10, 11), -1);
}

TEST(FitResize, MatchesPillowWithReducingGapThree) {
    struct Case {
        int sw, sh, dw, dh;
    };
    // Pre-reduction in both axes with partial blocks, none, enlargement, one axis only.
    const Case cases[] = {
        {97, 61, 10, 7}, {300, 200, 187, 125}, {13, 9, 40, 28}, {1000, 37, 50, 2}, {640, 480, 71, 53}};
    for (const Case& c : cases) {
        // The name is built from both sizes, such as fit_97x61_10x7.rgb, so a new case needs a
        // stored picture with the matching name.
        const std::string name = "fit_" + std::to_string(c.sw) + "x" + std::to_string(c.sh) + "_" +
                                 std::to_string(c.dw) + "x" + std::to_string(c.dh) + ".rgb";
        SCOPED_TRACE(name);
        const Image out = fitResize(patternImage(c.sw, c.sh), c.dw, c.dh);
        ASSERT_EQ(out.width, c.dw);
        ASSERT_EQ(out.height, c.dh);
        // Comparing inside EXPECT_TRUE keeps thousands of raw bytes out of the message when a case
        // fails.
        EXPECT_TRUE(bytesOf(out) == fixture(name));
    }
}

TEST(BlockReduce, AveragesWholeAndPartialBlocksWithRounding) {
    Image source(5, 3);
    // Red: x + 10 y; green constant; blue rises along the row.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x) {
            std::uint8_t* p = source.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x + 10 * y);
            p[1] = 200;
            p[2] = static_cast<std::uint8_t>(x * 50);
        }
    // Five columns and three rows do not divide by two, so the last column and row form partial
    // blocks: the result is 3 x 2, not 2 x 1.
    const Image out = reduceBlocks(source, 2, 2);
    ASSERT_EQ(out.width, 3);
    ASSERT_EQ(out.height, 2);
    // Block (0,0): red 0,1,10,11 -> 5.5 rounds up to 6; the last column holds one pixel per row.
    EXPECT_EQ(out.row(0)[0], 6);
    EXPECT_EQ(out.row(0)[3 * 2], 9);   // (4 + 14) / 2
    EXPECT_EQ(out.row(1)[3 * 0], 21);  // bottom row: 20, 21 -> 20.5 -> 21
    EXPECT_EQ(out.row(1)[3 * 2], 24);  // the corner pixel alone
    EXPECT_EQ(out.row(1)[3 * 1 + 1], 200);
    EXPECT_EQ(out.row(0)[3 * 1 + 2], 125);  // 100, 150, 100, 150
    EXPECT_THROW(reduceBlocks(source, 0, 1), std::invalid_argument);
}

TEST(ActualSizeRegion, ClampsTheCentreAtTheImageBorders) {
    struct Case {
        const char* name;
        int sw, sh;
        std::optional<std::pair<double, double>> centre;
        int left, top, width, height, canvasX, canvasY;
        double cx, cy;
    };
    // On a photo 800 wide the centre can lie between 250 and 550, half a canvas from each side, so
    // -40 becomes 250 and 2000 becomes 550. In the rounding case 400.5 - 250 = 150.5 goes to 150
    // and 300.5 - 175 = 125.5 goes to 126.
    const Case cases[] = {
        {"image centre", 800, 600, std::nullopt, 150, 125, 500, 350, 0, 0, 400, 300},
        {"dragged past the top left", 800, 600, std::pair{-40.0, 10.0}, 0, 0, 500, 350, 0, 0, 250, 175},
        {"dragged past the bottom right", 800, 600, std::pair{2000.0, 900.0}, 300, 250, 500, 350, 0, 0, 550,
         425},
        {"halves round to even", 801, 601, std::pair{400.5, 300.5}, 150, 126, 500, 350, 0, 0, 400, 301},
        {"smaller than the canvas", 200, 100, std::pair{10.0, 10.0}, 0, 0, 200, 100, 150, 125, 250, 175},
        {"wider only", 900, 100, std::nullopt, 200, 0, 500, 100, 0, 125, 450, 175},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ActualSizeRegion r = actualSizeRegion(c.sw, c.sh, 500, 350, c.centre);
        EXPECT_EQ(r.left, c.left);
        EXPECT_EQ(r.top, c.top);
        EXPECT_EQ(r.width, c.width);
        EXPECT_EQ(r.height, c.height);
        EXPECT_EQ(r.canvasX, c.canvasX);
        EXPECT_EQ(r.canvasY, c.canvasY);
        // The centre handed back is the region's corner plus half the canvas, after rounding: 126
        // + 175 = 301 where 300.5 was asked. This also holds for a photo smaller than the canvas,
        // where 250, 175 lies outside its 200 x 100 pixels.
        EXPECT_DOUBLE_EQ(r.centre.first, c.cx);
        EXPECT_DOUBLE_EQ(r.centre.second, c.cy);
    }
}

}  // namespace
}  // namespace sharpener::testing
