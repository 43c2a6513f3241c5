#pragma once
#include <ctime>
#include <optional>

namespace sharpener {

// The moment in the user's time zone; nothing when the system cannot convert it.
std::optional<std::tm> localTime(std::time_t moment);

}  // namespace sharpener
