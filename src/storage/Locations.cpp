/*
 * Works out where the program's settings, model, logs, language files and pictures are. User data
 * hangs below the APPDATA folder and shipped files below the executable's folder. The free
 * functions look up their base folder on each call, whereas startLocations() keeps one snapshot,
 * so the two can differ once the environment changes.
 */
#include "storage/Locations.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "base/Environment.h"
#include "storage/ExecutablePath.h"
#include "storage/KnownFolders.h"
#include "storage/StorageConstants.h"

namespace sharpener {

namespace fs = std::filesystem;

namespace {

// Windows takes both slashes; elsewhere the preferred one is the only one.
bool isSeparator(fs::path::value_type c) { return c == '/' || c == fs::path::preferred_separator; }

// The error code overload makes a path that cannot be examined count as no folder instead of
// throwing.
bool isExistingFolder(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

// For "~bob/pics" the name ends at index 4, so "bob" is looked up and "pics" is appended to that
// home. An unknown user or an empty home leaves the path as it was.
fs::path expandUser(const fs::path& path) {
    const auto& native = path.native();
    if (native.empty() || native[0] != '~') return path;
    std::size_t end = 1;
    while (end < native.size() && !isSeparator(native[end])) ++end;
    fs::path home;
    if (end == 1) {
        home = homeDirectory();
    } else {
        auto found = namedUserHome(fs::path(native.substr(1, end - 1)));
        if (!found) return path;
        home = *found;
    }
    if (home.empty()) return path;
    // With nothing after the name, substr(end + 1) below would start past the end and throw.
    if (end >= native.size()) return home;
    // The separator is skipped because operator/ would take "/pics" as absolute and drop the home
    // folder.
    return home / fs::path(native.substr(end + 1));
}

fs::path _appdata_directory() {
    if (auto appdata = environmentPath("APPDATA")) return *appdata;
    return homeDirectory() / "AppData" / "Roaming";
}

fs::path _runtime_base_directory() {
    const fs::path executable = executablePath();
    if (executable.has_parent_path()) return executable.parent_path();
    // Without the executable's path the working folder is the best remaining guess.
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? fs::path(".") : cwd;
}

fs::path _settings_directory() { return _appdata_directory() / KRV_REG_DIR; }

fs::path _model_directory() { return _appdata_directory() / KRV_MAKER_DIR / KRV_AI_SUBDIR; }

fs::path _model_path() { return _model_directory() / KRV_AI_FILE; }

fs::path _logs_directory() { return _appdata_directory() / KRV_MAKER_DIR / KRV_LOGS_SUBDIR; }

fs::path _folderpx1_path() { return _settings_directory() / KRV_FOLDER_FILE; }

fs::path _language_file_path() { return _settings_directory() / KRV_LANG_FILE; }

fs::path _languages_path() { return _runtime_base_directory() / KRV_LANGUAGES_FILE; }

fs::path _flag_image_path(std::string_view language_code) {
    const std::string_view file = languageTableEntry(KRV_FLAG_FILES, language_code);
    if (file.empty()) throw std::out_of_range("no flag file for language " + std::string(language_code));
    return _runtime_base_directory() / file;
}

fs::path _windows_pictures_directory(const std::optional<fs::path>& known_folder) {
    if (known_folder && isExistingFolder(*known_folder)) return *known_folder;
    const fs::path home = homeDirectory();
    const fs::path pictures = home / "Pictures";
    // With an empty home, "Pictures" would be looked up in the working folder.
    if (!home.empty() && isExistingFolder(pictures)) return pictures;
    return home;
}

fs::path _windows_pictures_directory() { return _windows_pictures_directory(_known_pictures_folder()); }

// APPDATA is read once, so the paths built on it agree with each other; KRV_AI_DIR must be set
// before KRV_AI_PATH.
Locations Locations::compute() {
    Locations locations;
    locations.APPDATA_DIRECTORY = _appdata_directory();
    locations.KRV_REG_PATH = locations.APPDATA_DIRECTORY / KRV_REG_DIR;
    locations.KRV_AI_DIR = locations.APPDATA_DIRECTORY / KRV_MAKER_DIR / KRV_AI_SUBDIR;
    locations.KRV_AI_PATH = locations.KRV_AI_DIR / KRV_AI_FILE;
    locations.RUNTIME_BASE_DIRECTORY = _runtime_base_directory();
    return locations;
}

const Locations& startLocations() {
    // Initialisation of a local static is thread-safe, so concurrent first callers get the same
    // object.
    static const Locations locations = Locations::compute();
    return locations;
}

}  // namespace sharpener
