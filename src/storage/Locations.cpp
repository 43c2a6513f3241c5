#include "storage/Locations.h"

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "storage/KnownFolders.h"
#include "storage/StorageConstants.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <pwd.h>
#include <unistd.h>
#endif

namespace sharpener {

namespace fs = std::filesystem;

namespace {

// An environment variable that is set and not empty.
std::optional<fs::path> environmentPath(const char* name) {
#ifdef _WIN32
    const std::wstring wide(name, name + std::char_traits<char>::length(name));
    const wchar_t* value = _wgetenv(wide.c_str());
    if (value == nullptr || *value == L'\0') return std::nullopt;
    return fs::path(value);
#else
    const char* value = std::getenv(name);
    if (value == nullptr || *value == '\0') return std::nullopt;
    return fs::path(value);
#endif
}

#ifndef _WIN32
std::optional<fs::path> accountHome(const passwd* entry) {
    if (entry == nullptr || entry->pw_dir == nullptr || *entry->pw_dir == '\0') return std::nullopt;
    return fs::path(entry->pw_dir);
}
#endif

template <typename Char>
bool isSeparator(Char c) {
#ifdef _WIN32
    return c == Char('/') || c == Char('\\');
#else
    return c == Char('/');
#endif
}

bool isExistingFolder(const fs::path& path) {
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

}  // namespace

fs::path homeDirectory() {
#ifdef _WIN32
    if (auto profile = environmentPath("USERPROFILE")) return *profile;
    auto drive = environmentPath("HOMEDRIVE");
    auto rest = environmentPath("HOMEPATH");
    if (drive && rest) return fs::path(drive->native() + rest->native());
    return {};
#else
    if (auto home = environmentPath("HOME")) return *home;
    return accountHome(getpwuid(getuid())).value_or(fs::path());
#endif
}

fs::path expandUser(const fs::path& path) {
    const auto& native = path.native();
    if (native.empty() || native[0] != '~') return path;
    std::size_t end = 1;
    while (end < native.size() && !isSeparator(native[end])) ++end;
    fs::path home;
    if (end == 1) {
        home = homeDirectory();
    } else {
#ifdef _WIN32
        // "~name" means a sibling of the own profile folder, as Windows shells read it.
        const fs::path own = homeDirectory();
        if (own.empty()) return path;
        home = own.parent_path() / fs::path(native.substr(1, end - 1));
#else
        const std::string user(native.substr(1, end - 1));
        auto found = accountHome(getpwnam(user.c_str()));
        if (!found) return path;
        home = *found;
#endif
    }
    if (home.empty()) return path;
    if (end >= native.size()) return home;
    return home / fs::path(native.substr(end + 1));
}

fs::path _appdata_directory() {
    if (auto appdata = environmentPath("APPDATA")) return *appdata;
    return homeDirectory() / "AppData" / "Roaming";
}

fs::path _runtime_base_directory() {
    std::error_code ec;
    fs::path executable;
#ifdef _WIN32
    std::vector<wchar_t> buffer(MAX_PATH);
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) break;
        if (length < buffer.size()) {
            executable = fs::path(std::wstring(buffer.data(), length));
            break;
        }
        if (buffer.size() >= 32768) break;
        buffer.resize(buffer.size() * 2);
    }
#else
    executable = fs::read_symlink("/proc/self/exe", ec);
    if (ec) executable.clear();
#endif
    if (!executable.empty()) {
        fs::path resolved = fs::weakly_canonical(executable, ec);
        if (!ec && resolved.has_parent_path()) return resolved.parent_path();
    }
    // Without the executable's path the working folder is the best remaining guess.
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
    if (!home.empty() && isExistingFolder(pictures)) return pictures;
    return home;
}

fs::path _windows_pictures_directory() { return _windows_pictures_directory(_known_pictures_folder()); }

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
    static const Locations locations = Locations::compute();
    return locations;
}

}  // namespace sharpener
