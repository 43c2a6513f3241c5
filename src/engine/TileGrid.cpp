/*
 * Does the arithmetic that links tiles of the source to boxes of the output. The tile cores
 * partition the source, and a shared edge is scaled and rounded the same way from both sides, so
 * neighbouring boxes meet without gap or overlap.
 */
#include "engine/TileGrid.h"

#include <algorithm>
#include <cmath>

namespace sharpener {
namespace {

// Under the default rounding mode halves go to the even neighbour: 2.5 becomes 2 and 3.5 becomes
// 4.
int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// A size of 224 needs one tile, 225 needs two.
int tilesFor(int size) {
    return std::max(1, static_cast<int>(std::ceil(static_cast<double>(size) / SHARPEN_STEP)));
}

}  // namespace

TileGrid makeTileGrid(int width, int height) {
    TileGrid grid;
    grid.rows = tilesFor(height);
    grid.cols = tilesFor(width);
    grid.paddedHeight = grid.rows * SHARPEN_STEP + 2 * SHARPEN_OVERLAP;
    grid.paddedWidth = grid.cols * SHARPEN_STEP + 2 * SHARPEN_OVERLAP;
    return grid;
}

OutputSize sharpenOutputSize(int width, int height, double factor) {
    return {std::max(1, roundHalfEven(width * factor)), std::max(1, roundHalfEven(height * factor))};
}

TilePlacement placeTile(int row, int col, int width, int height, double factor, OutputSize output) {
    TilePlacement t;
    t.y = row * SHARPEN_STEP;
    t.x = col * SHARPEN_STEP;
    t.imgY0 = t.y;
    t.imgY1 = std::min(height, t.y + SHARPEN_STEP);
    t.imgX0 = t.x;
    t.imgX1 = std::min(width, t.x + SHARPEN_STEP);
    t.oy0 = roundHalfEven(t.imgY0 * factor);
    t.ox0 = roundHalfEven(t.imgX0 * factor);
    // The last row and column always reach the output's edge, whatever the rounding.
    t.oy1 = t.imgY1 >= height ? output.height : roundHalfEven(t.imgY1 * factor);
    t.ox1 = t.imgX1 >= width ? output.width : roundHalfEven(t.imgX1 * factor);
    return t;
}

// Cores at the right and bottom may be smaller than a full step. For a width of 300 the second
// core is 76 pixels wide, so at scale 4 it spans 64 to 368.
TileBox enlargedCoreBox(const TilePlacement& tile, double scaleX, double scaleY) {
    return {SHARPEN_OVERLAP * scaleX, SHARPEN_OVERLAP * scaleY,
            (SHARPEN_OVERLAP + tile.imgX1 - tile.imgX0) * scaleX,
            (SHARPEN_OVERLAP + tile.imgY1 - tile.imgY0) * scaleY};
}

// For 3 of 12 tiles, 22.5 is cut to 22 and the target is 28.
int sharpenProgressTarget(int done, int total) { return 6 + static_cast<int>(90.0 * done / total); }

}  // namespace sharpener
