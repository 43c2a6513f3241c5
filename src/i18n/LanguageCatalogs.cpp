#include "i18n/LanguageCatalogs.h"

#include <nlohmann/json.hpp>

#include "storage/Locations.h"
#include "storage/StorageConstants.h"
#include "storage/Text.h"
#include "storage/TextFile.h"

namespace sharpener {

LanguageCatalogs LANGUAGE_CATALOGS = emptyLanguageCatalogs();

namespace {

using Json = nlohmann::ordered_json;

// Strings as they are; a whole number as its digits; anything else as its JSON text.
std::string textOf(const Json& value) {
    if (value.is_string()) return value.get<std::string>();
    return value.dump();
}

}  // namespace

LanguageCatalogs emptyLanguageCatalogs() {
    LanguageCatalogs catalogs;
    for (auto code : SUPPORTED_LANGUAGES) catalogs.emplace_back(std::string(code), Catalog{});
    return catalogs;
}

const Catalog& catalogFor(const LanguageCatalogs& catalogs, std::string_view language_code) {
    static const Catalog empty;
    for (const auto& [code, catalog] : catalogs) {
        if (code == language_code) return catalog;
    }
    return empty;
}

LanguageCatalogs _load_language_catalogs(const std::filesystem::path& path) {
    try {
        const std::string bytes = readFileBytes(path);
        // The JSON reader would skip a byte-order mark; the file format forbids one.
        if (bytes.starts_with("\xEF\xBB\xBF") || !isValidUtf8(bytes)) return emptyLanguageCatalogs();
        const Json document = Json::parse(bytes);
        if (!document.is_object()) return emptyLanguageCatalogs();
        const auto languages = document.find("languages");
        if (languages == document.end()) return emptyLanguageCatalogs();
        if (!languages->is_object()) return emptyLanguageCatalogs();

        LanguageCatalogs catalogs = emptyLanguageCatalogs();
        for (auto& [code, catalog] : catalogs) {
            const auto entry = languages->find(code);
            if (entry == languages->end() || !entry->is_object()) continue;
            // The reader already kept the last value of a repeated key, in the key's first place.
            for (const auto& [key, value] : entry->items()) catalog.set(key, textOf(value));
        }
        return catalogs;
    } catch (...) {
        return emptyLanguageCatalogs();
    }
}

LanguageCatalogs _load_language_catalogs() {
    try {
        return _load_language_catalogs(_languages_path());
    } catch (...) {
        return emptyLanguageCatalogs();
    }
}

}  // namespace sharpener
