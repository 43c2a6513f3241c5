#include "cli/BatchPlan.h"

#include <algorithm>
#include <set>

#include "storage/PathCompare.h"
#include "storage/PathText.h"
#include "storage/Text.h"

namespace fs = std::filesystem;

namespace sharpener {

namespace {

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

// Files that exist are compared by identity (links, "./a" and "a"); others by their
// absolute, normalised name.
fs::path::string_type identity(const fs::path& file) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(file, ec);
    if (!ec) return comparablePath(canonical);
    return comparablePath(fs::weakly_canonical(fs::absolute(file, ec), ec));
}

std::vector<BatchItem> collect(const CliOptions& options) {
    std::vector<BatchItem> items;
    for (const fs::path& input : options.inputs) {
        std::error_code ec;
        if (fs::is_directory(input, ec)) {
            if (options.output) {
                items.push_back({input, *options.output, ImageFormat::Png, DeviceTargets::Refuse,
                                 "is a folder; use --output-dir for folders"});
                continue;
            }
            for (const fs::path& photo : photosInFolder(input)) items.push_back({photo, {}, {}, {}, {}});
            continue;
        }
        BatchItem item{input, {}, {}, {}, {}};
        if (!fs::exists(input, ec)) item.error = "not found";
        items.push_back(std::move(item));
    }
    return items;
}

}  // namespace

std::vector<fs::path> photosInFolder(const fs::path& folder) {
    std::vector<fs::path> photos;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code typeError;
        if (it->is_regular_file(typeError) && isPhotoName(it->path())) photos.push_back(it->path());
    }
    std::sort(photos.begin(), photos.end());
    return photos;
}

std::vector<BatchItem> planBatch(const CliOptions& options) {
    std::vector<BatchItem> items = collect(options);
    const ImageFormat format = options.format.value_or(ImageFormat::Png);
    std::set<fs::path::string_type> sources;
    for (const BatchItem& item : items) sources.insert(identity(item.source));
    std::set<fs::path::string_type> targets;
    for (BatchItem& item : items) {
        if (!item.error.empty()) continue;
        if (options.output) {
            item.target = *options.output;
            item.format = imageFormatForPath(item.target);
            item.devices = DeviceTargets::WriteInto;
        } else {
            item.target = *options.outputDir / item.source.filename().replace_extension(extensionOf(format));
            item.format = format;
        }
        const fs::path::string_type target = identity(item.target);
        if (sources.count(target) != 0) {
            item.error = "the result would overwrite a source photo (" + utf8FromPath(item.target) + ")";
        } else if (!targets.insert(target).second) {
            item.error = "another photo of this run is already written to " + utf8FromPath(item.target);
        }
    }
    return items;
}

}  // namespace sharpener
