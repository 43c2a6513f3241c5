/*
 * Builds a comparison key from the path's text without resolving links: "C:/Img/../A.PNG" becomes
 * "c:\a.png". The key is for comparing, not for display.
 */
#include <algorithm>
#include <cwctype>

#include "storage/PathCompare.h"

namespace sharpener {

std::filesystem::path::string_type comparablePath(const std::filesystem::path& path) {
    std::filesystem::path::string_type text = std::filesystem::absolute(path).lexically_normal().native();
    std::replace(text.begin(), text.end(), L'/', L'\\');
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

}  // namespace sharpener
