// sharpener-cli: the sharpening pass on one file, without a window.
#include <atomic>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "cli/CliOptions.h"
#include "engine/EngineError.h"
#include "engine/ImageFile.h"
#include "engine/ModelPath.h"
#include "engine/OrtRuntime.h"
#include "engine/SessionProvider.h"
#include "engine/SharpenCancelled.h"
#include "engine/SharpenPass.h"
#include "engine/Strength.h"
#include "storage/Locations.h"

namespace fs = std::filesystem;
using namespace sharpener;

namespace {

bool sameFile(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::exists(b, ec) && fs::equivalent(a, b, ec);
}

int run(const CliOptions& options) {
    fs::path model;
    if (options.model) {
        model = *options.model;
    } else {
        const fs::path canonical = _model_path();
        model = _resolve_sharpen_model_path(_model_directory(), canonical);
        if (!fs::is_regular_file(model)) throw EngineError("AI model not found: " + canonical.string());
    }
    if (!fs::is_regular_file(model)) throw EngineError("AI model not found: " + model.string());
    if (sameFile(options.input, options.output)) {
        throw EngineError("The output would overwrite the input photo; choose another file.");
    }

    ImageFile file(options.input);
    std::cerr << "Input: " << file.width() << " x " << file.height() << " pixels\n";
    Photo decoded = file.decodePhoto();
    auto photo = std::make_shared<const Image>(std::move(decoded.pixels));

    std::string error;
    auto ort = OrtRuntime::loadBesideExecutable(&error);
    if (!ort) throw EngineError(error);
    SessionProvider sessions(
        ort, [&] { return model; }, std::thread::hardware_concurrency());
    std::cerr << "Loading model " << model.string() << "\n";
    KrvSafeSession& session = sessions._get_sharpen_session();

    const auto runOptions = ort->createRunOptions();
    const std::atomic<bool> cancel{false};
    const ImagePtr sharpened = runSharpen(
        *photo, 1.0, session, *runOptions, cancel, [](const std::string&, int target, int done, int total) {
            std::cerr << "Tile " << done << "/" << total << " (" << target << "%)\n";
        });

    const StrengthParameters strength = strengthParameters(options.strength);
    const ImagePtr result = mixStrength(photo, sharpened, strength.amount, strength.extra);
    const ImageFormat format = imageFormatForPath(options.output);
    // Writing into a device such as /dev/null is a way to measure without keeping the file.
    saveImageFile(*result, options.output, format, decoded.info, DeviceTargets::WriteInto);
    if (flattensTransparency(decoded.info, format)) {
        std::cerr << "JPEG has no transparency: transparent areas were filled with white.\n";
    }
    std::cerr << "Saved " << options.output.string() << " (" << result->width << " x " << result->height
              << ", strength " << options.strength << ")\n";
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    CliOptions options;
    try {
        options = parseCliOptions(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const std::exception& e) {
        std::cerr << "sharpener-cli: " << e.what() << "\n" << kCliUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kCliUsage;
        return 0;
    }
    try {
        return run(options);
    } catch (const SharpenCancelled&) {
        std::cerr << "sharpener-cli: cancelled\n";
    } catch (const std::bad_alloc&) {
        std::cerr << "sharpener-cli: not enough memory\n";
    } catch (const std::exception& e) {
        std::cerr << "sharpener-cli: " << e.what() << "\n";
    }
    return 1;
}
