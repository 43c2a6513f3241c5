/*
 * Resolves dots by text alone and keeps case: "/a/b/../C" becomes "/a/C".
 */
#include "storage/PathCompare.h"

namespace sharpener {

std::filesystem::path::string_type comparablePath(const std::filesystem::path& path) {
    return std::filesystem::absolute(path).lexically_normal().native();
}

}  // namespace sharpener
