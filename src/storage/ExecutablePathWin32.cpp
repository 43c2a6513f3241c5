#include <windows.h>

#include <string>
#include <system_error>

#include "storage/ExecutablePath.h"

namespace sharpener {

std::filesystem::path executablePath() {
    // Long paths may exceed MAX_PATH; the call says so by filling the buffer completely.
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            break;
        }
        if (buffer.size() >= 32768) return {};
        buffer.resize(buffer.size() * 2);
    }
    std::error_code ec;
    std::filesystem::path path = std::filesystem::weakly_canonical(std::filesystem::path(buffer), ec);
    return ec ? std::filesystem::path(buffer) : path;
}

}  // namespace sharpener
