// libFuzzer harness: any bytes as a BMP for the program's own decoder (the Windows build's BMP
// path). A vips::VError is the expected answer to a broken file; a crash, hang or leak is not.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vips/vips8>

#include "engine/BmpDecoder.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool started = VIPS_INIT("bmp-fuzz") == 0;
    if (!started) return 0;
    // Large enough for every seed, small enough that each input decodes quickly.
    constexpr std::int64_t kMaxFuzzPixels = 4'000'000;
    try {
        const vips::VImage image =
            sharpener::decodeBmp(std::string(reinterpret_cast<const char*>(data), size), kMaxFuzzPixels);
        // Over the limit the decoder hands back an unallocated stand-in of the stated size, for
        // the caller to refuse by its size; reading it would only time a huge black picture.
        if (static_cast<std::int64_t>(image.width()) * image.height() <= kMaxFuzzPixels)
            (void)image.avg();  // read every pixel
    } catch (const vips::VError&) {
        vips_error_clear();
    }
    return 0;
}
