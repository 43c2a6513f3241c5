/*
 * Converts with localtime_r, which fills the caller's buffer instead of shared static storage.
 */
#include "base/LocalTime.h"

namespace sharpener {

std::optional<std::tm> localTime(std::time_t moment) {
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) return std::nullopt;
    return local;
}

}  // namespace sharpener
