#include "storage/AtomicFile.h"

#include "storage/AtomicFileSteps.h"
#include "storage/TempFiles.h"

namespace sharpener {

namespace fs = std::filesystem;

namespace atomic_file {

fs::path folderOf(const fs::path& file) {
    const fs::path folder = file.parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

}  // namespace atomic_file

using namespace atomic_file;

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
