/*
 * Implements the environment helpers with the POSIX calls, passing bytes through without any
 * conversion.
 */
#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "base/Environment.h"

namespace sharpener {

std::optional<std::string> environmentText(const char* name) {
    const char* value = std::getenv(name);
    // Unset gives nothing, whereas a variable set to empty gives an empty string.
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

std::optional<std::filesystem::path> environmentPath(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return std::filesystem::path(value);
}

void setEnvironmentVariable(const char* name, std::string_view value) {
    // The copy supplies the terminating null a string_view may lack; 1 overwrites an existing
    // value.
    if (::setenv(name, std::string(value).c_str(), 1) != 0)
        throw std::system_error(errno, std::generic_category());
}

void unsetEnvironmentVariable(const char* name) {
    if (::unsetenv(name) != 0) throw std::system_error(errno, std::generic_category());
}

}  // namespace sharpener
