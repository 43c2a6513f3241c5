#pragma once
#include <optional>
#include <string>

#include "engine/PhotoInfo.h"

namespace sharpener {

// Edits of encoded files for what the encoder always writes: a resolution (its default is
// 25.4 dpi) and, in JPEG and WebP, an EXIF block. A photo that had neither gets neither. Data
// that is not the expected format comes back unchanged.

// PNG without its pHYs chunk.
std::string pngWithoutResolution(std::string png);

// PNG with one EXIF chunk, before the image data where readers look for it; the encoder writes
// it a second time after the image data, which readers take for a broken directory chain.
std::string pngWithOneExifBeforeImage(std::string png);

// PNG without any EXIF chunk (newer encoders make one from the resolution alone).
std::string pngWithoutExif(std::string png);

// WebP without its EXIF chunk.
std::string webpWithoutExif(std::string webp);

// Whether the PNG whose first bytes are given states a resolution (a pHYs chunk before the
// image data).
bool pngStatesResolution(const std::string& head);

// JPEG whose EXIF segments are replaced by a JFIF header stating the resolution, or only the
// pixel aspect 1:1 when there is none.
std::string jpegWithJfifInsteadOfExif(const std::string& jpeg, const std::optional<Resolution>& resolution);

}  // namespace sharpener
