#pragma once
#include <string>

#include "engine/Image.h"

namespace sharpener {

// The region of image, whose pixels are in the colour space of iccProfile, converted to sRGB for
// a screen (relative colorimetric). Throws EngineError when the profile cannot be used.
Image srgbForDisplay(const Image& image, const std::string& iccProfile, int left, int top, int width,
                     int height);

// Whether pixels in the colour space of iccProfile look on an sRGB screen as they stand (within one
// level over a grid of the colour cube), so showing them needs no conversion. An empty profile
// is sRGB.
bool showsAsSrgb(const std::string& iccProfile);

}  // namespace sharpener
