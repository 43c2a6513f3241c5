/*
 * Converts with localtime_s, which here takes the result first and returns nonzero on failure.
 */
#include "base/LocalTime.h"

namespace sharpener {

std::optional<std::tm> localTime(std::time_t moment) {
    std::tm local{};
    if (localtime_s(&local, &moment) != 0) return std::nullopt;
    return local;
}

}  // namespace sharpener
