#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sharpener {

// A run-length encoded BMP (8 bits per pixel with compression 1, 4 bits with compression 2),
// which the fallback decoder's library does not read.
struct RleBitmap {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // top row first
};

// Whether the header says RLE8 or RLE4.
bool isRleBmp(const std::string& bytes);

// The picture's size from the header; nothing when the header is damaged.
std::optional<std::pair<int, int>> rleBmpSize(const std::string& bytes);

// Expands the runs through the palette. Pixels the runs skip (by a jump or an early end of a
// line) take the palette's first colour. Throws std::runtime_error for a damaged header or
// runs that leave the data.
RleBitmap decodeRleBmp(const std::string& bytes);

}  // namespace sharpener
