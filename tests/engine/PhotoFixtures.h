#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Image.h"

namespace sharpener::test {

// A private folder under the temporary folder, removed with its contents at the end.
class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// 24 x 16 pixels in 3 x 2 blocks of 8 x 8 saturated colours, so lossy formats keep each block's
// colour; tools/fixtures/make_photo_fixtures.py draws the same picture.
Image blockPicture();

// A plane of one byte per pixel: 255 on the left half of each block row, falling to 0 on the
// right.
std::vector<std::uint8_t> alphaPlane(int width, int height);

// The samples (channels per pixel) as a viewer shows them for an EXIF orientation, by the
// definitions of the EXIF standard.
std::vector<std::uint8_t> upright(const std::vector<std::uint8_t>& samples, int width, int height,
                                  int channels, int orientation);

// An EXIF block as image files carry it ("Exif\0\0", little-endian TIFF): Make "Cam", the
// orientation, 300 dpi, and a JPEG thumbnail in the second directory when asked.
std::string exifBlock(int orientation, bool thumbnail);

// An XMP packet with a title and a tiff:Orientation of 6.
std::string xmpPacket(const std::string& title);

std::string readFile(const std::filesystem::path& file);

}  // namespace sharpener::test
