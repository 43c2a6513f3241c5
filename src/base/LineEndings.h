#pragma once
#include <string>
#include <string_view>

namespace sharpener {

// Every LF not already preceded by CR becomes CR LF, so converting twice changes nothing.
std::string withCrLf(std::string_view text);

// The text with the platform's line ending: CR LF on Windows, unchanged elsewhere.
std::string withPlatformLineEndings(std::string_view text);

}  // namespace sharpener
