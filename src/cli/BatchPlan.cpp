/*
 * Turns the parsed options into the list of photos to sharpen, each with a target or an error.
 * planBatch first expands the inputs through addInput, then drops repeated files, then collects
 * the identities of the remaining sources, and only then chooses and checks targets. Problems
 * travel in the items' error text, and later steps pass over an item that already has one.
 * Planning writes no files, so its checks describe the disk as it was at that moment.
 */
#include "cli/BatchPlan.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "base/PathText.h"
#include "base/Text.h"
#include "storage/FileErrorText.h"
#include "storage/FileIdentity.h"
#include "storage/FolderListing.h"
#include "storage/PathCompare.h"
#include "storage/ReservedNames.h"

namespace fs = std::filesystem;

namespace sharpener {

namespace {

// The extension is compared in lower case with its dot, so "A.JPG" is looked up as ".jpg".
bool isPhotoName(const fs::path& file) {
    const std::string name = utf8FromPath(file.filename());
    if (name.empty() || name.front() == '.') return false;
    const std::string ext = toLowerAscii(utf8FromPath(file.extension()));
    return std::find(PHOTO_EXTENSIONS.begin(), PHOTO_EXTENSIONS.end(), ext) != PHOTO_EXTENSIONS.end();
}

const char* extensionOf(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg:
            return ".jpg";
        case ImageFormat::WebP:
            return ".webp";
        case ImageFormat::Png:
            break;
    }
    return ".png";
}

// Where a target writes: its file, or its folder and name, by identity; a path whose folder
// does not exist yet by its absolute, normalised spelling.
using TargetKey = std::pair<std::optional<FileLocation>, fs::path::string_type>;

// Only one half of the key is ever filled, so a target known by location never equals one known by
// spelling.
TargetKey targetKey(const fs::path& target) {
    if (std::optional<FileLocation> location = fileLocation(target)) return {std::move(location), {}};
    return {std::nullopt, comparablePath(target)};
}

// Appends what one input stands for: a single item for a file or a problem, or one item per photo
// for a folder, which may be none.
void addInput(const CliOptions& options, const fs::path& input, std::vector<BatchItem>& items) {
    if (isReservedDeviceName(input)) {
        items.push_back({input,
                         {},
                         {},
                         {},
                         "Windows keeps this name for a device (such as NUL or CON); rename the file"});
        return;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(input, ec);
    // Tested before ec, because status can set ec for a missing file as well, and the message
    // would then be the vaguer one below.
    if (status.type() == fs::file_type::not_found) {
        items.push_back({input, {}, {}, {}, "not found"});
        return;
    }
    if (ec) {
        items.push_back({input, {}, {}, {}, "cannot be read: " + fileErrorText(ec)});
        return;
    }
    // A file named directly is taken whatever its extension; isPhotoName filters only the contents
    // of folders.
    if (!fs::is_directory(status)) {
        items.push_back({input, {}, {}, {}, {}});
        return;
    }
    if (options.output) {
        items.push_back({input, {}, {}, {}, "is a folder; use --output-dir for folders"});
        return;
    }
    try {
        // The listing is complete before the first item is added, so a folder that fails
        // contributes its error and no photos.
        for (const fs::path& photo : photosInFolder(input)) items.push_back({photo, {}, {}, {}, {}});
    } catch (const std::system_error& e) {
        items.push_back({input, {}, {}, {}, "the folder cannot be read: " + fileErrorText(e.code())});
    }
}

// Later names of a photo already in the run are dropped; the first keeps its place.
std::vector<BatchItem> withoutRepeats(std::vector<BatchItem> items, std::vector<std::string>* notes) {
    std::vector<BatchItem> kept;
    std::set<FileIdentity> seen;
    for (BatchItem& item : items) {
        // Items with an error, and files whose identity cannot be read, have nothing to compare
        // and are kept.
        const std::optional<FileIdentity> identity =
            item.error.empty() ? fileIdentity(item.source) : std::nullopt;
        if (identity && !seen.insert(*identity).second) {
            if (notes)
                notes->push_back(utf8FromPath(item.source) +
                                 " is named more than once; it is sharpened once.");
            continue;
        }
        kept.push_back(std::move(item));
    }
    return kept;
}

// Needs either output or outputDir to be set; checkCombination in the option parser sees to that.
void chooseTarget(const CliOptions& options, BatchItem& item) {
    if (options.output) {
        item.target = *options.output;
        item.format = imageFormatForPath(item.target);
        item.devices = DeviceTargets::WriteInto;
        return;
    }
    const ImageFormat format = options.format.value_or(ImageFormat::Png);
    // Only the last extension is replaced: "a.b.jpg" becomes "a.b.png". Inputs "x.jpg" and
    // "x.webp" therefore share the target "x.png", and planBatch refuses the second.
    item.target = *options.outputDir / item.source.filename().replace_extension(extensionOf(format));
    item.format = format;
}

}  // namespace

std::vector<fs::path> photosInFolder(const fs::path& folder) {
    std::vector<fs::path> photos;
    for (const FolderEntry& entry : listFolder(folder)) {
        if (entry.regularFile && isPhotoName(entry.path)) photos.push_back(entry.path);
    }
    // Sorting makes the order of the run independent of the order in which the folder is listed.
    std::sort(photos.begin(), photos.end());
    return photos;
}

std::vector<BatchItem> planBatch(const CliOptions& options, std::vector<std::string>* notes) {
    std::vector<BatchItem> items;
    for (const fs::path& input : options.inputs) addInput(options, input, items);
    items = withoutRepeats(std::move(items), notes);

    // All sources are gathered before any target is checked, because the target of an early item
    // may be the source of a later one.
    std::set<FileIdentity> sources;
    for (const BatchItem& item : items) {
        if (const auto identity = item.error.empty() ? fileIdentity(item.source) : std::nullopt)
            sources.insert(*identity);
    }
    std::set<TargetKey> targets;
    for (BatchItem& item : items) {
        if (!item.error.empty()) continue;
        // A path that throws spoils only its own item; the loop goes on with the next.
        try {
            chooseTarget(options, item);
            const TargetKey key = targetKey(item.target);
            // An empty name means the identity is that of the target file itself; otherwise it
            // belongs to the folder and says nothing about a source. A target refused here is not
            // inserted into targets, so it does not block a later item.
            if (key.first && key.first->name.empty() && sources.count(key.first->identity) != 0) {
                item.error = "the result would overwrite a source photo (" + utf8FromPath(item.target) + ")";
            } else if (!targets.insert(key).second) {
                item.error = "another photo of this run is already written to " + utf8FromPath(item.target);
            }
        } catch (const std::system_error& e) {
            // system_error is also a std::exception, so it has to be caught first for its code to
            // be put into words.
            item.error = "cannot use the path: " + fileErrorText(e.code());
        } catch (const std::exception& e) {
            item.error = std::string("cannot use the path: ") + e.what();
        }
    }
    return items;
}

}  // namespace sharpener
