#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace sharpener {

// The Windows UI language id (GetUserDefaultUILanguage); nothing elsewhere or on failure.
using UiLanguageQuery = std::function<std::optional<std::uint16_t>()>;

std::optional<std::uint16_t> _system_ui_language();

// Replaces the query that detection uses; returns the previous one. An empty query restores
// the system's. Meant for tests.
UiLanguageQuery setUiLanguageQuery(UiLanguageQuery query);

// Language name of the process locale, e.g. "de_DE.UTF-8"; empty when there is none.
std::string _process_locale_name();

// "DE" for primary language 7 and so on; empty for other languages or no value.
std::string _language_from_ui_language(std::optional<std::uint16_t> ui_language);

// The supported code a locale name starts with, e.g. "fr-CA" -> "FR"; empty otherwise.
std::string _language_from_locale_name(std::string_view locale_name);

// Windows UI language, else the process locale, else "EN".
std::string _detect_windows_language();
std::string _detect_windows_language(std::optional<std::uint16_t> ui_language, std::string_view locale_name);

}  // namespace sharpener
