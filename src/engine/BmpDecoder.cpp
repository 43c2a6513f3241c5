#include "engine/BmpDecoder.h"

#include <cstdint>
#include <memory>
#include <utility>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_BMP
#define STBI_NO_STDIO
#include <stb/stb_image.h>

namespace sharpener {

namespace {

constexpr std::size_t kFileHeaderSize = 14;
constexpr std::size_t kInfoHeaderSize = 40;  // the smallest header that states a resolution

std::uint32_t u32(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value |= std::uint32_t(std::uint8_t(bytes[at + i])) << (8 * i);
    return value;
}

std::uint16_t u16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(std::uint8_t(bytes[at]) | std::uint8_t(bytes[at + 1]) << 8);
}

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
    return std::uint64_t(u32(bytes, 10)) + stride * static_cast<std::uint64_t>(height) <= bytes.size();
}

}  // namespace

vips::VImage decodeBmp(const std::string& bytes, std::int64_t maxPixels) {
    const auto* data = reinterpret_cast<const stbi_uc*>(bytes.data());
    const int size = bytes.size() > 0x7fffffff ? 0x7fffffff : static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) throw unreadable();
    if (static_cast<std::int64_t>(width) * height > maxPixels) return vips::VImage::black(width, height);
    if (!rowsComplete(bytes, width, height)) throw vips::VError("the file is incomplete");
    std::unique_ptr<stbi_uc, decltype(&stbi_image_free)> pixels(
        stbi_load_from_memory(data, size, &width, &height, &channels, 0), &stbi_image_free);
    if (!pixels) throw unreadable();
    // The library's own copy: the decoder's buffer goes when this returns.
    VipsImage* copy =
        vips_image_new_from_memory_copy(pixels.get(), static_cast<std::size_t>(width) * height * channels,
                                        width, height, channels, VIPS_FORMAT_UCHAR);
    if (copy == nullptr) throw vips::VError();
    vips::VImage image(copy);
    image = image.copy(vips::VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    if (const auto [xPerMetre, yPerMetre] = pixelsPerMetre(bytes); xPerMetre > 0 && yPerMetre > 0) {
        image = image.copy(
            vips::VImage::option()->set("xres", xPerMetre / 1000.0)->set("yres", yPerMetre / 1000.0));
    }
    return image;
}

}  // namespace sharpener
