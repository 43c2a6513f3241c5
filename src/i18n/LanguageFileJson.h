#pragma once
#include <cstddef>
#include <optional>
#include <string_view>

#include "i18n/LanguageCatalogs.h"

namespace sharpener {

// Limits of the language file; a file beyond them counts as broken. The shipped file is a few
// dozen kilobytes and three levels deep.
inline constexpr std::size_t kLanguageFileMaxBytes = 16 * 1024 * 1024;
inline constexpr int kLanguageFileMaxDepth = 64;

// The catalogs of a language file's text, read in one pass (time linear in the size, stack
// bounded by the depth limit). Nothing when the text is not one JSON document (RFC 8259) whose
// top level is an object with a "languages" object. A catalog value that nests deeper than the
// limit is left out of its catalog; the rest of the file counts.
// Catalog values that are not strings keep their text from the file: numbers digit for digit,
// nested values without white space. A lone surrogate escape becomes U+FFFD.
// The text must already be valid UTF-8.
std::optional<LanguageCatalogs> parseLanguageFile(std::string_view text);

}  // namespace sharpener
