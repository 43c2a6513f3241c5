/*
 * Passes on the user's Windows display language identifier, with zero turned into no value.
 */
#include <windows.h>

#include "storage/LanguageDetection.h"

namespace sharpener {

std::optional<std::uint16_t> _system_ui_language() {
    const LANGID id = GetUserDefaultUILanguage();
    if (id == 0) return std::nullopt;
    return static_cast<std::uint16_t>(id);
}

}  // namespace sharpener
