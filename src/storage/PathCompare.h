#pragma once
#include <filesystem>

namespace sharpener {

// The path absolute and normalised by the platform's rules, for comparing paths as text: on
// Windows one kind of slash and lower case, as its file systems compare names.
std::filesystem::path::string_type comparablePath(const std::filesystem::path& path);

}  // namespace sharpener
