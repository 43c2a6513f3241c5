#pragma once
#include <filesystem>
#include <functional>

namespace sharpener {

// Opens the file manager at file's folder, with the file selected where the system allows it
// (Windows Explorer); false when no file manager could be asked.
bool showInFolder(const std::filesystem::path& file);

// Tests replace the file manager; an empty function restores it.
void setFolderRevealer(std::function<bool(const std::filesystem::path&)> revealer);

}  // namespace sharpener
