/*
 * Finds home folders from the HOME variable or the system's account records. Without a usable
 * record the own home is an empty path, while a named user gives no value.
 */
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "base/Environment.h"
#include "storage/Locations.h"

namespace sharpener {

namespace {

std::optional<std::filesystem::path> accountHome(const passwd* entry) {
    if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0') return std::nullopt;
    // Copied at once, since the next getpw call may overwrite the record.
    return std::filesystem::path(entry->pw_dir);
}

}  // namespace

std::filesystem::path homeDirectory() {
    if (auto home = environmentPath("HOME")) return *home;
    return accountHome(getpwuid(getuid())).value_or(std::filesystem::path());
}

std::optional<std::filesystem::path> namedUserHome(const std::filesystem::path& name) {
    return accountHome(getpwnam(name.c_str()));
}

}  // namespace sharpener
