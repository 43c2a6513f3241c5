#pragma once
#include <filesystem>
#include <vector>

namespace sharpener {

struct FolderEntry {
    std::filesystem::path path;  // the folder as given, then the name
    bool regularFile = false;    // symbolic links followed
};

// What a folder holds, without "." and "..", in no particular order. Throws std::system_error
// when the folder cannot be listed, never an empty list instead. On Windows the folder is read
// through its extended-length form, so a path beyond 260 characters is listed too.
std::vector<FolderEntry> listFolder(const std::filesystem::path& folder);

}  // namespace sharpener
