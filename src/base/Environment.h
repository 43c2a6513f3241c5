#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sharpener {

// Environment variables as UTF-8 text. Windows reads and writes them with the wide-character
// calls, so a folder name outside the ANSI code page survives.

// The value, empty or not; nothing when the variable is unset.
std::optional<std::string> environmentText(const char* name);

// The value as a path when it is set and not empty.
std::optional<std::filesystem::path> environmentPath(const char* name);

// For this process and the libraries it loads afterwards. Throws std::system_error.
void setEnvironmentVariable(const char* name, std::string_view value);
void unsetEnvironmentVariable(const char* name);

}  // namespace sharpener
