#include <windows.h>

#include <stdexcept>
#include <system_error>

#include "storage/AtomicFileSteps.h"
#include "storage/TempFiles.h"

namespace sharpener::atomic_file {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void raiseLastError(DWORD error) {
    throw std::system_error(static_cast<int>(error), std::system_category());
}

// Closes the handle on every path out.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle) : handle_(handle) {}
    ~FileHandle() {
        if (valid()) CloseHandle(handle_);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    HANDLE get() const { return handle_; }
    bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// Writes everything and flushes it to the disk; the error code of the first failure, else 0.
DWORD writeAndFlush(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = bytes.size() > 0x40000000 ? 0x40000000 : static_cast<DWORD>(bytes.size());
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return GetLastError();
        bytes.remove_prefix(written);
    }
    return FlushFileBuffers(file) ? 0 : GetLastError();
}

}  // namespace

void replaceWithTempFile(const SaveTarget& target, std::string_view bytes) {
    const fs::path temp = folderOf(target.path) / newTempFileName();
    DWORD error = 0;
    {
        // No sharing: a sweep cannot delete the file while it is written.
        FileHandle file(
            CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file.valid()) raiseLastError(GetLastError());
        error = writeAndFlush(file.get(), bytes);
    }
    if (error == 0) {
        // ReplaceFileW keeps the existing file's attributes, security and creation time; a new
        // target, or a volume that cannot replace, takes the plain move.
        if (target.kind == SaveTargetKind::RegularFile &&
            ReplaceFileW(target.path.c_str(), temp.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr,
                         nullptr))
            return;
        if (MoveFileExW(temp.c_str(), target.path.c_str(),
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return;
        error = GetLastError();
    }
    DeleteFileW(temp.c_str());  // the write failed already; this only tidies up
    raiseLastError(error);
}

// resolveSaveTarget() reports no devices on Windows.
void writeIntoDevice(const SaveTarget&, std::string_view) { throw std::logic_error("not built on Windows"); }

void checkNewFileIn(const fs::path& folder) {
    const fs::path probe = folder / newTempFileName();
    const HANDLE file = CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
    if (file == INVALID_HANDLE_VALUE) raiseLastError(GetLastError());
    CloseHandle(file);
}

void removeIfUnlocked(const fs::path& file) {
    // A file a writer holds open cannot be deleted on Windows; it stays for a later sweep.
    DeleteFileW(file.c_str());
}

}  // namespace sharpener::atomic_file
