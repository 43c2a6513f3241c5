#include <windows.h>

#include "base/PathText.h"
#include "engine/SharedLibrary.h"

namespace sharpener::shared_library {

namespace {

// The system's own text for an error code, in the user's language; the number when it has none.
std::string errorText(DWORD code) {
    wchar_t* buffer = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::wstring text(buffer != nullptr ? buffer : L"", length);
    LocalFree(buffer);
    while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' '))
        text.pop_back();
    const std::string number = "error " + std::to_string(code);
    return text.empty() ? number : utf8FromPath(std::filesystem::path(text)) + " (" + number + ")";
}

}  // namespace

std::filesystem::path fileName(std::string_view name, int) { return std::string(name) + ".dll"; }

void* open(const std::filesystem::path& file, std::string& reason) {
    // The library's own folder is searched for the libraries it needs (the providers DLL).
    HMODULE handle = LoadLibraryExW(file.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle) reason = "cannot load " + utf8FromPath(file) + ": " + errorText(GetLastError());
    return reinterpret_cast<void*>(handle);
}

void* symbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}

void close(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }

}  // namespace sharpener::shared_library
