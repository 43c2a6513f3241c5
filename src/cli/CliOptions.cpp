/*
 * Turns the command-line arguments into a CliOptions value or throws std::invalid_argument with a
 * message for the user. parseCliOptions walks the arguments once, sorting them into inputs, flags
 * and options with a value, and passes format and strength texts to their own parsers.
 * checkCombination runs last, because options may come in any order and their conflicts show only
 * when all are known. Files and folders are not looked at here.
 */
#include "cli/CliOptions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>

#include "base/PathText.h"
#include "base/Text.h"

namespace sharpener {

namespace {

// The whole text must be a number: for "80%" stod uses 2 of 3 characters and the value is refused.
// The finite test is needed for "nan", which passes both range comparisons.
double parseStrength(const std::string& text) {
    std::size_t used = 0;
    double value = 0;
    try {
        value = std::stod(text, &used);
    } catch (const std::exception&) {
        // Text that is no number and numbers out of double's range both end in the message below.
        used = 0;
    }
    if (used == 0 || used != text.size() || !std::isfinite(value) || value < 0 || value > 100) {
        throw std::invalid_argument("--strength needs a number from 0 to 100, not \"" + text + "\".");
    }
    return value;
}

ImageFormat parseFormat(const std::string& value) {
    const std::string text = toLowerAscii(value);
    if (text == "png") return ImageFormat::Png;
    if (text == "jpg" || text == "jpeg") return ImageFormat::Jpeg;
    if (text == "webp") return ImageFormat::WebP;
    throw std::invalid_argument("--format needs png, jpg or webp, not \"" + text + "\".");
}

// A name added here also needs its own branch in parseCliOptions, whose final else treats whatever
// is left as --strength.
constexpr std::array<const char*, 6> kValueOptions = {"--input",  "--output", "--output-dir",
                                                      "--format", "--model",  "--strength"};

bool takesValue(const std::string& name) {
    return std::find(kValueOptions.begin(), kValueOptions.end(), name) != kValueOptions.end();
}

void checkCombination(const CliOptions& options) {
    if (options.inputs.empty()) throw std::invalid_argument("--input is missing.");
    if (options.output && options.outputDir) {
        throw std::invalid_argument("--output and --output-dir exclude each other.");
    }
    // From here on exactly one of the two is set, and planBatch relies on that when it
    // dereferences outputDir.
    if (!options.output && !options.outputDir) throw std::invalid_argument("--output is missing.");
    // Counts the arguments, not the photos: a single folder passes here and is refused in
    // planning.
    if (options.output && options.inputs.size() != 1) {
        throw std::invalid_argument("--output takes one photo; use --output-dir for several.");
    }
    if (options.output && options.format) {
        throw std::invalid_argument(
            "--format goes with --output-dir; --output takes the format of its extension.");
    }
}

}  // namespace

CliOptions parseCliOptions(const std::vector<std::string>& args) {
    CliOptions options;
    bool onlyInputs = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // rfind with position 0 tests for a leading dash. A lone "-" is taken as a file name.
        if (onlyInputs || arg.rfind("-", 0) != 0 || arg == "-") {
            if (arg.empty()) throw std::invalid_argument("An input is an empty name.");
            options.inputs.push_back(pathFromUtf8(arg));
            continue;
        }
        // Everything after "--" is an input, so a photo called "-x.png" can be named.
        if (arg == "--") {
            onlyInputs = true;
            continue;
        }
        if (arg == "-h" || arg == "--help") {
            options.help = true;
            // Returns before checkCombination, so --help works without any input or output.
            return options;
        }
        if (arg == "--allow-large") {
            options.allowLarge = true;
            continue;
        }
        std::string name = arg, value;
        bool hasValue = false;
        // Splits at the first equals sign only: "--output=a=b.png" gives the value "a=b.png".
        if (const auto eq = arg.find('='); arg.rfind("--", 0) == 0 && eq != std::string::npos) {
            name = arg.substr(0, eq);
            value = arg.substr(eq + 1);
            hasValue = true;
        }
        if (!takesValue(name)) throw std::invalid_argument("Unknown argument \"" + arg + "\".");
        if (!hasValue) {
            if (i + 1 >= args.size()) throw std::invalid_argument(name + " needs a value.");
            // The next argument is taken as it is, even with a leading dash, and the increment
            // keeps the loop from reading it again.
            value = args[++i];
        }
        // Catches both "--output=" and an empty argument after the name.
        if (value.empty()) throw std::invalid_argument(name + " needs a value.");
        // Each --input adds to the list, while the other options keep the last value given.
        if (name == "--input")
            options.inputs.push_back(pathFromUtf8(value));
        else if (name == "--output")
            options.output = pathFromUtf8(value);
        else if (name == "--output-dir")
            options.outputDir = pathFromUtf8(value);
        else if (name == "--format")
            options.format = parseFormat(value);
        else if (name == "--model")
            options.model = pathFromUtf8(value);
        else
            options.strength = parseStrength(value);
    }
    checkCombination(options);
    return options;
}

}  // namespace sharpener
