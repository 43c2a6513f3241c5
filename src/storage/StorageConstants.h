/*
 * Keeps the storage names, the language codes and the tables per language as compile-time
 * constants, with two linear searches over them. Codes are compared exactly, so a caller with free
 * text must upper-case it first. A new language needs a place in the code list and in each table,
 * and both array sizes must grow with it.
 */
#pragma once
#include <array>
#include <string_view>
#include <utility>

namespace sharpener {

// Language codes in the one order used everywhere (catalogs, flag buttons); "EN" is the fallback.
inline constexpr std::array<std::string_view, 5> SUPPORTED_LANGUAGES{"DE", "EN", "ES", "FR", "IT"};
inline constexpr std::string_view FALLBACK_LANGUAGE = "EN";

inline constexpr std::string_view KRV_REG_DIR = "mresreg";
inline constexpr std::string_view KRV_LANG_FILE = "sharpener.bin";
inline constexpr std::string_view KRV_FOLDER_FILE = "sharpener.txt";
inline constexpr std::string_view KRV_AI_FILE = "realesr-general-x4v3.onnx";
inline constexpr std::string_view KRV_MAKER_DIR = "VELQUORA";
inline constexpr std::string_view KRV_AI_SUBDIR = "AI-Bibliothek";
inline constexpr std::string_view KRV_LOGS_SUBDIR = "logs";
inline constexpr std::string_view KRV_LANGUAGES_FILE = "languages.json";
inline constexpr std::string_view KRV_ICON_FILE = "_KRV_icon.ico";
inline constexpr std::string_view KRV_LOGO_FILE = "l.png";
inline constexpr std::string_view KRV_STARTUP_LOG_FILE = "startup_error.log";

using LanguageTable = std::array<std::pair<std::string_view, std::string_view>, 5>;

// An array with too few pairs still compiles and is filled up with empty ones, so a forgotten
// language shows only as an empty view at run time.
inline constexpr LanguageTable KRV_FLAG_FILES{{{"DE", "flag_de.png"},
                                               {"EN", "flag_en.png"},
                                               {"ES", "flag_es.png"},
                                               {"FR", "flag_fr.png"},
                                               {"IT", "flag_it.png"}}};

// Page names only; the location they belong to is not part of the table.
inline constexpr LanguageTable KRV_HELP_URL{
    {{"DE", "de.html"}, {"EN", "en.html"}, {"ES", "es.html"}, {"FR", "fr.html"}, {"IT", "it.html"}}};

// Empty view when the code has no entry.
constexpr std::string_view languageTableEntry(const LanguageTable& table, std::string_view code) {
    for (const auto& [key, value] : table) {
        // With the flag table, "FR" stops at the fourth pair and gives "flag_fr.png", while "fr"
        // matches nothing.
        if (key == code) return value;
    }
    return {};
}

constexpr bool isSupportedLanguage(std::string_view code) {
    for (auto supported : SUPPORTED_LANGUAGES) {
        if (supported == code) return true;
    }
    return false;
}

}  // namespace sharpener
