#pragma once
#include <filesystem>
#include <stdexcept>

namespace sharpener {

// Whether a save may write straight into an existing character device (such as /dev/null on
// the command line). A device is never replaced, and every other non-regular file is refused.
enum class DeviceTargets { Refuse, WriteInto };

enum class SaveTargetKind { NewFile, RegularFile, CharacterDevice };

struct SaveTarget {
    std::filesystem::path path;  // symbolic links followed: the file that receives the data
    SaveTargetKind kind = SaveTargetKind::NewFile;
};

// A target that must not be written; the message says why in a few words.
class SaveTargetError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Follows symbolic links at the target (the link stays and its target is written, also when
// that does not exist yet) and checks what is there. Throws SaveTargetError for a folder, a
// pipe, socket or device (a character device only when `devices` refuses it), a file with
// further hard links (no update of every name at once can be made safe against a crash), and
// std::system_error for a link loop or a file the user may not write: a file without any
// write permission counts as read-only even for the administrator.
SaveTarget resolveSaveTarget(const std::filesystem::path& target, DeviceTargets devices);

}  // namespace sharpener
