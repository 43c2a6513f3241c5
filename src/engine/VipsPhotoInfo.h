#pragma once
// Engine-internal: includes the image library, so only engine sources include this header.
#include <vips/vips8>

#include "engine/PhotoInfo.h"

namespace sharpener {

// The EXIF orientation of a loaded image, 1 ... 8; 1 when absent or out of range.
int orientationOf(const vips::VImage& image);

// Whether the orientation turns the picture by a quarter, swapping width and height.
bool swapsAxes(int orientation);

// Profile, EXIF, XMP and resolution of a loaded image as they fit its upright 8-bit RGB
// pixels (the alpha plane is filled by the decoder). A profile is kept only when the pixels stay
// in its colour space; others are converted to sRGB by the decoder and carry none.
PhotoInfo photoInfoOf(const vips::VImage& image);

// The image with the fields the savers write: profile, EXIF (orientation 1), XMP and the
// resolution.
vips::VImage withPhotoInfo(vips::VImage image, const PhotoInfo& info);

}  // namespace sharpener
