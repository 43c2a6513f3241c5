#pragma once
#include <string>
#include <string_view>
#include <utility>

#include "storage/StorageConstants.h"

namespace sharpener {

// The text lookups of the application object. They read LANGUAGE_CATALOGS and
// current_language at the moment of the call and never fail.
class LanguageHost {
public:
    LanguageHost() = default;
    explicit LanguageHost(std::string language) : current_language(std::move(language)) {}
    virtual ~LanguageHost() = default;

    // Text of the key in the current language, exactly as stored; the key itself when absent.
    std::string _tr(std::string_view key) const;

    // Trimmed text of the key, or the trimmed default when the key is absent.
    std::string _language_setting(std::string_view key, std::string_view default_value = "") const;

    // "app_name" and "app_title" joined by a blank; "PROGRAMM" when both are blank.
    std::string _compose_app_title() const;

    // A text usable as a file-name suffix: begins with "_" and holds no forbidden characters.
    std::string _filename_suffix(std::string_view key, std::string_view fallback) const;

    // The first key (DE, EN, ES, FR, IT, each in catalog order) whose text equals value; else value.
    std::string _canonical_text(std::string_view value) const;

    // Always one of SUPPORTED_LANGUAGES.
    std::string current_language{FALLBACK_LANGUAGE};
};

// The suffix rule on a given value: leading "_", runs of <>:"/\|?* and runs of white space
// each become one "_".
std::string sanitizeFilenameSuffix(std::string_view value);

}  // namespace sharpener
