#pragma once

namespace sharpener {

inline constexpr int SHARPEN_TILE = 256;    // tile edge in source pixels, the model's input edge
inline constexpr int SHARPEN_OVERLAP = 16;  // margin on every side that is computed but not kept
inline constexpr int SHARPEN_STEP = SHARPEN_TILE - 2 * SHARPEN_OVERLAP;  // 224

// Tiles covering a width x height photo, and the size of its mirrored padding.
struct TileGrid {
    int rows = 1;
    int cols = 1;
    int paddedHeight = 0;  // rows * 224 + 32
    int paddedWidth = 0;   // cols * 224 + 32
    int total() const { return rows * cols; }
};

TileGrid makeTileGrid(int width, int height);

// Output size for a scale factor: max(1, round(size * factor)), halves to even.
struct OutputSize {
    int width = 0;
    int height = 0;
};
OutputSize sharpenOutputSize(int width, int height, double factor);

// Where one tile reads and writes. Source coordinates exclude the padding; ends are exclusive.
struct TilePlacement {
    int y = 0;  // top of the tile in padded coordinates (= top of its core in source coordinates)
    int x = 0;
    int imgY0 = 0, imgY1 = 0, imgX0 = 0, imgX1 = 0;  // the core in source coordinates
    int oy0 = 0, oy1 = 0, ox0 = 0, ox1 = 0;          // the target box in the output
    bool writes() const { return oy1 > oy0 && ox1 > ox0; }
};

TilePlacement placeTile(int row, int col, int width, int height, double factor, OutputSize output);

// The core's box inside the enlarged tile, fractional (left, top, right, bottom).
struct TileBox {
    double left = 0, top = 0, right = 0, bottom = 0;
};
TileBox enlargedCoreBox(const TilePlacement& tile, double scaleX, double scaleY);

// 6 + int(90.0 * done / total): the progress target posted after a tile.
int sharpenProgressTarget(int done, int total);

}  // namespace sharpener
