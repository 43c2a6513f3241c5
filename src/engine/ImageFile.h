#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string_view>

#include "engine/Image.h"
#include "engine/PhotoInfo.h"
#include "storage/SaveTarget.h"

namespace sharpener {

enum class ImageFormat { Png, Jpeg, WebP };

// The photo files the program offers to open, by extension (matched in any case).
inline constexpr std::array<std::string_view, 5> PHOTO_EXTENSIONS{".png", ".jpg", ".jpeg", ".webp", ".bmp"};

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

    // The size of the upright photo.
    int width() const;
    int height() const;

    // Upright 8-bit RGB in the photo's own colour space (grey, palette and 16-bit expanded or
    // reduced; CMYK and other colour spaces converted to sRGB), with the alpha plane, profile,
    // EXIF, XMP and resolution beside it. A set `cancel` stops the decoding within a moment and
    // throws SharpenCancelled.
    Photo decodePhoto(const std::atomic<bool>* cancel = nullptr) const;
    // The pixels alone.
    Image decodeRgb() const;

    struct Handle;

private:
    std::unique_ptr<Handle> handle_;
    std::filesystem::path file_;
};

// PNG unless the extension (any case) is .jpg, .jpeg or .webp.
ImageFormat imageFormatForPath(const std::filesystem::path& file);

// PNG: RGBA; JPEG: RGB, quality 95, no chroma subsampling; WebP: RGBA, quality 95. The alpha
// plane of info, or opaque alpha; JPEG flattens it onto white. The profile, EXIF (orientation 1,
// no thumbnail), XMP and resolution of info are written where the format holds them, nothing
// else. Missing parent folders are created. Encoded in memory first, then written as
// writeFileAtomically() does, so a failure leaves any existing target as it was.
void saveImageFile(const Image& image, const std::filesystem::path& target, ImageFormat format,
                   const PhotoInfo& info = {}, DeviceTargets devices = DeviceTargets::Refuse);

// Whether saving in format loses the photo's transparency (JPEG flattens it onto white).
bool flattensTransparency(const PhotoInfo& info, ImageFormat format);

// Starts the image library once for the process; throws EngineError if it cannot start.
void initImageLibrary();

}  // namespace sharpener
