#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>

#include "engine/Image.h"
#include "storage/SaveTarget.h"

namespace sharpener {

enum class ImageFormat { Png, Jpeg, WebP };

// Larger images are refused before any pixel is decoded. The message says "exceeds limit of
// N pixels", which the error texts treat as a memory problem.
inline constexpr std::int64_t kMaxDecodePixels = 178'956'970;

// An image file opened for its header. Decoding happens only in decodeRgb(). Failures throw
// EngineError naming the file; the file itself is never modified.
class ImageFile {
public:
    explicit ImageFile(const std::filesystem::path& file);
    ~ImageFile();
    ImageFile(const ImageFile&) = delete;
    ImageFile& operator=(const ImageFile&) = delete;

    int width() const;
    int height() const;

    // 8-bit RGB: alpha dropped; grey, palette, 16-bit, CMYK and other colour spaces converted.
    Image decodeRgb() const;

private:
    struct Handle;
    std::unique_ptr<Handle> _handle;
    std::filesystem::path _file;
};

// PNG unless the extension (any case) is .jpg, .jpeg or .webp.
ImageFormat imageFormatForPath(const std::filesystem::path& file);

// PNG: RGBA with opaque alpha; JPEG: RGB, quality 95, no chroma subsampling; WebP: RGBA,
// quality 95. Missing parent folders are created. Encoded in memory first, then written as
// writeFileAtomically() does, so a failure leaves any existing target as it was.
void saveImageFile(const Image& image, const std::filesystem::path& target, ImageFormat format,
                   DeviceTargets devices = DeviceTargets::Refuse);

// Starts the image library once for the process; throws EngineError if it cannot start.
void initImageLibrary();

}  // namespace sharpener
