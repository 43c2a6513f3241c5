#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace sharpener {

// Paths travel through the program as UTF-8 text; these convert at the file-system boundary so
// that Windows does not fall back to the ANSI code page.
std::filesystem::path pathFromUtf8(std::string_view text);
std::string utf8FromPath(const std::filesystem::path& path);

}  // namespace sharpener
