/*
 * Holds the process-wide catalogs and loads them from the language file. Bytes are read up to a
 * size limit, checked for encoding, then parsed; a failure at any stage yields the empty set with
 * all supported codes present.
 */
#include "i18n/LanguageCatalogs.h"

#include <optional>
#include <utility>

#include "base/BestEffort.h"
#include "base/Text.h"
#include "i18n/LanguageFileJson.h"
#include "storage/Locations.h"
#include "storage/StorageConstants.h"
#include "storage/TextFile.h"

namespace sharpener {

LanguageCatalogs LANGUAGE_CATALOGS = emptyLanguageCatalogs();

LanguageCatalogs emptyLanguageCatalogs() {
    LanguageCatalogs catalogs;
    for (auto code : SUPPORTED_LANGUAGES) catalogs.emplace_back(std::string(code), Catalog{});
    return catalogs;
}

const Catalog& catalogFor(const LanguageCatalogs& catalogs, std::string_view language_code) {
    // Static, so the returned reference stays valid after the call. A reference to a found catalog
    // lasts only as long as the caller's catalogs are not replaced.
    static const Catalog empty;
    for (const auto& [code, catalog] : catalogs) {
        if (code == language_code) return catalog;
    }
    return empty;
}

LanguageCatalogs languageCatalogsFromBytes(std::string_view bytes) {
    // The format forbids a byte-order mark.
    if (bytes.starts_with("\xEF\xBB\xBF") || !isValidUtf8(bytes)) return emptyLanguageCatalogs();
    std::optional<LanguageCatalogs> catalogs = parseLanguageFile(bytes);
    return catalogs ? std::move(*catalogs) : emptyLanguageCatalogs();
}

LanguageCatalogs _load_language_catalogs(const std::filesystem::path& path) {
    return withFallback("reading the language file", emptyLanguageCatalogs, [&] {
        return languageCatalogsFromBytes(readFileBytes(path, kLanguageFileMaxBytes));
    });
}

LanguageCatalogs _load_language_catalogs() {
    // Finding the path happens before the other overload's own fallback applies, so a failure
    // there is caught here.
    try {
        return _load_language_catalogs(_languages_path());
    } catch (...) {
        return emptyLanguageCatalogs();
    }
}

}  // namespace sharpener
