/*
 * Classifies what stands at a path whose links were already followed, and throws for whatever must
 * not be written.
 */
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "storage/AtomicFileSteps.h"

namespace sharpener::atomic_file {

void classifyExisting(SaveTarget& result, DeviceTargets devices) {
    struct stat info {};
    if (::stat(result.path.c_str(), &info) != 0) {
        // Nothing is there, so the kind stays NewFile; a missing parent folder ends here too.
        if (errno == ENOENT) return;
        throw std::system_error(errno, std::generic_category());
    }
    if (S_ISDIR(info.st_mode)) throw SaveTargetError("it is a folder, not a file");
    if (S_ISCHR(info.st_mode) && devices == DeviceTargets::WriteInto) {
        result.kind = SaveTargetKind::CharacterDevice;
    } else if (!S_ISREG(info.st_mode)) {
        throw SaveTargetError("it is a device, pipe or socket, not a regular file, so it is not replaced");
    } else {
        // Replacing one name would leave the other names on the old content.
        if (info.st_nlink > 1) throw SaveTargetError(kHardLinkedTarget);
        result.kind = SaveTargetKind::RegularFile;
    }
    // The rename only asks the folder; the file's own permission must count as well.
    if (::access(result.path.c_str(), W_OK) != 0) throw std::system_error(errno, std::generic_category());
    // access() lets root write whatever the mode says, so a file with mode 0444 is caught by its
    // bits. A device is written in place and needs only access().
    if (result.kind != SaveTargetKind::CharacterDevice && (info.st_mode & 0222) == 0)
        throw std::system_error(std::make_error_code(std::errc::permission_denied));
}

}  // namespace sharpener::atomic_file
