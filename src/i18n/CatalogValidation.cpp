/*
 * Loads the language catalogs at start-up and makes sure each required key can be looked up.
 * Validation collects the gaps of all languages into one message and throws it; the preparing step
 * catches that, prints a warning and fills the gaps, so incomplete files do not stop the program.
 */
#include "i18n/CatalogValidation.h"

#include <iostream>
#include <vector>

#include "base/BestEffort.h"
#include "base/Text.h"
#include "i18n/RequiredLanguageKeys.h"
#include "storage/Locations.h"
#include "storage/StorageConstants.h"

namespace sharpener {

std::string _language_validation_message(const LanguageCatalogs& catalogs) {
    std::vector<std::string> lines;
    for (auto code : SUPPORTED_LANGUAGES) {
        const Catalog& catalog = catalogFor(catalogs, code);
        std::string missing;
        for (auto key : REQUIRED_LANGUAGE_KEYS) {
            const std::string* text = catalog.find(key);
            // A text of nothing but white space is reported just like an absent key.
            if (text != nullptr && !trimText(*text).empty()) continue;
            if (!missing.empty()) missing += ", ";
            missing += key;
        }
        if (!missing.empty()) lines.push_back(std::string(code) + ": " + missing);
    }
    if (lines.empty()) return {};
    std::string message = "Language files are incomplete:\n";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) message += "\n";
        message += lines[i];
    }
    return message;
}

void _validate_language_catalogs(const LanguageCatalogs& catalogs) {
    const std::string message = _language_validation_message(catalogs);
    if (!message.empty()) throw LanguageCatalogError(message);
}

void _validate_language_catalogs() { _validate_language_catalogs(LANGUAGE_CATALOGS); }

void _fill_missing_language_keys(LanguageCatalogs& catalogs) {
    for (auto code : SUPPORTED_LANGUAGES) {
        // The pointer is looked up afresh for each language, because emplace_back may move the
        // catalogs and invalidate earlier pointers.
        Catalog* catalog = nullptr;
        for (auto& [entryCode, entryCatalog] : catalogs) {
            if (entryCode == code) catalog = &entryCatalog;
        }
        if (catalog == nullptr) {
            catalogs.emplace_back(std::string(code), Catalog{});
            catalog = &catalogs.back().second;
        }
        for (auto key : REQUIRED_LANGUAGE_KEYS) {
            // contains() is true for a blank text as well, so a blank entry triggers the warning
            // but is left as it is. An absent key shows up as its own name.
            if (!catalog->contains(key)) catalog->set(std::string(key), std::string(key));
        }
    }
}

void _prepare_language_catalogs(const std::filesystem::path& path, std::ostream& warnings) {
    // Assigned before validation, so that the filling below works on the catalogs the program will
    // use.
    LANGUAGE_CATALOGS = _load_language_catalogs(path);
    try {
        _validate_language_catalogs(LANGUAGE_CATALOGS);
    } catch (const LanguageCatalogError& error) {
        // A broken error stream must not stop the program.
        bestEffort([&] {
            warnings << "Sprachwarnung: " << error.what() << "\n";
            warnings.flush();
        });
        _fill_missing_language_keys(LANGUAGE_CATALOGS);
    }
}

void _prepare_language_catalogs() {
    const std::filesystem::path path =
        withFallback("finding the language file", std::filesystem::path(), [] { return _languages_path(); });
    _prepare_language_catalogs(path, std::cerr);
}

}  // namespace sharpener
