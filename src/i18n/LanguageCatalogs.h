#pragma once
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "i18n/Catalog.h"

namespace sharpener {

// Language code -> catalog, always the five supported codes in their fixed order.
using LanguageCatalogs = std::vector<std::pair<std::string, Catalog>>;

// The process-wide catalogs. Filled once at start-up, afterwards only replaced as a whole
// (a language switch). Touched on the UI thread only.
extern LanguageCatalogs LANGUAGE_CATALOGS;

// Five empty catalogs.
LanguageCatalogs emptyLanguageCatalogs();

// The catalog of a code; an empty one when the code has none.
const Catalog& catalogFor(const LanguageCatalogs& catalogs, std::string_view language_code);

// The catalogs of a language file's bytes; five empty ones for anything but a sound file.
LanguageCatalogs languageCatalogsFromBytes(std::string_view bytes);

// Reads the language file. Never fails: any problem with the file gives five empty catalogs, and
// its reason goes to the debug log.
LanguageCatalogs _load_language_catalogs(const std::filesystem::path& path);
// The language file in the program folder.
LanguageCatalogs _load_language_catalogs();

}  // namespace sharpener
