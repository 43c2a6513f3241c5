#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/ImageFile.h"

namespace sharpener {

struct CliOptions {
    // Photos and folders, in the order given.
    std::vector<std::filesystem::path> inputs;
    // One photo written to one file (the single-photo form) ...
    std::optional<std::filesystem::path> output;
    // ... or every photo written into a folder under its own name.
    std::optional<std::filesystem::path> outputDir;
    // Only with outputDir; PNG when absent.
    std::optional<ImageFormat> format;
    std::optional<std::filesystem::path> model;
    double strength = 80.0;
    // Photos above kLargePhotoPixels are processed only when asked for.
    bool allowLarge = false;
    bool help = false;
};

// The size above which the window asks before it opens a photo: such a photo may take very
// long or run out of memory, so a run skips it unless --allow-large is given.
inline constexpr long long kLargePhotoPixels = 50'000'000;

inline constexpr const char* kCliUsage =
    "Usage: sharpener-cli --input IN --output OUT [--model PATH] [--strength 0..100] [--allow-large]\n"
    "       sharpener-cli [--input] PHOTO|FOLDER... --output-dir DIR [--format png|jpg|webp]\n"
    "                     [--model PATH] [--strength 0..100] [--allow-large]\n"
    "The first form sharpens one image and writes it as PNG, JPEG (.jpg, .jpeg) or WebP (.webp);\n"
    "any other extension receives PNG data. The second sharpens every photo given and every\n"
    ".png, .jpg, .jpeg, .webp and .bmp file of the folders given (not their subfolders) into DIR,\n"
    "keeping the names with the extension of the format (PNG unless --format says otherwise).\n"
    "Photos above 50 megapixels are skipped unless --allow-large is given. Photos that fail are\n"
    "reported and skipped; the exit status is 1 when any failed.\n";

// Parses the arguments after the program name. Throws std::invalid_argument with a message
// for the user when they are unusable.
CliOptions parseCliOptions(const std::vector<std::string>& args);

}  // namespace sharpener
