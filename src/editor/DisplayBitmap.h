#pragma once
#include <QImage>
#include <string>

#include "engine/Image.h"

namespace sharpener {

// The region of image as a canvas bitmap, its colours converted from iccProfile to the screen's
// sRGB; without a profile the pixels are sRGB already. A profile that cannot be used shows the
// pixels as they stand rather than no picture.
QImage displayBitmap(const Image& image, const std::string& iccProfile, int left, int top, int width,
                     int height);

// The whole image.
QImage displayBitmap(const Image& image, const std::string& iccProfile);

}  // namespace sharpener
