#pragma once
#include <filesystem>
#include <optional>

namespace sharpener {

// Known folders as Windows reports them (SHGetKnownFolderPath); nothing on other systems or
// when the call fails or gives an empty path.
std::optional<std::filesystem::path> _known_pictures_folder();  // FOLDERID_Pictures
std::optional<std::filesystem::path> _known_profile_folder();   // FOLDERID_Profile

}  // namespace sharpener
