/*
 * Decides whether paths mean one file by identity instead of spelling.
 */
#include "storage/FileIdentity.h"

namespace sharpener {

namespace fs = std::filesystem;

bool isSameFile(const fs::path& a, const fs::path& b) {
    const std::optional<FileIdentity> first = fileIdentity(a);
    // Without the test of first, two missing paths would count as the same file, since two empty
    // optionals compare equal.
    return first && first == fileIdentity(b);
}

std::optional<FileLocation> fileLocation(const fs::path& path) {
    if (const auto identity = fileIdentity(path)) return FileLocation{*identity, {}};
    const fs::path name = path.filename();
    if (name.empty() || name == "." || name == "..") return std::nullopt;
    const fs::path folder = path.parent_path();
    // A bare "a.txt" has an empty parent path.
    const auto folderIdentity = fileIdentity(folder.empty() ? fs::path(".") : folder);
    if (!folderIdentity) return std::nullopt;
    return FileLocation{*folderIdentity, comparableName(name)};
}

}  // namespace sharpener
