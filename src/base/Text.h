#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace sharpener {

// Strips white space at both ends: ASCII white space and the Unicode space characters
// (U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000) in UTF-8.
std::string trimText(std::string_view text);

// Byte length of the white-space character (as trimText counts it) starting at pos; 0 if none.
std::size_t whitespaceLengthAt(std::string_view text, std::size_t pos);

// Upper-cases ASCII letters only; language codes are ASCII.
std::string toUpperAscii(std::string_view text);

// Lower-cases ASCII letters only, for file extensions and option values.
std::string toLowerAscii(std::string_view text);

// Strict UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool isValidUtf8(std::string_view bytes);

}  // namespace sharpener
