// Peak memory of each step of sharpening one photo, as sharpener-cli does it: the pass, the
// strength step, the PNG encoding. Each step's peak resident size is measured on its own
// (Linux: the kernel's peak counter is reset before the step).
//
//     pass_memory_bench PHOTO MODEL [STRENGTH]
#include <malloc.h>
#include <stdlib.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>

#include "engine/ImageFile.h"
#include "engine/OrtRuntime.h"
#include "engine/SafeSession.h"
#include "engine/SessionProvider.h"
#include "engine/SharpenPass.h"
#include "engine/Strength.h"

namespace {

using namespace sharpener;

long statusKb(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field + ":", 0) == 0) return std::stol(line.substr(field.size() + 1));
    return -1;
}

// Returns freed memory to the system and starts a new peak at the present size.
void startPeak() {
    malloc_trim(0);
    std::ofstream("/proc/self/clear_refs") << "5";
}

void report(const char* step) {
    std::cout << step << ": peak " << statusKb("VmHWM") / 1024 << " MB, now " << statusKb("VmRSS") / 1024
              << " MB" << std::endl;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: pass_memory_bench PHOTO MODEL [STRENGTH]\n";
        return 2;
    }
    const double strength = argc > 3 ? std::atof(argv[3]) : 80.0;
    std::string error;
    auto ort = OrtRuntime::loadBesideExecutable(&error);
    if (!ort) {
        std::cerr << error << "\n";
        return 1;
    }
    const unsigned cores = std::thread::hardware_concurrency();
    SessionSettings settings = sharpenSessionSettings(ort->availableProviders(), cores);
    settings.intraOpThreads = static_cast<int>(cores);  // as sharpener-cli
    auto session = _krv_make_session(ort, argv[2], settings);
    auto options = ort->createRunOptions();
    const std::atomic<bool> cancel{false};

    ImageFile file(argv[1]);
    Photo decoded = file.decodePhoto();
    auto photo = std::make_shared<const Image>(std::move(decoded.pixels));
    std::cout << "photo " << photo->width << " x " << photo->height << ", strength " << strength << "\n";
    report("model loaded, photo decoded");

    startPeak();
    ImagePtr sharpened = runSharpen(*photo, 1.0, *session, *options, cancel, {});
    report("pass");

    startPeak();
    const StrengthParameters p = strengthParameters(strength);
    if (p.amount >= 0.999) photo.reset();
    ImagePtr result = mixStrength(photo, sharpened, p.amount, p.extra);
    photo.reset();
    sharpened.reset();
    report("strength");

    startPeak();
    std::string folderName = (std::filesystem::temp_directory_path() / "pass_memory_bench.XXXXXX").string();
    if (!::mkdtemp(folderName.data())) {
        std::cerr << "no temporary folder\n";
        return 1;
    }
    const std::filesystem::path folder = folderName;
    saveImageFile(*result, folder / "result.png", ImageFormat::Png, decoded.info);
    report("PNG encoding");
    std::filesystem::remove_all(folder);
    return 0;
}
