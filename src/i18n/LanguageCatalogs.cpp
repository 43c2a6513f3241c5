/*
 * Turns the bytes of a language file into one catalog per supported code. The bytes are checked,
 * then parsed; a failed check throws, and withFallback in the loaders turns that into empty
 * catalogs. The loaders only return their result and leave LANGUAGE_CATALOGS to the caller.
 */
#include "i18n/LanguageCatalogs.h"

#include <optional>
#include <stdexcept>
#include <string>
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

// The result refers into `catalogs`, so it must not be kept across a replacement of them.
const Catalog& catalogFor(const LanguageCatalogs& catalogs, std::string_view language_code) {
    // Static, so the reference returned for an unknown code outlives the call.
    static const Catalog empty;
    for (const auto& [code, catalog] : catalogs) {
        if (code == language_code) return catalog;
    }
    return empty;
}

namespace {

// The catalogs of a language file's bytes; throws why there are none, naming the file `name`.
LanguageCatalogs catalogsOrThrow(std::string_view bytes, const std::string& name) {
    // The format forbids a byte-order mark.
    if (bytes.starts_with("\xEF\xBB\xBF")) throw std::runtime_error(name + " starts with a byte-order mark");
    // The parser copies string bytes unchecked and relies on this test.
    if (!isValidUtf8(bytes)) throw std::runtime_error(name + " is not valid UTF-8");
    std::optional<LanguageCatalogs> catalogs = parseLanguageFile(bytes);
    // `[]` and `{"languages": 1}` throw here, but `{}` passes: the parser takes an absent member
    // as an empty object.
    if (!catalogs) throw std::runtime_error(name + " is not one JSON object with a \"languages\" object");
    return std::move(*catalogs);
}

}  // namespace

LanguageCatalogs languageCatalogsFromBytes(std::string_view bytes) {
    return withFallback("reading the language file", emptyLanguageCatalogs,
                        [&] { return catalogsOrThrow(bytes, "the language file"); });
}

LanguageCatalogs _load_language_catalogs(const std::filesystem::path& path) {
    return withFallback("reading the language file", emptyLanguageCatalogs, [&] {
        return catalogsOrThrow(readFileBytes(path, kLanguageFileMaxBytes), path.string());
    });
}

LanguageCatalogs _load_language_catalogs() {
    // The path is looked up inside the lambda, so a throw from the lookup also ends in empty
    // catalogs.
    return withFallback("finding the language file", emptyLanguageCatalogs,
                        [] { return _load_language_catalogs(_languages_path()); });
}

}  // namespace sharpener
