#pragma once
#include <string>

namespace sharpener {

// The EXIF block (with or without the "Exif\0\0" prefix) without its second image directory,
// which holds the embedded thumbnail. A block too short or malformed to edit comes back empty:
// no EXIF is better than EXIF that shows another picture.
std::string exifWithoutThumbnail(const std::string& exif);

// The XMP packet with a tiff:Orientation of 1, in attribute or element form.
std::string xmpWithUprightOrientation(std::string xmp);

}  // namespace sharpener
