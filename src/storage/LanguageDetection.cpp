/*
 * Picks the language code for the program. The Windows UI language is tried first, then the name
 * of the process locale, then the fallback language, and each stage hands on an empty string when
 * it has no answer. The UI language comes from the system or from a replacement query, which is
 * shared state behind a mutex.
 */
#include "storage/LanguageDetection.h"

#include <clocale>
#include <mutex>
#include <utility>

#include "base/BestEffort.h"
#include "base/Environment.h"
#include "base/Text.h"
#include "storage/StorageConstants.h"

namespace sharpener {

namespace {

std::mutex queryMutex;
// Callers hold queryMutex while they use the reference.
UiLanguageQuery& injectedQuery() {
    static UiLanguageQuery query;
    return query;
}

std::optional<std::uint16_t> currentUiLanguage() {
    UiLanguageQuery query;
    {
        // The query is copied under the lock and run after its release, so a query that itself
        // calls setUiLanguageQuery() does not deadlock.
        std::lock_guard lock(queryMutex);
        query = injectedQuery();
    }
    if (!query) return _system_ui_language();
    return withFallback("asking for the UI language", std::nullopt, query);
}

// "LC_CTYPE=de_DE.UTF-8;LC_NUMERIC=C;..." is what glibc gives when the categories differ.
std::string categoryFromComposite(const std::string& composite, std::string_view category) {
    const std::string tag = std::string(category) + "=";
    std::size_t pos = 0;
    while (pos < composite.size()) {
        std::size_t end = composite.find(';', pos);
        if (end == std::string::npos) end = composite.size();
        // For "LC_CTYPE=de_DE.UTF-8;LC_NUMERIC=C" and LC_CTYPE, the tag is 9 long and the entry
        // ends at 20, which leaves the 11 characters "de_DE.UTF-8".
        if (composite.compare(pos, tag.size(), tag) == 0) {
            return composite.substr(pos + tag.size(), end - pos - tag.size());
        }
        pos = end + 1;
    }
    return {};
}

bool isNeutralLocale(const std::string& name) { return name.empty() || name == "C" || name == "POSIX"; }

}  // namespace

UiLanguageQuery setUiLanguageQuery(UiLanguageQuery query) {
    std::lock_guard lock(queryMutex);
    return std::exchange(injectedQuery(), std::move(query));
}

std::string _process_locale_name() {
    // A null locale only asks for the current setting and changes nothing.
    const char* current = std::setlocale(LC_ALL, nullptr);
    std::string name = current != nullptr ? current : "";
    if (name.find('=') != std::string::npos) {
#ifdef LC_MESSAGES
        std::string messages = categoryFromComposite(name, "LC_MESSAGES");
#else
        std::string messages;
#endif
        // LC_MESSAGES names the language of texts, so it goes before LC_CTYPE unless it is neutral
        // or not defined on the platform.
        name = isNeutralLocale(messages) ? categoryFromComposite(name, "LC_CTYPE") : messages;
    }
    if (!isNeutralLocale(name)) return name;
    // The program may not have adopted the user's locale yet; the environment names it.
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        // The first variable that is not empty wins, even if it says "C".
        auto value = environmentText(variable);
        if (value && !value->empty()) return *value;
    }
    return name;
}

std::string _language_from_ui_language(std::optional<std::uint16_t> ui_language) {
    if (!ui_language) return {};
    // The low ten bits hold the primary language, the rest the regional variant: 0x0407 and 0x0807
    // both give 7.
    switch (*ui_language & 0x3FF) {
        case 7:
            return "DE";
        case 9:
            return "EN";
        case 10:
            return "ES";
        case 12:
            return "FR";
        case 16:
            return "IT";
        default:
            return {};
    }
}

std::string _language_from_locale_name(std::string_view locale_name) {
    std::string_view language = locale_name;
    // "_" and "-" separate the territory; "." and "@" start encoding and modifier ("de.UTF-8").
    for (char separator : {'_', '-', '.', '@'}) {
        // Each cut works on what the last one left: "de.UTF-8" becomes "de.UTF" at "-", then "de"
        // at ".".
        const auto pos = language.find(separator);
        if (pos != std::string_view::npos) language = language.substr(0, pos);
    }
    std::string code = toUpperAscii(language);
    return isSupportedLanguage(code) ? code : std::string();
}

std::string _detect_windows_language(std::optional<std::uint16_t> ui_language, std::string_view locale_name) {
    std::string code = _language_from_ui_language(ui_language);
    if (code.empty()) code = _language_from_locale_name(locale_name);
    if (code.empty()) code = std::string(FALLBACK_LANGUAGE);
    return code;
}

std::string _detect_windows_language() {
    const std::string locale =
        withFallback("reading the process locale", std::string(), [] { return _process_locale_name(); });
    return _detect_windows_language(currentUiLanguage(), locale);
}

}  // namespace sharpener
