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
// or .bmp (any case), not hidden, not in subfolders, sorted by name. Throws std::system_error
// when the folder cannot be listed.
std::vector<std::filesystem::path> photosInFolder(const std::filesystem::path& folder);

// The items of a run in input order, folders expanded. With --output, the one item writes
// there in the format of its extension (a device such as /dev/null is written into). With
// --output-dir, each photo keeps its name with the format's extension. Files are told apart by
// identity, not by how their paths are spelt: a photo named twice is taken once (and `notes`
// says so), and a target that is one of the run's sources, or that an earlier item already
// writes, makes that item an error, so no source and no other result is ever overwritten.
// Missing inputs, unreadable paths and folders that cannot be listed become errors of their own
// and never stop the others.
std::vector<BatchItem> planBatch(const CliOptions& options, std::vector<std::string>* notes = nullptr);

}  // namespace sharpener
