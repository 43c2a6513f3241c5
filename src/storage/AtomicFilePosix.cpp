#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <string>
#include <system_error>

#include "storage/AtomicFileSteps.h"
#include "storage/TempFiles.h"

namespace sharpener::atomic_file {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void raiseErrno() { throw std::system_error(errno, std::generic_category()); }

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

void writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            raiseErrno();
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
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

}  // namespace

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

void writeIntoDevice(const SaveTarget& target, std::string_view bytes) {
    FileDescriptor fd(::open(target.path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) raiseErrno();
    writeAll(fd.get(), bytes);
}

void checkNewFileIn(const fs::path& folder) {
    const fs::path probe = folder / newTempFileName();
    const int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) raiseErrno();
    ::close(fd);
    (void)::unlink(probe.c_str());  // a probe that stays is swept as a stale temporary file
}

// Removes the file only if no writer holds its lock and it is still the file we locked.
void removeIfUnlocked(const fs::path& file) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return;
    struct stat opened {
    }, named{};
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) &&
        ::lstat(file.c_str(), &named) == 0 && named.st_dev == opened.st_dev &&
        named.st_ino == opened.st_ino) {
        (void)::unlink(file.c_str());  // a file that stays is swept on a later save
    }
    ::close(fd);
}

}  // namespace sharpener::atomic_file
