// libFuzzer harness: any bytes as an image file, opened and decoded as the editor does.
// A refusal (EngineError) is the expected answer to a broken file; a crash, hang or leak is not.
#include <stdlib.h>
#include <vips/vips.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/EngineError.h"
#include "engine/ImageFile.h"

namespace {

namespace fs = std::filesystem;

// Decoding is checked up to this size; the refusal of larger images has unit tests, and a
// full-size decode per input would leave little time for other inputs.
constexpr std::int64_t kMaxFuzzPixels = 4'000'000;

fs::path scratchFile() {
    std::string pattern = (fs::temp_directory_path() / "image-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    static const fs::path folder = pattern;
    std::atexit([] {
        std::error_code ec;
        fs::remove_all(folder, ec);
    });
    sharpener::initImageLibrary();
    vips_concurrency_set(1);  // one process, one thread: the machine is shared
    return folder / "input";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path file = scratchFile();
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    try {
        const sharpener::ImageFile image(file);
        const std::int64_t pixels = static_cast<std::int64_t>(image.width()) * image.height();
        if (pixels <= kMaxFuzzPixels) {
            const sharpener::Image rgb = image.decodeRgb();
            if (rgb.rgb.size() != static_cast<std::size_t>(pixels) * 3) std::abort();
        }
    } catch (const sharpener::EngineError&) {
        return 0;  // refused with a message: the right outcome for a broken file
    }
    return 0;
}
