#include "storage/Settings.h"

#include <optional>
#include <system_error>

#include "base/BestEffort.h"
#include "base/PathText.h"
#include "base/Text.h"
#include "storage/LanguageDetection.h"
#include "storage/Locations.h"
#include "storage/StorageConstants.h"
#include "storage/TextFile.h"

namespace sharpener {

namespace fs = std::filesystem;

namespace {

// Both files hold one short line; anything longer is not a setting of ours and is never read whole.
constexpr std::size_t kSettingsFileMaxBytes = 8192;

bool isRegularFile(const fs::path& path) {
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

// create_directories accepts an existing file of that name on some libraries; we do not.
void createFolder(const fs::path& folder) {
    fs::create_directories(folder);
    if (!fs::is_directory(folder)) {
        throw fs::filesystem_error("cannot create folder", folder,
                                   std::make_error_code(std::errc::not_a_directory));
    }
}

}  // namespace

fs::path _load_last_image_directory() {
    std::optional<fs::path> remembered;
    // Any trouble with the remembered folder means starting in Pictures.
    bestEffort([&] {
        const fs::path file = _folderpx1_path();
        if (!isRegularFile(file)) return;
        const std::string text = trimText(readUtf8File(file, kSettingsFileMaxBytes));
        if (text.empty()) return;
        const fs::path folder = expandUser(pathFromUtf8(text));
        std::error_code ec;
        if (fs::is_directory(folder, ec)) remembered = folder;
    });
    return remembered ? *remembered : _windows_pictures_directory();
}

void _save_last_image_directory(const fs::path& opened_file) {
    // Remembering the folder is a convenience; the user is never bothered with it.
    bestEffort([&] {
        if (opened_file.empty()) return;
        const fs::path folder = fs::absolute(expandUser(opened_file)).parent_path();
        std::error_code ec;
        if (folder.empty() || !fs::is_directory(folder, ec)) return;
        const std::string text = utf8FromPath(folder);
        if (!isValidUtf8(text)) return;
        createFolder(_settings_directory());
        writeTextFile(_folderpx1_path(), text);
    });
}

void _save_last_image_directory(const std::string& opened_file_utf8) {
    bestEffort([&] { _save_last_image_directory(pathFromUtf8(opened_file_utf8)); });
}

void _save_last_image_directory(const char* opened_file_utf8) {
    if (opened_file_utf8 != nullptr) _save_last_image_directory(std::string(opened_file_utf8));
}

std::string _load_application_language() {
    std::string saved;
    // An unreadable preference counts as none.
    bestEffort([&] {
        const fs::path file = _language_file_path();
        if (!isRegularFile(file)) return;
        const std::string code = toUpperAscii(trimText(readUtf8File(file, kSettingsFileMaxBytes)));
        if (isSupportedLanguage(code)) saved = code;
    });
    return saved.empty() ? _detect_windows_language() : saved;
}

void _save_language_preference(std::string_view language_code) {
    const std::string code = toUpperAscii(language_code);
    if (!isSupportedLanguage(code)) return;
    createFolder(_settings_directory());
    writeTextFile(_language_file_path(), code);
}

void _ensure_application_directories() { createFolder(_settings_directory()); }

}  // namespace sharpener
