#include "storage/LanguageDetection.h"

namespace sharpener {

// Only Windows has a UI language apart from the locale.
std::optional<std::uint16_t> _system_ui_language() { return std::nullopt; }

}  // namespace sharpener
