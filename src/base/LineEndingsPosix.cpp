/*
 * Returns a plain copy, since LF is the native line ending here.
 */
#include "base/LineEndings.h"

namespace sharpener {

std::string withPlatformLineEndings(std::string_view text) { return std::string(text); }

}  // namespace sharpener
