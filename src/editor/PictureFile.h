#pragma once
#include <QImage>
#include <filesystem>
#include <optional>

namespace sharpener {

// The picture of an existing file, decoded completely and converted to RGBA; nothing when the
// file is missing or cannot be decoded.
std::optional<QImage> readRgbaPicture(const std::filesystem::path& path);

}  // namespace sharpener
