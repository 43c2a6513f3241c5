/*
 * Ignores the name, so callers need no platform check of their own.
 */
#include "storage/ReservedNames.h"

namespace sharpener {

bool isReservedDeviceName(const std::filesystem::path&) { return false; }

}  // namespace sharpener
