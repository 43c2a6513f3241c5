#pragma once
#include <filesystem>
#include <string_view>

#include "storage/SaveTarget.h"

// The steps of writeFileAtomically() that differ between Windows and other systems; for the
// storage module's own files only.
namespace sharpener::atomic_file {

// Why a file with further hard links is not written.
inline constexpr const char* kHardLinkedTarget =
    "the file has further names (hard links), which would all change with it, and such a change "
    "cannot be made safe against an interruption; choose another name";

// The file's folder, "." for a bare name.
std::filesystem::path folderOf(const std::filesystem::path& file);

// Sets the kind of an existing target, or leaves NewFile when nothing is there; throws as
// resolveSaveTarget() describes.
void classifyExisting(SaveTarget& target, DeviceTargets devices);

// Writes a complete temporary file in the target's folder, then puts it in the target's place at
// once.
void replaceWithTempFile(const SaveTarget& target, std::string_view bytes);
// For the kind resolveSaveTarget() reports only where the system has it.
void writeIntoDevice(const SaveTarget& target, std::string_view bytes);

// Makes and removes a temporary file in the folder; throws std::system_error when that fails.
void checkNewFileIn(const std::filesystem::path& folder);

// Removes a stale temporary file unless a writer still holds it.
void removeIfUnlocked(const std::filesystem::path& file);

}  // namespace sharpener::atomic_file
