/*
 * Sorts a decoder's technical message into a text key by searching it for known phrases. The
 * groups are tried in order and the first hit wins, so a message with both "permission denied" and
 * "unsupported" gives "image_unreadable".
 */
#include "errors/OpenFailure.h"

#include <algorithm>
#include <array>
#include <cctype>

#include "errors/MemoryPattern.h"

namespace sharpener {

namespace {

// Case matters here: the words must be lower case, as the caller lowers the text first.
bool containsAny(const std::string& text, std::initializer_list<std::string_view> words) {
    return std::any_of(words.begin(), words.end(),
                       [&](std::string_view word) { return text.find(word) != std::string::npos; });
}

}  // namespace

std::string openFailureKey(std::string_view technical) {
    if (matchesMemoryPattern(technical)) return {};
    std::string text(technical);
    // Taking unsigned char matters, since tolower is undefined for negative values such as UTF-8
    // bytes in a signed char.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (containsAny(text, {"not found", "no such file"})) return "image_missing";
    if (containsAny(text, {"permission denied", "access is denied", "is a folder", "not a regular file",
                           "for reading"}))
        return "image_unreadable";
    if (containsAny(text, {"not a known file format", "not in a known format", "unsupported",
                           "unknown format", "no loader", "not a known"}))
        return "image_unsupported";
    return "image_damaged";
}

}  // namespace sharpener
