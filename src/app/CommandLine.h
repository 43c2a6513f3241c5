#pragma once
#include <optional>
#include <string>
#include <vector>

namespace sharpener {

struct CommandLineOptions {
    bool integrated = false;
    long long owner_hwnd = 0;
    std::string language;  // empty, or one of the supported codes
    std::string input_path;
    std::string output_path;
};

// Either the options, or the end of the process: help (status 0) or a usage error (status 2).
struct CommandLineResult {
    std::optional<CommandLineOptions> options;
    int exitStatus = 0;
    std::string standardOutput;
    std::string standardError;
};

CommandLineResult _parse_command_line(const std::vector<std::string>& arguments,
                                      const std::string& programName = "sharpener");

std::string commandLineUsage(const std::string& programName);

}  // namespace sharpener
