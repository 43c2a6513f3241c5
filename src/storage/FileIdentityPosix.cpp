/*
 * Takes a file's identity from stat(), which follows links, so a dangling link has none.
 */
#include <sys/stat.h>

#include "storage/FileIdentity.h"

namespace sharpener {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0) return std::nullopt;
    return FileIdentity{static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino)};
}

// Compared exactly: "A.txt" and "a.txt" differ.
std::filesystem::path::string_type comparableName(const std::filesystem::path& name) { return name.native(); }

}  // namespace sharpener
