/*
 * Looks up texts by key in the catalog of the host's current language and derives the application
 * title, file-name suffixes and the way back from a shown text to its key. Each lookup passes
 * current_language to catalogFor afresh, so a language change takes effect on the next call.
 * Settings are trimmed before the title and the suffixes are built from them.
 */
#include "i18n/LanguageHost.h"

#include "base/Text.h"
#include "i18n/LanguageCatalogs.h"
#include "i18n/RequiredLanguageKeys.h"

namespace sharpener {

namespace {

bool isForbiddenInFileName(char c) {
    return std::string_view("<>:\"/\\|?*").find(c) != std::string_view::npos;
}

}  // namespace

std::string LanguageHost::_tr(std::string_view key) const {
    if (key.empty()) return {};
    const std::string* text = catalogFor(LANGUAGE_CATALOGS, current_language).find(key);
    return text != nullptr ? *text : std::string(key);
}

std::string LanguageHost::_language_setting(std::string_view key, std::string_view default_value) const {
    // Only an absent key brings in the default; a stored blank text trims to an empty string.
    const std::string* text = catalogFor(LANGUAGE_CATALOGS, current_language).find(key);
    return trimText(text != nullptr ? std::string_view(*text) : default_value);
}

std::string LanguageHost::_compose_app_title() const {
    const std::string title =
        trimText(_language_setting(KRV_APP_NAME_KEY) + " " + _language_setting(KRV_APP_TITLE_KEY));
    return title.empty() ? std::string("PROGRAMM") : title;
}

std::string LanguageHost::_filename_suffix(std::string_view key, std::string_view fallback) const {
    std::string value = _language_setting(key, fallback);
    // A key stored with a blank text gets past the default above, so the fallback is applied again
    // here.
    if (value.empty()) value = std::string(fallback);
    return sanitizeFilenameSuffix(value);
}

std::string LanguageHost::_canonical_text(std::string_view value) const {
    for (const auto& [code, catalog] : LANGUAGE_CATALOGS) {
        for (const auto& [key, text] : catalog.entries()) {
            if (text == value) return key;
        }
    }
    return std::string(value);
}

std::string sanitizeFilenameSuffix(std::string_view value) {
    std::string prefixed;
    prefixed.reserve(value.size() + 1);
    if (!value.starts_with('_')) prefixed += '_';
    prefixed += value;
    std::string out;
    out.reserve(prefixed.size());
    std::size_t pos = 0;
    while (pos < prefixed.size()) {
        // Each run is collapsed on its own, so a forbidden run next to white space gives two
        // underscores: "a: b" becomes "_a: b" and then "_a__b".
        if (isForbiddenInFileName(prefixed[pos])) {
            while (pos < prefixed.size() && isForbiddenInFileName(prefixed[pos])) ++pos;
            out += '_';
            continue;
        }
        if (whitespaceLengthAt(prefixed, pos) > 0) {
            std::size_t length;
            while ((length = whitespaceLengthAt(prefixed, pos)) > 0) pos += length;
            out += '_';
            continue;
        }
        out += prefixed[pos];
        ++pos;
    }
    return out;
}

}  // namespace sharpener
