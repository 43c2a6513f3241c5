#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "cli/CliOptions.h"
#include "storage/SaveTarget.h"

namespace sharpener {

// One photo of a run and where its result goes. A non-empty `error` means the photo is
// skipped and reported, for a reason known before any pixel is read.
struct BatchItem {
    std::filesystem::path source;
    std::filesystem::path target;
    ImageFormat format = ImageFormat::Png;
    DeviceTargets devices = DeviceTargets::Refuse;
    std::string error;
};

// The photos of a folder that a run takes: regular files ending in .png, .jpg, .jpeg, .webp
// or .bmp (any case), not hidden, not in subfolders, sorted by name.
std::vector<std::filesystem::path> photosInFolder(const std::filesystem::path& folder);

// The items of a run in input order, folders expanded. With --output, the one item writes
// there in the format of its extension (a device such as /dev/null is written into). With
// --output-dir, each photo keeps its name with the format's extension. A target that is one
// of the run's sources, or that an earlier item already writes, makes that item an error, so
// no source and no other result is ever overwritten. Missing inputs become errors too.
std::vector<BatchItem> planBatch(const CliOptions& options);

}  // namespace sharpener
