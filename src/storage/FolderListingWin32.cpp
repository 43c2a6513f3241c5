/*
 * Lists a folder with the Win32 find calls. The folder is first rewritten to its extended-length
 * form, which serves for the search only; the entries returned carry the folder as the caller gave
 * it.
 */
#include <windows.h>

#include <algorithm>
#include <system_error>

#include "storage/FolderListing.h"

namespace sharpener {

namespace {

// "\\?\C:\...", "\\?\UNC\server\share\...": no 260-character limit, no reinterpretation.
std::wstring extendedLength(const std::filesystem::path& folder) {
    // The "\\?\" prefix switches off Windows' own handling of relative parts, ".." and forward
    // slashes, so all of that is settled before it is added.
    std::wstring text = std::filesystem::absolute(folder).lexically_normal().native();
    std::replace(text.begin(), text.end(), L'/', L'\\');
    while (text.size() > 3 && text.back() == L'\\') text.pop_back();
    if (text.rfind(L"\\\\?\\", 0) == 0) return text;
    // "\\server\share" loses its two leading backslashes and becomes "\\?\UNC\server\share".
    if (text.rfind(L"\\\\", 0) == 0) return L"\\\\?\\UNC\\" + text.substr(2);
    return L"\\\\?\\" + text;
}

class FindHandle {
public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }

private:
    HANDLE handle_;
};

}  // namespace

std::vector<FolderEntry> listFolder(const std::filesystem::path& folder) {
    std::wstring pattern = extendedLength(folder);
    // A drive root such as "C:\" still ends in its backslash.
    pattern += pattern.back() == L'\\' ? L"*" : L"\\*";
    WIN32_FIND_DATAW data{};
    const FindHandle find(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &data, FindExSearchNameMatch,
                                           nullptr, FIND_FIRST_EX_LARGE_FETCH));
    if (find.get() == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND) return {};  // a folder without any entry
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    std::vector<FolderEntry> entries;
    do {
        const std::wstring name = data.cFileName;
        // In a do-while loop, continue goes to the condition, so the search still moves on.
        if (name == L"." || name == L"..") continue;
        const bool regular =
            (data.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) == 0;
        entries.push_back({folder / name, regular});
    } while (FindNextFileW(find.get(), &data));
    // FindNextFileW returns zero at the end and on failure alike; only the error code tells them
    // apart.
    const DWORD error = GetLastError();
    if (error != ERROR_NO_MORE_FILES)
        throw std::system_error(static_cast<int>(error), std::system_category());
    return entries;
}

}  // namespace sharpener
