#include <gtest/gtest.h>

#include <vector>

#include "engine/MirrorPad.h"

namespace sharpener {
namespace {

struct MirrorCase {
    long long index;
    int size;
    int expected;
};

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

TEST(MirrorPad, PadsSeparablyAndKeepsTheCentre) {
    // 3 x 2 image whose samples encode (row, column, channel).
    FloatImage src(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            for (int c = 0; c < 3; ++c) src.row(y)[3 * x + c] = static_cast<float>(100 * y + 10 * x + c);
    const FloatImage padded = mirrorPad(src, 2, 3, 4, 1);
    ASSERT_EQ(padded.width, 8);
    ASSERT_EQ(padded.height, 7);
    for (int y = 0; y < padded.height; ++y)
        for (int x = 0; x < padded.width; ++x)
            for (int c = 0; c < 3; ++c) {
                const int sy = mirrorIndex(y - 2, 2), sx = mirrorIndex(x - 4, 3);
                ASSERT_EQ(padded.row(y)[3 * x + c], static_cast<float>(100 * sy + 10 * sx + c))
                    << y << "," << x;
            }
}

TEST(MirrorPad, SinglePixelIsRepeated) {
    FloatImage src(1, 1);
    src.data = {0.25f, 0.5f, 0.75f};
    const FloatImage padded = mirrorPad(src, 16, 239, 16, 239);
    ASSERT_EQ(padded.width, 256);
    ASSERT_EQ(padded.height, 256);
    for (std::size_t i = 0; i < padded.data.size(); i += 3) {
        ASSERT_EQ(padded.data[i], 0.25f);
        ASSERT_EQ(padded.data[i + 1], 0.5f);
        ASSERT_EQ(padded.data[i + 2], 0.75f);
    }
}

}  // namespace
}  // namespace sharpener
