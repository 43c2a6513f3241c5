#pragma once
#include <string>
#include <string_view>

namespace sharpener {

// Text safe to print on a terminal: control characters (C0, DEL, C1), the bidirectional
// overrides and bytes that are not UTF-8 are shown as escapes ("\x1b", "\u202e"), so that a
// file name cannot move the cursor, recolour or reorder the screen. A backslash stays as it is.
std::string terminalText(std::string_view text);

}  // namespace sharpener
