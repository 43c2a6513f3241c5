#pragma once
#include <filesystem>
#include <string_view>

#include "storage/SaveTarget.h"

namespace sharpener {

// Writes `bytes` to `target` so that a failure or a crash never leaves it half-written:
// - a new or existing regular file is replaced at once by a complete temporary file from the
//   same folder (unnamed where the system offers that, else a short name); an existing file
//   keeps its permission bits;
// - a symbolic link is followed and stays a link;
// - a character device is written into when `devices` allows it, never replaced;
// - anything else is refused as resolveSaveTarget() describes.
// Stale temporary files of ours in the folder are removed first, on the first save into it
// of the process. The folder must exist.
// Throws SaveTargetError or std::system_error.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         DeviceTargets devices = DeviceTargets::Refuse);

// Whether new files can be made in `folder`, asked by making and removing one temporary file of
// ours there. Throws std::system_error (read-only disk, no permission, not a folder).
void checkFolderTakesNewFiles(const std::filesystem::path& folder);

}  // namespace sharpener
