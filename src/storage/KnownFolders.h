#pragma once
#include <filesystem>
#include <optional>

namespace sharpener {

// The user's Pictures known folder as Windows reports it; nothing on other systems or when the
// call fails or gives an empty path.
std::optional<std::filesystem::path> _known_pictures_folder();

}  // namespace sharpener
