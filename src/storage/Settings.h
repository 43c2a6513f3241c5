#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace sharpener {

// The folder of the last opened image, else the Pictures folder. Never fails.
std::filesystem::path _load_last_image_directory();

// Remembers the folder of the file just opened (UTF-8 text or path). Every error is swallowed.
void _save_last_image_directory(const std::filesystem::path& opened_file);
void _save_last_image_directory(const std::string& opened_file_utf8);
void _save_last_image_directory(const char* opened_file_utf8);

// The saved language preference when it is a supported code, else the detected language.
std::string _load_application_language();

// Writes the code (upper-cased) to the language preference file; an unsupported code is ignored.
// Throws std::filesystem::filesystem_error when the folder or file cannot be written.
void _save_language_preference(std::string_view language_code);

// Creates the settings folder with its parents. Throws std::filesystem::filesystem_error.
void _ensure_application_directories();

}  // namespace sharpener
