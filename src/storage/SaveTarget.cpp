#include "storage/SaveTarget.h"

#include <cerrno>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace sharpener {

namespace fs = std::filesystem;

namespace {

// As many hops as the system itself follows before it reports a loop.
constexpr int kMaxLinkHops = 40;

fs::path followLinks(const fs::path& target) {
    fs::path path = target;
    for (int hops = 0;; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec))) return path;
        if (hops == kMaxLinkHops)
            throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels));
        const fs::path next = fs::read_symlink(path, ec);
        if (ec) throw std::system_error(ec);
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
}

[[noreturn]] void refuse(const char* what) { throw SaveTargetError(what); }

}  // namespace

SaveTarget resolveSaveTarget(const fs::path& target, DeviceTargets devices) {
    SaveTarget result;
    result.path = followLinks(target);
#ifdef _WIN32
    (void)devices;  // Windows has no device files at ordinary paths
    std::error_code ec;
    const fs::file_status status = fs::status(result.path, ec);
    if (!fs::exists(status)) return result;
    if (fs::is_directory(status)) refuse("it is a folder, not a file");
    if (!fs::is_regular_file(status)) refuse("it is not a regular file, so it is not replaced");
    if ((status.permissions() & fs::perms::owner_write) == fs::perms::none)
        throw std::system_error(std::make_error_code(std::errc::permission_denied));
    result.kind = SaveTargetKind::RegularFile;
#else
    struct stat info {};
    if (::stat(result.path.c_str(), &info) != 0) {
        if (errno == ENOENT) return result;
        throw std::system_error(errno, std::generic_category());
    }
    if (S_ISDIR(info.st_mode)) refuse("it is a folder, not a file");
    if (S_ISCHR(info.st_mode) && devices == DeviceTargets::WriteInto) {
        result.kind = SaveTargetKind::CharacterDevice;
    } else if (!S_ISREG(info.st_mode)) {
        refuse("it is a device, pipe or socket, not a regular file, so it is not replaced");
    } else {
        result.kind = info.st_nlink > 1 ? SaveTargetKind::HardLinkedFile : SaveTargetKind::RegularFile;
    }
    // The rename only asks the folder; the file's own permission must count as well.
    if (::access(result.path.c_str(), W_OK) != 0 ||
        (result.kind != SaveTargetKind::CharacterDevice && (info.st_mode & 0222) == 0)) {
        throw std::system_error(std::make_error_code(std::errc::permission_denied));
    }
#endif
    return result;
}

}  // namespace sharpener
