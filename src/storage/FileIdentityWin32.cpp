#include <windows.h>

#include <algorithm>
#include <cwctype>

#include "storage/FileIdentity.h"

namespace sharpener {

std::optional<FileIdentity> fileIdentity(const std::filesystem::path& path) {
    if (path.empty()) return std::nullopt;
    // Attributes only, shared with everyone: a file others hold open still answers. Folders
    // open only with backup semantics.
    const HANDLE handle = CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                      OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    BY_HANDLE_FILE_INFORMATION info{};
    const BOOL known = GetFileInformationByHandle(handle, &info);
    CloseHandle(handle);
    if (!known) return std::nullopt;
    return FileIdentity{info.dwVolumeSerialNumber,
                        (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow};
}

// Windows drops trailing dots and spaces from a name and compares names without case.
std::filesystem::path::string_type comparableName(const std::filesystem::path& name) {
    std::wstring text = name.native();
    while (!text.empty() && (text.back() == L'.' || text.back() == L' ')) text.pop_back();
    std::transform(text.begin(), text.end(), text.begin(), [](wchar_t c) { return std::towlower(c); });
    return text;
}

}  // namespace sharpener
