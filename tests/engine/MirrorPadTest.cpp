/*
 * Checks mirrored padding, where the edge sample itself is not repeated, first as index arithmetic
 * and then on tiles cut from tiny photos. The tile test derives its expected values from
 * mirrorIndex, so it relies on the table of indices being right. Tiles are planar floats: one
 * whole channel after another.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/MirrorPad.h"

namespace sharpener {
namespace {

struct MirrorCase {
    long long index;
    int size;
    int expected;
};

// The pattern repeats every 2 * (size - 1) steps: 463 of 300 gives 598 - 463 = 135, and -16 of 10
// gives -16 + 18 = 2. For size 1 that period would be zero, and the answer is always 0.
TEST(MirrorPad, MirrorIndex) {
    for (const MirrorCase& c : std::vector<MirrorCase>{
             {-1, 300, 1},    {0, 300, 0},     {299, 300, 299}, {300, 300, 298}, {463, 300, 135},
             {500, 500, 498}, {687, 500, 311}, {-10, 10, 8},    {239, 10, 5},    {-16, 10, 2},
             {9, 10, 9},      {10, 10, 8},     {17, 10, 1},     {18, 10, 0},     {19, 10, 1},
             {-16, 1, 0},     {239, 1, 0},     {-1, 2, 1},      {2, 2, 0},       {3, 2, 1},
             {-17, 2, 1},
         }) {
        EXPECT_EQ(mirrorIndex(c.index, c.size), c.expected) << "index " << c.index << " of " << c.size;
    }
}

TEST(MirrorPad, TileIsMirroredSeparablyAndScaledToUnit) {
    // 3 x 2 photo whose samples encode (row, column, channel).
    Image src(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c)
                src.row(y)[3 * x + c] = static_cast<std::uint8_t>(100 * y + 10 * x + c);
    for (const auto& [top, left] : std::vector<std::pair<int, int>>{{-2, -4}, {0, 0}, {1, 2}, {-7, 5}}) {
        SCOPED_TRACE(std::to_string(top) + "," + std::to_string(left));
        constexpr int size = 6;
        // No sample can be -1, so an element left unwritten shows up.
        std::vector<float> planes(3 * size * size, -1.0f);
        cutMirroredTile(src, top, left, size, planes.data());
        for (int c = 0; c < 3; ++c)
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const int sy = mirrorIndex(top + y, 2), sx = mirrorIndex(left + x, 3);
                    ASSERT_EQ(planes[(c * size + y) * size + x],
                              static_cast<float>(100 * sy + 10 * sx + c) / 255.0f)
                        << c << ":" << y << "," << x;
                }
    }
}

TEST(MirrorPad, SinglePixelIsRepeatedAndEveryByteIsExact) {
    Image src(1, 1);
    for (int k = 0; k < 256; ++k) {
        src.rgb = {static_cast<std::uint8_t>(k), 0, 255};
        std::vector<float> planes(3 * 16 * 16);
        cutMirroredTile(src, -16, 200, 16, planes.data());
        // A plane has 16 * 16 = 256 values, so green starts at 256 and blue at 512.
        for (std::size_t i = 0; i < 256; ++i) {
            ASSERT_EQ(planes[i], static_cast<float>(k) / 255.0f) << k;
            ASSERT_EQ(planes[256 + i], 0.0f);
            ASSERT_EQ(planes[512 + i], 1.0f);
        }
    }
}

}  // namespace
}  // namespace sharpener
