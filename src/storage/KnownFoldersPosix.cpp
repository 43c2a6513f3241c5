#include "storage/KnownFolders.h"

namespace sharpener {

// Only Windows has known folders.
std::optional<std::filesystem::path> _known_pictures_folder() { return std::nullopt; }

std::optional<std::filesystem::path> _known_profile_folder() { return std::nullopt; }

}  // namespace sharpener
