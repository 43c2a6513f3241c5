#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

namespace sharpener {

// The user's home folder: HOME when set, else the account database; on Windows USERPROFILE, else
// HOMEDRIVE and HOMEPATH, else the profile known folder.
std::filesystem::path homeDirectory();

// The home folder of the user named, as "~name" means it: the account database's entry, or on
// Windows an existing sibling of the own profile folder (as Windows shells read it). Nothing if
// unknown.
std::optional<std::filesystem::path> namedUserHome(const std::filesystem::path& name);

// A leading "~" or "~user" becomes that user's home folder; anything else is returned unchanged.
std::filesystem::path expandUser(const std::filesystem::path& path);

// APPDATA when set and not empty, else home / "AppData" / "Roaming".
std::filesystem::path _appdata_directory();

// The folder of the running executable, absolute with links resolved.
std::filesystem::path _runtime_base_directory();

std::filesystem::path _settings_directory();  // appdata / "mresreg"
std::filesystem::path _model_directory();     // appdata / "VELQUORA" / "AI-Bibliothek"
std::filesystem::path _model_path();          // model folder / "realesr-general-x4v3.onnx"
std::filesystem::path _logs_directory();      // appdata / "VELQUORA" / "logs"

std::filesystem::path _folderpx1_path();      // settings folder / "sharpener.txt"
std::filesystem::path _language_file_path();  // settings folder / "sharpener.bin"
std::filesystem::path _languages_path();      // program folder / "languages.json"

// Program folder / the code's flag file; throws std::out_of_range for an unsupported code.
std::filesystem::path _flag_image_path(std::string_view language_code);

// The Pictures known folder if it exists, else home / "Pictures" if it exists, else home.
std::filesystem::path _windows_pictures_directory();
// Same rule with the known folder given, so the fallbacks can be exercised anywhere.
std::filesystem::path _windows_pictures_directory(const std::optional<std::filesystem::path>& known_folder);

// The locations fixed at start; they do not change while the program runs.
struct Locations {
    std::filesystem::path APPDATA_DIRECTORY;
    std::filesystem::path KRV_REG_PATH;
    std::filesystem::path KRV_AI_DIR;
    std::filesystem::path KRV_AI_PATH;
    std::filesystem::path RUNTIME_BASE_DIRECTORY;

    // Computed from the environment now.
    static Locations compute();
};

// Computed on the first call and kept for the life of the process.
const Locations& startLocations();

}  // namespace sharpener
