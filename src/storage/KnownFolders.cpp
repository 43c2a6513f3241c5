#include "storage/KnownFolders.h"

#include <memory>

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The shell headers need the base declarations above.
#include <objbase.h>
#include <shlobj.h>
#endif

namespace sharpener {

std::optional<std::filesystem::path> _known_pictures_folder() {
#ifdef _WIN32
    try {
        // {33E28130-4E1E-4676-835A-98395C3BC3BB}
        static const GUID pictures = {
            0x33e28130, 0x4e1e, 0x4676, {0x83, 0x5a, 0x98, 0x39, 0x5c, 0x3b, 0xc3, 0xbb}};
        PWSTR raw = nullptr;
        const HRESULT hr = SHGetKnownFolderPath(pictures, 0, nullptr, &raw);
        // The buffer is ours to free whatever the call returned.
        const std::unique_ptr<wchar_t, decltype(&CoTaskMemFree)> owned(raw, &CoTaskMemFree);
        if (hr != S_OK || raw == nullptr || raw[0] == L'\0') return std::nullopt;
        return std::filesystem::path(raw);
    } catch (...) {
        return std::nullopt;
    }
#else
    return std::nullopt;
#endif
}

}  // namespace sharpener
