#include <windows.h>
// The shell headers need the base declarations above.
#include <objbase.h>
#include <shlobj.h>

#include <memory>

#include "storage/KnownFolders.h"

namespace sharpener {

namespace {

// The buffer the shell hands back is ours to free whatever the call returned.
std::optional<std::filesystem::path> knownFolder(const KNOWNFOLDERID& id) {
    PWSTR raw = nullptr;
    const HRESULT hr = SHGetKnownFolderPath(id, 0, nullptr, &raw);
    const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(raw, &CoTaskMemFree);
    if (hr != S_OK || raw == nullptr || raw[0] == L'\0') return std::nullopt;
    return std::filesystem::path(raw);
}

}  // namespace

std::optional<std::filesystem::path> _known_pictures_folder() { return knownFolder(FOLDERID_Pictures); }

std::optional<std::filesystem::path> _known_profile_folder() { return knownFolder(FOLDERID_Profile); }

}  // namespace sharpener
