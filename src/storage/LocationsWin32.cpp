/*
 * Takes the own profile folder from environment variables, then from a system lookup, and looks
 * for another user's home as a folder beside it.
 */
#include <system_error>

#include "base/Environment.h"
#include "storage/KnownFolders.h"
#include "storage/Locations.h"

namespace sharpener {

std::filesystem::path homeDirectory() {
    if (auto profile = environmentPath("USERPROFILE")) return *profile;
    auto drive = environmentPath("HOMEDRIVE");
    auto rest = environmentPath("HOMEPATH");
    // Joined as plain text: "C:" and "\Users\me" give "C:\Users\me".
    if (drive && rest) return std::filesystem::path(drive->native() + rest->native());
    return _known_profile_folder().value_or(std::filesystem::path());
}

std::optional<std::filesystem::path> namedUserHome(const std::filesystem::path& name) {
    const std::filesystem::path own = homeDirectory();
    // An empty home has no parent, so the name would be sought in the current folder.
    if (own.empty()) return std::nullopt;
    std::error_code ec;
    const std::filesystem::path sibling = own.parent_path() / name;
    if (!std::filesystem::is_directory(sibling, ec)) return std::nullopt;
    return sibling;
}

}  // namespace sharpener
