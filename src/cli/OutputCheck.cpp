/*
 * Checks the place for results before the work starts and turns each problem into a
 * std::invalid_argument with a readable path. An output folder takes precedence: when one is
 * given, the single output file is not looked at. Otherwise the file's own name is judged first,
 * then what a save would replace, then the folder around it.
 */
#include "cli/OutputCheck.h"

#include <stdexcept>
#include <system_error>

#include "base/PathText.h"
#include "storage/AtomicFile.h"
#include "storage/FileErrorText.h"

namespace fs = std::filesystem;

namespace sharpener {

namespace {

std::string quoted(const fs::path& path) { return "\"" + utf8FromPath(path) + "\""; }

bool namesFolder(const fs::path& path) {
    const fs::path name = path.filename();
    std::error_code ec;
    // A path such as "out/" has an empty filename, so it counts as a folder even when nothing
    // exists there yet. An is_directory error gives false and leaves the verdict to the later
    // checks.
    return name.empty() || name == "." || name == ".." || fs::is_directory(path, ec);
}

void checkFolder(const fs::path& folder, const std::string& what) {
    std::error_code ec;
    const fs::file_status status = fs::status(folder, ec);
    if (fs::exists(status) && !fs::is_directory(status))
        throw std::invalid_argument(what + " " + quoted(folder) + " is a file, not a folder.");
    // A status that could not be read also lands here, and an error from create_directories then
    // becomes the message.
    if (!fs::exists(status)) {
        fs::create_directories(folder, ec);
        if (ec)
            throw std::invalid_argument("Cannot create " + what + " " + quoted(folder) + ": " +
                                        fileErrorText(ec) + ".");
    }
    try {
        checkFolderTakesNewFiles(folder);
    } catch (const std::system_error& e) {
        throw std::invalid_argument("Cannot write into " + what + " " + quoted(folder) + ": " +
                                    fileErrorText(e.code()) + ".");
    }
}

}  // namespace

void checkOutputLocation(const CliOptions& options) {
    if (options.outputDir) {
        checkFolder(*options.outputDir, "the output folder");
        return;
    }
    if (!options.output) return;
    const fs::path& output = *options.output;
    if (namesFolder(output))
        throw std::invalid_argument("--output " + quoted(output) + " names a folder; give a file name.");
    // system_error is caught first because it is a std::exception too; the other order would lose
    // the fileErrorText wording.
    try {
        // A device such as /dev/null is written into; its folder is not written.
        if (resolveSaveTarget(output, DeviceTargets::WriteInto).kind == SaveTargetKind::CharacterDevice)
            return;
    } catch (const std::system_error& e) {
        throw std::invalid_argument("Cannot write --output " + quoted(output) + ": " +
                                    fileErrorText(e.code()) + ".");
    } catch (const std::exception& e) {
        throw std::invalid_argument("Cannot write --output " + quoted(output) + ": " + e.what() + ".");
    }
    const fs::path folder = output.parent_path();
    // A bare "photo.png" has an empty parent path, which stands for the current folder.
    checkFolder(folder.empty() ? fs::path(".") : folder, "the folder of --output");
}

}  // namespace sharpener
