#pragma once
#include "engine/Image.h"

namespace sharpener {

// Shrinks by whole factors per axis, each output pixel the rounded mean of its fx x fy block;
// the last column and row average the partial blocks that remain. The same fixed-point
// arithmetic as Pillow's Image.reduce, so a fit view matches Image.resize(..., reducing_gap=3).
// Throws std::invalid_argument for an empty image or a factor below 1.
Image reduceBlocks(const Image& source, int fx, int fy);

}  // namespace sharpener
