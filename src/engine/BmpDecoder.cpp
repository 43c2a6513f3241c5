#include "engine/BmpDecoder.h"

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb/stb_image.h>

#include "engine/BmpFields.h"
#include "engine/BmpRle.h"

namespace sharpener {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;  // the smallest header that states a resolution

using bmp::u16;
using bmp::u32;

bool hasInfoHeader(const std::string& bytes) {
    return bytes.size() >= kFileHeaderSize + kInfoHeaderSize && u32(bytes, 14) >= kInfoHeaderSize;
}

// The resolution the header states, 0 where it states none (the oldest headers have no field).
std::pair<std::uint32_t, std::uint32_t> pixelsPerMetre(const std::string& bytes) {
    if (!hasInfoHeader(bytes)) return {0, 0};
    constexpr std::uint32_t kImplausible = 1'000'000'000;
    const std::uint32_t x = u32(bytes, 38), y = u32(bytes, 42);
    return x < kImplausible && y < kImplausible ? std::pair{x, y} : std::pair{0u, 0u};
}

vips::VError unreadable() {
    return vips::VError(std::string("the file is damaged or not a BMP the program reads (") +
                        stbi_failure_reason() + ")");
}

// The decoder fills a short file's missing rows with zeros; the pixel rows must all be there.
bool rowsComplete(const std::string& bytes, int width, int height) {
    if (!hasInfoHeader(bytes)) return true;
    const std::uint32_t compression = u32(bytes, 30);
    if (compression != 0 && compression != 3) return true;  // not plain rows: the decoder judges
    const std::uint64_t bitsPerPixel = u16(bytes, 28);
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) * bitsPerPixel + 31) / 32 * 4;
    // A negative height means rows stored top row first; their number is the same.
    const std::uint64_t rows = static_cast<std::uint64_t>(std::abs(static_cast<std::int64_t>(height)));
    return std::uint64_t(u32(bytes, 10)) + stride * rows <= bytes.size();
}

// The library's own copy of decoded pixels, with the resolution the header states.
vips::VImage imageOf(const std::string& bytes, const stbi_uc* pixels, int width, int height, int channels) {
    VipsImage* copy =
        vips_image_new_from_memory_copy(pixels, static_cast<std::size_t>(width) * height * channels, width,
                                        height, channels, VIPS_FORMAT_UCHAR);
    if (copy == nullptr) throw vips::VError();
    vips::VImage image(copy);
    image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    if (const auto [xPerMetre, yPerMetre] = pixelsPerMetre(bytes); xPerMetre > 0 && yPerMetre > 0) {
        image = image.copy(
            vips::VImage::option()->set("xres", xPerMetre / 1000.0)->set("yres", yPerMetre / 1000.0));
    }
    return image;
}

vips::VImage decodeRle(const std::string& bytes, std::int64_t maxPixels) {
    const auto size = rleBmpSize(bytes);
    if (!size) throw vips::VError("the file is damaged or not a BMP the program reads (header)");
    if (static_cast<std::int64_t>(size->first) * size->second > maxPixels)
        return vips::VImage::black(size->first, size->second);
    try {
        const RleBitmap bitmap = decodeRleBmp(bytes);
        return imageOf(bytes, bitmap.rgb.data(), bitmap.width, bitmap.height, 3);
    } catch (const std::runtime_error& e) {
        throw vips::VError(e.what());
    }
}

}  // namespace

vips::VImage decodeBmp(const std::string& bytes, std::int64_t maxPixels) {
    if (isRleBmp(bytes)) return decodeRle(bytes, maxPixels);
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) throw unreadable();
    // Negative for a picture stored top row first.
    if (height < 0 && height != std::numeric_limits<int>::min()) height = -height;
    if (width <= 0 || height <= 0)
        throw vips::VError("the file is damaged or not a BMP the program reads (size)");
    if (static_cast<std::int64_t>(width) * height > maxPixels) return vips::VImage::black(width, height);
    if (!rowsComplete(bytes, width, height)) throw vips::VError("the file is incomplete");
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(data, size, &width, &height, &channels, 0), &stbi_image_free);
    if (!pixels) throw unreadable();
    return imageOf(bytes, pixels.get(), width, height, channels);
}

}  // namespace sharpener
