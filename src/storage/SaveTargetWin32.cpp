/*
 * Decides whether a path is free, a replaceable regular file or a target to refuse. The checks go
 * from the name alone to the attributes and then to an open handle, and the kind becomes
 * RegularFile only after the last one passes.
 */
#include <windows.h>

#include <system_error>

#include "storage/AtomicFileSteps.h"
#include "storage/ReservedNames.h"

namespace sharpener::atomic_file {

void classifyExisting(SaveTarget& result, DeviceTargets) {
    // Comes before the file system calls, which for such a name would ask the device instead of a
    // file.
    if (isReservedDeviceName(result.path))
        throw SaveTargetError(
            "Windows keeps this name for a device (such as NUL or CON); choose another name");
    // Windows has no device files at ordinary paths.
    const DWORD attributes = GetFileAttributesW(result.path.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD error = GetLastError();
        // No such file or no such folder: the kind stays NewFile.
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return;
        throw std::system_error(static_cast<int>(error), std::system_category());
    }
    if (attributes & FILE_ATTRIBUTE_DIRECTORY) throw SaveTargetError("it is a folder, not a file");
    if (attributes & FILE_ATTRIBUTE_READONLY)
        throw std::system_error(std::make_error_code(std::errc::permission_denied));
    // Opening for reading attributes only: a file others hold open still counts its links.
    const HANDLE file = CreateFileW(result.path.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
    BY_HANDLE_FILE_INFORMATION info{};
    // The link count is read through a handle; the attributes above do not hold it.
    const BOOL known = GetFileInformationByHandle(file, &info);
    // Fetched before CloseHandle(), which may overwrite the thread's last error.
    const DWORD error = GetLastError();
    CloseHandle(file);
    if (!known) throw std::system_error(static_cast<int>(error), std::system_category());
    // A second name would keep the old content after a replacement.
    if (info.nNumberOfLinks > 1) throw SaveTargetError(kHardLinkedTarget);
    result.kind = SaveTargetKind::RegularFile;
}

}  // namespace sharpener::atomic_file
