#include "storage/AtomicFile.h"

#include <mutex>
#include <set>
#include <utility>

#include "storage/AtomicFileSteps.h"
#include "storage/FileIdentity.h"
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

namespace {

// Leftovers come from crashes of earlier runs, so one sweep per folder and process finds them
// all; a sweep per save would read a large folder once for every photo written into it. The
// path is part of the key, as a deleted folder's identity may come back for a new one.
bool firstSaveInto(const fs::path& folder) {
    const std::optional<FileIdentity> identity = fileIdentity(folder);
    if (!identity) return true;
    static std::mutex mutex;
    static std::set<std::pair<FileIdentity, fs::path::string_type>> swept;
    const std::lock_guard lock(mutex);
    std::error_code ec;
    return swept.emplace(*identity, fs::absolute(folder, ec).native()).second;
}

}  // namespace

void writeFileAtomically(const fs::path& target, std::string_view bytes, DeviceTargets devices) {
    const SaveTarget resolved = resolveSaveTarget(target, devices);
    if (resolved.kind == SaveTargetKind::CharacterDevice) {
        writeIntoDevice(resolved, bytes);
        return;
    }
    const fs::path folder = folderOf(resolved.path);
    if (firstSaveInto(folder)) removeStaleTempFiles(folder, resolved.path.filename().string());
    replaceWithTempFile(resolved, bytes);
}

void checkFolderTakesNewFiles(const fs::path& folder) { checkNewFileIn(folder); }

}  // namespace sharpener
