#include "storage/AtomicFile.h"

#include <cerrno>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <system_error>

#include "storage/TempFiles.h"

#ifndef _WIN32
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sharpener {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void raiseErrno() { throw std::system_error(errno, std::generic_category()); }

fs::path folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

#ifndef _WIN32

// Closes the descriptor on every path out; close errors after a successful fsync are moot.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

void writeAll(int fd, std::string_view bytes, off_t offset = -1) {
    while (!bytes.empty()) {
        const ssize_t written = offset < 0 ? ::write(fd, bytes.data(), bytes.size())
                                           : ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (written < 0) {
            if (errno == EINTR) continue;
            raiseErrno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
        if (offset >= 0) offset += written;
    }
}

// Fills a temporary file that holds our lock, so that no sweep takes it while it is written.
void fillTempFile(int fd, std::string_view bytes, const std::optional<mode_t>& keepMode) {
    if (::flock(fd, LOCK_EX) != 0) raiseErrno();
    if (keepMode) (void)::fchmod(fd, *keepMode);  // the default permission bits are a fine fallback
    writeAll(fd, bytes);
    if (::fsync(fd) != 0) raiseErrno();
}

std::optional<mode_t> existingMode(const SaveTarget& target) {
    struct stat info {};
    if (target.kind == SaveTargetKind::NewFile || ::stat(target.path.c_str(), &info) != 0)
        return std::nullopt;
    return info.st_mode & 07777;
}

// An unnamed file in the folder, given a short name only for the instant before the rename.
// Nothing when the file system has no unnamed files; then a named one is used.
std::optional<fs::path> writeUnnamedThenName(const fs::path& folder, std::string_view bytes,
                                             const std::optional<mode_t>& keepMode) {
#ifdef O_TMPFILE
    FileDescriptor fd(::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666));
    if (!fd.valid()) return std::nullopt;
    fillTempFile(fd.get(), bytes, keepMode);
    const fs::path temp = folder / newTempFileName();
    const std::string self = "/proc/self/fd/" + std::to_string(fd.get());
    if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) != 0) return std::nullopt;
    return temp;
#else
    (void)folder, (void)bytes, (void)keepMode;
    return std::nullopt;
#endif
}

fs::path writeNamed(const fs::path& folder, std::string_view bytes, const std::optional<mode_t>& keepMode) {
    const fs::path temp = folder / newTempFileName();
    FileDescriptor fd(::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!fd.valid()) raiseErrno();
    try {
        fillTempFile(fd.get(), bytes, keepMode);
    } catch (...) {
        (void)::unlink(temp.c_str());  // the write failed already; this only tidies up
        throw;
    }
    return temp;
}

void replaceWithTempFile(const SaveTarget& target, std::string_view bytes) {
    const fs::path folder = folderOf(target.path);
    const std::optional<mode_t> keepMode = existingMode(target);
    std::optional<fs::path> temp = writeUnnamedThenName(folder, bytes, keepMode);
    if (!temp) temp = writeNamed(folder, bytes, keepMode);
    if (::rename(temp->c_str(), target.path.c_str()) != 0) {
        const int error = errno;
        (void)::unlink(temp->c_str());  // the rename failed already; this only tidies up
        throw std::system_error(error, std::generic_category());
    }
}

void updateInPlace(const SaveTarget& target, std::string_view bytes) {
    FileDescriptor fd(::open(target.path.c_str(), O_WRONLY | O_CLOEXEC));
    if (!fd.valid()) raiseErrno();
    const int reserved = ::posix_fallocate(fd.get(), 0, static_cast<off_t>(bytes.size()));
    if (reserved != 0 && reserved != EOPNOTSUPP && reserved != EINVAL)
        throw std::system_error(reserved, std::generic_category());
    writeAll(fd.get(), bytes, 0);
    if (::ftruncate(fd.get(), static_cast<off_t>(bytes.size())) != 0 || ::fsync(fd.get()) != 0) raiseErrno();
}

void writeIntoDevice(const SaveTarget& target, std::string_view bytes) {
    FileDescriptor fd(::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) raiseErrno();
    writeAll(fd.get(), bytes);
}

#else

void replaceWithTempFile(const SaveTarget& target, std::string_view bytes) {
    const fs::path temp = folderOf(target.path) / newTempFileName();
    std::error_code ec;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            fs::remove(temp, ec);
            throw std::system_error(std::make_error_code(std::errc::io_error));
        }
    }
    fs::rename(temp, target.path, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throw std::system_error(ec);
    }
}

// resolveSaveTarget() reports neither kind on Windows.
void updateInPlace(const SaveTarget&, std::string_view) { throw std::logic_error("not built on Windows"); }
void writeIntoDevice(const SaveTarget&, std::string_view) { throw std::logic_error("not built on Windows"); }

#endif

}  // namespace

void writeFileAtomically(const fs::path& target, std::string_view bytes, DeviceTargets devices) {
    const SaveTarget resolved = resolveSaveTarget(target, devices);
    switch (resolved.kind) {
        case SaveTargetKind::CharacterDevice:
            writeIntoDevice(resolved, bytes);
            return;
        case SaveTargetKind::HardLinkedFile:
            updateInPlace(resolved, bytes);
            return;
        case SaveTargetKind::NewFile:
        case SaveTargetKind::RegularFile:
            break;
    }
    removeStaleTempFiles(folderOf(resolved.path), resolved.path.filename().string());
    replaceWithTempFile(resolved, bytes);
}

}  // namespace sharpener
