#pragma once
#include <cstdint>
#include <string>
#include <vips/vips8>

namespace sharpener {

// Decodes a BMP held in memory, for an image library built without a BMP loader (the Windows
// one). RGB, or RGBA when the file has alpha; the resolution the header states, none when it
// states 0. A picture of more than maxPixels comes back as a black image of its size, never
// allocated, for the caller to refuse by its size. Throws vips::VError with the reason, as the
// library's own loaders do.
vips::VImage decodeBmp(const std::string& bytes, std::int64_t maxPixels);

}  // namespace sharpener
