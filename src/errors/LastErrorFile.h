#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace sharpener {

// The executable's file name without its extension; "KRV_APP" when it cannot be determined.
std::string _krv_app_name();

// Where the last-error file goes: logs folder / "<program name>_last_error.txt", the
// application-data folder taken anew from the environment.
std::filesystem::path lastErrorFilePath();

// The file's content: time, program name, context, an empty line and the last 6,000 code points
// of the technical text; lines end in '\n' here and become the platform's ending when written.
std::string lastErrorFileText(std::string_view timestamp, std::string_view app_name, std::string_view context,
                              std::string_view text);

// Replaces the last-error file. The full path of the file, or nothing when writing failed;
// never throws.
std::optional<std::filesystem::path> _krv_write_last_error(std::string_view context, std::string_view text);

}  // namespace sharpener
