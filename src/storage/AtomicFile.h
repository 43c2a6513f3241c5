#pragma once
#include <filesystem>
#include <string_view>

#include "storage/SaveTarget.h"

namespace sharpener {

// Writes `bytes` to `target` so that a failure or a crash never leaves it half-written:
// - a new or existing regular file is replaced at once by a complete temporary file from the
//   same folder (unnamed where the system offers that, else a short name); an existing file
//   keeps its permission bits;
// - a file with further hard links is updated in place, so every link sees the result; the
//   space is reserved first, so a full disk fails before the old data changes;
// - a symbolic link is followed and stays a link;
// - a character device is written into when `devices` allows it, never replaced;
// - anything else is refused as resolveSaveTarget() describes.
// Stale temporary files of ours in the folder are removed first. The folder must exist.
// Throws SaveTargetError or std::system_error.
void writeFileAtomically(const std::filesystem::path& target, std::string_view bytes,
                         DeviceTargets devices = DeviceTargets::Refuse);

}  // namespace sharpener
