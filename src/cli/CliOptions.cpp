#include "cli/CliOptions.h"

#include <cmath>
#include <stdexcept>

namespace sharpener {

namespace {

double parseStrength(const std::string& text) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    if (used == 0 || used != text.size() || !std::isfinite(value) || value < 0 || value > 100) {
        throw std::invalid_argument("--strength needs a number from 0 to 100, not \"" + text + "\".");
    }
    return value;
}

}  // namespace

CliOptions parseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            return options;
        }
        std::string name = arg, value;
        bool hasValue = false;
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (name != "--input" && name != "--output" && name != "--model" && name != "--strength") {
            throw std::invalid_argument("Unknown argument \"" + arg + "\".");
        }
        if (!hasValue) {
            if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value.");
            value = args[++i];
        }
        if (value.empty()) throw std::invalid_argument(name + " needs a value.");
        if (name == "--input")
            options.input = value;
        else if (name == "--output")
            options.output = value;
        else if (name == "--model")
            options.model = std::filesystem::path(value);
        else
            options.strength = parseStrength(value);
    }
    if (options.input.empty()) throw std::invalid_argument("--input is missing.");
    if (options.output.empty()) throw std::invalid_argument("--output is missing.");
    return options;
}

}  // namespace sharpener
