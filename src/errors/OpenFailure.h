#pragma once
#include <string>
#include <string_view>

namespace sharpener {

// What a photographer needs to know about a photo that would not open, as the text key of a
// plain sentence: "image_missing", "image_unreadable" (no access, a folder), "image_unsupported"
// (a format the program does not read) or "image_damaged" (broken, truncated or empty; also any
// other failure of the decoder). Empty for memory failures, whose friendly text the error box
// gives itself.
std::string openFailureKey(std::string_view technical);

}  // namespace sharpener
