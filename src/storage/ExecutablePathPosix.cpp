/*
 * Resolves the /proc/self/exe link to the program's real path; a failure gives an empty path.
 */
#include <system_error>

#include "storage/ExecutablePath.h"

namespace sharpener {

std::filesystem::path executablePath() {
    std::error_code ec;
    std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", ec);
    return ec ? std::filesystem::path() : path;
}

}  // namespace sharpener
