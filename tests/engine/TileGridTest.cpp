/*
 * Checks the tile arithmetic against numbers worked out by hand: how many tiles cover a photo,
 * which photo and output pixels a tile owns, where its core lies in the enlarged tile, and which
 * progress value follows it. The calls form a chain, with the output size going into placeTile and
 * the resulting placement into enlargedCoreBox. The expected values rest on a tile step of 224 and
 * an overlap of 16, so a change to either means working out the tables again.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/TileGrid.h"

namespace sharpener {
namespace {

struct ExpectedTile {
    int row, col;
    int y, x;
    // Ranges are half-open, so 448 to 500 is 52 pixels. The photo and output ranges agree in the
    // table only because its factor is 1.0.
    int imgY0, imgY1, imgX0, imgX1;
    int oy0, oy1, ox0, ox1;
    TileBox box;  // at scale 4
    int outW, outH;
    int progress;
};

TEST(TileGrid, WorkedExample500x300) {
    const TileGrid grid = makeTileGrid(500, 300);
    // 300 / 224 and 500 / 224 round up to 2 and 3. The padded edges add 16 on both sides: 2 * 224
    // + 32 = 480 and 3 * 224 + 32 = 704.
    EXPECT_EQ(grid.rows, 2);
    EXPECT_EQ(grid.cols, 3);
    EXPECT_EQ(grid.paddedHeight, 480);
    EXPECT_EQ(grid.paddedWidth, 704);
    EXPECT_EQ(grid.paddedHeight - 300 - SHARPEN_OVERLAP, 164);
    EXPECT_EQ(grid.paddedWidth - 500 - SHARPEN_OVERLAP, 188);
    const OutputSize out = sharpenOutputSize(500, 300, 1.0);
    EXPECT_EQ(out.width, 500);
    EXPECT_EQ(out.height, 300);
    ASSERT_EQ(grid.total(), 6);

    // A core starts at 16 * 4 = 64. A full one ends at (16 + 224) * 4 = 960, the 52-pixel last
    // column at (16 + 52) * 4 = 272 and the 76-pixel last row at (16 + 76) * 4 = 368.
    const std::vector<ExpectedTile> table = {
        {0, 0, 0, 0, 0, 224, 0, 224, 0, 224, 0, 224, {64, 64, 960, 960}, 224, 224, 21},
        {0, 1, 0, 224, 0, 224, 224, 448, 0, 224, 224, 448, {64, 64, 960, 960}, 224, 224, 36},
        {0, 2, 0, 448, 0, 224, 448, 500, 0, 224, 448, 500, {64, 64, 272, 960}, 52, 224, 51},
        {1, 0, 224, 0, 224, 300, 0, 224, 224, 300, 0, 224, {64, 64, 960, 368}, 224, 76, 66},
        {1, 1, 224, 224, 224, 300, 224, 448, 224, 300, 224, 448, {64, 64, 960, 368}, 224, 76, 81},
        {1, 2, 224, 448, 224, 300, 448, 500, 224, 300, 448, 500, {64, 64, 272, 368}, 52, 76, 96},
    };
    int done = 0;
    for (const ExpectedTile& e : table) {
        SCOPED_TRACE(testing::Message() << "tile " << e.row << "," << e.col);
        const TilePlacement t = placeTile(e.row, e.col, 500, 300, 1.0, out);
        EXPECT_EQ(t.y, e.y);
        EXPECT_EQ(t.x, e.x);
        EXPECT_EQ(t.imgY0, e.imgY0);
        EXPECT_EQ(t.imgY1, e.imgY1);
        EXPECT_EQ(t.imgX0, e.imgX0);
        EXPECT_EQ(t.imgX1, e.imgX1);
        EXPECT_EQ(t.oy0, e.oy0);
        EXPECT_EQ(t.oy1, e.oy1);
        EXPECT_EQ(t.ox0, e.ox0);
        EXPECT_EQ(t.ox1, e.ox1);
        const TileBox box = enlargedCoreBox(t, 4.0, 4.0);
        EXPECT_DOUBLE_EQ(box.left, e.box.left);
        EXPECT_DOUBLE_EQ(box.top, e.box.top);
        EXPECT_DOUBLE_EQ(box.right, e.box.right);
        EXPECT_DOUBLE_EQ(box.bottom, e.box.bottom);
        EXPECT_EQ(t.ox1 - t.ox0, e.outW);
        EXPECT_EQ(t.oy1 - t.oy0, e.outH);
        // The count includes the tile just placed, so the table must stay in row-by-row order: 6 +
        // 90 * 1 / 6 = 21 after the first, 96 after the last.
        EXPECT_EQ(sharpenProgressTarget(++done, grid.total()), e.progress);
    }
}

struct GridCase {
    int width, height;
    int rows, cols;
    // Padding below and to the right, counted without the overlap at the top and left.
    int bottomMargin, rightMargin;
};

// One pixel past a multiple of 224 costs a whole tile: width 225 needs 2 columns, and 2 * 224 + 32
// - 225 - 16 leaves 239. An exact multiple leaves just the overlap of 16.
TEST(TileGrid, GridsAndMargins) {
    for (const GridCase& c : std::vector<GridCase>{
             {224, 224, 1, 1, 16, 16},
             {225, 224, 1, 2, 16, 239},
             {448, 224, 1, 2, 16, 16},
             {10, 10, 1, 1, 230, 230},
             {1, 1, 1, 1, 239, 239},
             {6000, 4000, 18, 27, 48, 64},
         }) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        const TileGrid g = makeTileGrid(c.width, c.height);
        EXPECT_EQ(g.rows, c.rows);
        EXPECT_EQ(g.cols, c.cols);
        EXPECT_EQ(g.paddedHeight - c.height - SHARPEN_OVERLAP, c.bottomMargin);
        EXPECT_EQ(g.paddedWidth - c.width - SHARPEN_OVERLAP, c.rightMargin);
    }
}

TEST(TileGrid, OnePixelCoreOf225x224) {
    const OutputSize out = sharpenOutputSize(225, 224, 1.0);
    const TilePlacement t = placeTile(0, 1, 225, 224, 1.0, out);
    const TileBox box = enlargedCoreBox(t, 4.0, 4.0);
    // The second column owns photo column 224 alone, so its box is one pixel at scale 4: 64 to 68.
    EXPECT_DOUBLE_EQ(box.left, 64);
    EXPECT_DOUBLE_EQ(box.top, 64);
    EXPECT_DOUBLE_EQ(box.right, 68);
    EXPECT_DOUBLE_EQ(box.bottom, 960);
    EXPECT_EQ(t.ox1 - t.ox0, 1);
    EXPECT_EQ(t.oy1 - t.oy0, 224);
}

TEST(TileGrid, SmallPhotoBoxAndCutOutBox) {
    const TilePlacement small = placeTile(0, 0, 10, 10, 1.0, sharpenOutputSize(10, 10, 1.0));
    const TileBox box = enlargedCoreBox(small, 4.0, 4.0);
    // The box ends with the photo and not with the padding: (16 + 10) * 4 = 104.
    EXPECT_DOUBLE_EQ(box.right, 104);
    EXPECT_DOUBLE_EQ(box.bottom, 104);
    EXPECT_EQ(small.ox1, 10);
    EXPECT_EQ(small.oy1, 10);

    const TilePlacement full = placeTile(0, 0, 500, 300, 1.0, sharpenOutputSize(500, 300, 1.0));
    // At scale 1 the box simply cuts the 224-pixel core out of the tile, 16 to 240.
    const TileBox same = enlargedCoreBox(full, 1.0, 1.0);
    EXPECT_DOUBLE_EQ(same.left, 16);
    EXPECT_DOUBLE_EQ(same.top, 16);
    EXPECT_DOUBLE_EQ(same.right, 240);
    EXPECT_DOUBLE_EQ(same.bottom, 240);
}

TEST(TileGrid, OtherFactorsRoundHalfToEvenAndReachTheEdge) {
    // 5 * 0.5 = 2.5 -> 2, 7 * 0.5 = 3.5 -> 4; never below one pixel.
    EXPECT_EQ(sharpenOutputSize(5, 7, 0.5).width, 2);
    EXPECT_EQ(sharpenOutputSize(5, 7, 0.5).height, 4);
    // 0.1 would round to 0 and is lifted to 1.
    EXPECT_EQ(sharpenOutputSize(1, 1, 0.1).width, 1);
    EXPECT_EQ(sharpenOutputSize(1, 1, 0.1).height, 1);

    // The last column ends at the output's edge (506), inner edges are rounded products.
    const OutputSize out = sharpenOutputSize(450, 1, 1.125);
    EXPECT_EQ(out.width, 506);  // 506.25
    const TilePlacement middle = placeTile(0, 1, 450, 1, 1.125, out);
    // 224 * 1.125 = 252 and 448 * 1.125 = 504. The last column starts on the same 504, so
    // neighbours leave no gap and no overlap.
    EXPECT_EQ(middle.ox0, 252);
    EXPECT_EQ(middle.ox1, 504);
    const TilePlacement last = placeTile(0, 2, 450, 1, 1.125, out);
    EXPECT_EQ(last.ox0, 504);
    EXPECT_EQ(last.ox1, 506);
    // 224 * 63 / 64 = 220.5 goes to the even neighbour.
    const TilePlacement halfEven = placeTile(0, 1, 500, 1, 0.984375, sharpenOutputSize(500, 1, 0.984375));
    // 63 / 64 is exact in binary, so this is a true tie; rounding half up would give 221.
    EXPECT_EQ(halfEven.ox0, 220);
}

TEST(TileGrid, ProgressTargets) {
    EXPECT_EQ(sharpenProgressTarget(1, 1), 96);
    EXPECT_EQ(sharpenProgressTarget(1, 3), 36);
    EXPECT_EQ(sharpenProgressTarget(2, 3), 66);
    EXPECT_EQ(sharpenProgressTarget(1, 7), 18);  // 12.857... drops its fraction
    // 486 is 18 * 27, the tile count of the 6000 x 4000 photo above.
    EXPECT_EQ(sharpenProgressTarget(486, 486), 96);
}

}  // namespace
}  // namespace sharpener
