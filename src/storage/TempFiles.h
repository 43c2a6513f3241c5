#pragma once
#include <chrono>
#include <filesystem>
#include <string>

namespace sharpener {

// Temporary files of ours beside a file being replaced: ".sharpener-<12 hex digits>.part",
// short enough to fit beside any legal name.
std::string newTempFileName();

// Whether `name` is one of our temporary files: the current form, or the longer
// ".<target name>.<12 hex digits>.part" of earlier versions for this target.
bool isTempFileName(const std::string& name, const std::string& targetName);

// A temporary file untouched for this long, and not locked by a writer, is left over from a
// crash or a kill.
inline constexpr std::chrono::seconds kStaleTempFileAge{60};

// Removes our stale temporary files from `folder`. Never fails; a file it cannot remove stays.
void removeStaleTempFiles(const std::filesystem::path& folder, const std::string& targetName);

}  // namespace sharpener
