#pragma once
#include <QImage>

#include "engine/Image.h"

namespace sharpener {

// The region of the image as a bitmap in the canvas's native pixel format, so that painting
// is a plain copy. Only the region's pixels are converted.
QImage canvasBitmap(const Image& image, int left, int top, int width, int height);

// The whole image.
QImage canvasBitmap(const Image& image);

}  // namespace sharpener
