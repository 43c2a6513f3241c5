#pragma once
#include <filesystem>
#include <optional>
#include <string>

namespace sharpener {

// Replaces "startup_error.log" in the program folder with the text (platform line endings);
// the file's path, or nothing when it could not be written. Never throws.
std::optional<std::filesystem::path> _write_startup_log(const std::string& error_text,
                                                        const std::filesystem::path& folder);

// The last `count` code points of a UTF-8 text.
std::string lastCodePoints(const std::string& text, std::size_t count);

}  // namespace sharpener
