#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sharpener {

using PlaceholderValues = std::vector<std::pair<std::string, std::string>>;

// Replaces every "{name}" of the given names by its value in one pass, so a value that itself
// contains braces is never expanded again. Unknown names and stray braces stay as they are.
std::string fill_placeholders(std::string_view text, const PlaceholderValues& values);

}  // namespace sharpener
