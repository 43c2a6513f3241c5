#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace sharpener {

struct CliOptions {
    std::filesystem::path input;
    std::filesystem::path output;
    std::optional<std::filesystem::path> model;
    double strength = 80.0;
    bool help = false;
};

inline constexpr const char* kCliUsage =
    "Usage: sharpener-cli --input IN --output OUT [--model PATH] [--strength 0..100]\n"
    "Sharpens one image and writes it as PNG, JPEG (.jpg, .jpeg) or WebP (.webp);\n"
    "any other extension receives PNG data.\n";

// Parses the arguments after the program name. Throws std::invalid_argument with a message
// for the user when they are unusable.
CliOptions parseCliOptions(const std::vector<std::string>& args);

}  // namespace sharpener
