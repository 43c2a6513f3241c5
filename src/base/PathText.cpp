/*
 * Copies text byte by byte through std::u8string both ways, because the char8_t type makes
 * std::filesystem::path treat it as UTF-8.
 */
#include "base/PathText.h"

namespace sharpener {

std::filesystem::path pathFromUtf8(std::string_view text) {
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8FromPath(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

}  // namespace sharpener
