#pragma once
#include <filesystem>
#include <string_view>

#include "storage/SaveTarget.h"

// The steps of writeFileAtomically() that differ between Windows and other systems; for the
// storage module's own files only.
namespace sharpener::atomic_file {

// The file's folder, "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// Sets the kind of an existing target, or leaves NewFile when nothing is there; throws as
// resolveSaveTarget() describes.
void classifyExisting(SaveTarget& target, DeviceTargets devices);

// Writes a complete temporary file in the target's folder, then puts it in the target's place at
// once.
void replaceWithTempFile(const SaveTarget& target, std::string_view bytes);
// For the kinds resolveSaveTarget() reports only where the system has them.
void updateInPlace(const SaveTarget& target, std::string_view bytes);
void writeIntoDevice(const SaveTarget& target, std::string_view bytes);

// Removes a stale temporary file unless a writer still holds it.
void removeIfUnlocked(const std::filesystem::path& file);

}  // namespace sharpener::atomic_file
