#pragma once
#include <filesystem>
#include <string_view>

namespace sharpener {

// The folder beside the executable that holds the toolkit's own translations ("qtbase_de.qm", ...).
inline constexpr std::string_view QT_TRANSLATIONS_SUBDIR = "translations";

// Makes the toolkit's own texts (the standard buttons of message boxes, file dialogs) follow the
// language: installs the translation of `language_code` from program_folder / "translations" in
// place of the one installed before. Without a file for the language the toolkit speaks English.
// Returns whether a translation is installed now. Never throws; UI thread only.
bool _install_qt_translations(std::string_view language_code, const std::filesystem::path& program_folder);

}  // namespace sharpener
