/*
 * Hands the text to withCrLf, since Windows text files use CR LF.
 */
#include "base/LineEndings.h"

namespace sharpener {

std::string withPlatformLineEndings(std::string_view text) { return withCrLf(text); }

}  // namespace sharpener
