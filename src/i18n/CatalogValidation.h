#pragma once
#include <filesystem>
#include <iosfwd>
#include <stdexcept>
#include <string>

#include "i18n/LanguageCatalogs.h"

namespace sharpener {

// Raised by the validation; the message lists the missing keys per language.
class LanguageCatalogError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// "Language files are incomplete:\n" and one line per incomplete language, or empty when every
// catalog defines every required key with a non-blank text.
std::string _language_validation_message(const LanguageCatalogs& catalogs);

// Throws LanguageCatalogError when a required key is missing or blank.
void _validate_language_catalogs(const LanguageCatalogs& catalogs);
void _validate_language_catalogs();  // LANGUAGE_CATALOGS

// Adds every absent required key with the key itself as its text; blank texts stay blank.
void _fill_missing_language_keys(LanguageCatalogs& catalogs);

// The start-up step: load into LANGUAGE_CATALOGS, validate, and on failure write
// "Sprachwarnung: " + message to `warnings` and fill the missing keys. Never fails.
void _prepare_language_catalogs(const std::filesystem::path& path, std::ostream& warnings);
void _prepare_language_catalogs();  // the program folder's file, warnings to standard error

}  // namespace sharpener
