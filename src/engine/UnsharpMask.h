#pragma once
#include "engine/Image.h"

namespace sharpener {

// Radius of the box that, applied `passes` times, approximates a Gaussian of standard
// deviation `radius` (extended box blur; integer part plus a fractional edge weight).
float gaussianBoxRadius(float radius, int passes);

// Gaussian blur approximated by three extended box blurs per direction, horizontal first,
// with Pillow's 24-bit fixed-point weights and edge replication (ImageFilter.GaussianBlur).
Image gaussianBlur(const Image& source, double radius);

// Pillow's ImageFilter.UnsharpMask(radius, percent, threshold): where |source - blurred|
// exceeds threshold, source + diff * percent / 100 (integer division) clipped to 0..255;
// elsewhere the source value.
Image unsharpMask(const Image& source, double radius, int percent, int threshold);

}  // namespace sharpener
