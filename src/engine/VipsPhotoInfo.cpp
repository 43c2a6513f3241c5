/*
 * Moves a photo's metadata from a loaded image to the one to be saved. photoInfoOf gathers the
 * fields into a PhotoInfo, leaving out what would not fit upright RGB pixels, and withPhotoInfo
 * puts them on another image. An empty field stands for an absent one and is not written.
 */
#include "engine/VipsPhotoInfo.h"

#include <utility>

#include "engine/ExifBlock.h"

namespace sharpener {

using vips::VImage;

namespace {

// The type test comes first because get_blob throws for a field that is not there. The explicit
// size keeps zero bytes inside the data.
std::string blob(const VImage& image, const char* name) {
    if (!image.get_typeof(name)) return {};
    std::size_t size = 0;
    const void* data = image.get_blob(name, &size);
    return data ? std::string(static_cast<const char*>(data), size) : std::string();
}

void setBlob(VImage& image, const char* name, const std::string& bytes) {
    if (bytes.empty()) return;
    vips_image_set_blob_copy(image.get_image(), name, bytes.data(), bytes.size());
}

// The profile's data colour space, bytes 16 to 19 of its header.
bool isRgbProfile(const std::string& profile) {
    // An ICC header is 128 bytes long; the size test also keeps compare from throwing on a shorter
    // string.
    return profile.size() >= 128 && profile.compare(16, 4, "RGB ") == 0;
}

// Three bands alone are not enough, as Lab has three too; a fourth, such as alpha, does no harm.
bool keepsRgbValues(const VImage& image) {
    const VipsInterpretation kind = image.interpretation();
    return image.bands() >= 3 && (kind == VIPS_INTERPRETATION_sRGB || kind == VIPS_INTERPRETATION_RGB16);
}

// The image library's default when a file states no resolution; a real 25.4 dpi is rare enough
// to be treated the same.
constexpr double kDefaultPixelsPerMm = 1.0;

}  // namespace

int orientationOf(const VImage& image) {
    if (!image.get_typeof(VIPS_META_ORIENTATION)) return 1;
    const int orientation = image.get_int(VIPS_META_ORIENTATION);
    return orientation >= 1 && orientation <= 8 ? orientation : 1;
}

bool swapsAxes(int orientation) { return orientation >= 5 && orientation <= 8; }

PhotoInfo photoInfoOf(const VImage& image) {
    PhotoInfo info;
    std::string profile = blob(image, VIPS_META_ICC_NAME);
    if (isRgbProfile(profile) && keepsRgbValues(image)) info.iccProfile = std::move(profile);
    const std::string exif = blob(image, VIPS_META_EXIF_NAME);
    if (!exif.empty()) info.exif = exifWithoutThumbnail(exif);
    info.xmp = xmpWithUprightOrientation(blob(image, VIPS_META_XMP_NAME));
    if (image.xres() != kDefaultPixelsPerMm || image.yres() != kDefaultPixelsPerMm) {
        Resolution resolution{image.xres(), image.yres(), {}};
        if (image.get_typeof(VIPS_META_RESOLUTION_UNIT))
            resolution.unit = image.get_string(VIPS_META_RESOLUTION_UNIT);
        // Upright pixels of a quarter-turned photo have their axes exchanged: with orientation 6,
        // x 12 and y 6 become x 6 and y 12.
        if (swapsAxes(orientationOf(image))) std::swap(resolution.x, resolution.y);
        info.resolution = resolution;
    }
    return info;
}

VImage withPhotoInfo(VImage image, const PhotoInfo& info) {
    // A private copy: metadata must not change under other references to the same image.
    auto* options = VImage::option();
    // The resolution belongs to the image header, so the copy sets it, while the unit is a
    // metadata field set afterwards.
    if (info.resolution) options->set("xres", info.resolution->x)->set("yres", info.resolution->y);
    image = image.copy(options);
    if (info.resolution && !info.resolution->unit.empty())
        image.set(VIPS_META_RESOLUTION_UNIT, info.resolution->unit.c_str());
    setBlob(image, VIPS_META_ICC_NAME, info.iccProfile);
    setBlob(image, VIPS_META_EXIF_NAME, info.exif);
    setBlob(image, VIPS_META_XMP_NAME, info.xmp);
    // The pixels are taken to be upright, so any other value would make viewers turn them again.
    image.set(VIPS_META_ORIENTATION, 1);
    return image;
}

}  // namespace sharpener
