#include "engine/ImageFile.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <new>
#include <regex>
#include <string>
#include <system_error>
#include <vips/vips8>

#include "base/PathText.h"
#include "base/Text.h"
#include "engine/BmpDecoder.h"
#include "engine/EncodedMetadata.h"
#include "engine/EngineError.h"
#include "engine/SharpenCancelled.h"
#include "engine/VipsPhotoInfo.h"
#include "storage/AtomicFile.h"
#include "storage/FileErrorText.h"
#include "storage/ReservedNames.h"

namespace sharpener {

using vips::VError;
using vips::VImage;

namespace {

std::string quoted(const std::filesystem::path& file) {
    std::string text(1, '"');
    text += utf8FromPath(file);
    text += '"';
    return text;
}

// The text of a libvips failure, tidied for an error box.
std::string vipsReason(const std::exception& e,
                       const char* fallback = "the file is damaged, incomplete or not an image") {
    std::string text = e.what();
    vips_error_clear();
    // ImageMagick's own source positions and the loader's names mean nothing to a user:
    // "magick2vips: libMagick error: negative or zero image size `' @ error/bmp.c/ReadBMPImage/864".
    static const std::regex kInternals(
        R"((magick2vips|[Vv]ips\w*|\w+load\w*): |libMagick error: |\s*`[^']*' @ \S+/\d+)");
    static const std::regex kUnableToRead(R"(\s*unable to read (buffer|source|file)\s*$)");
    text = std::regex_replace(text, kInternals, "");
    std::replace(text.begin(), text.end(), '\n', ' ');
    while (!text.empty() && text.back() == ' ') text.pop_back();
    if (text.size() > 25) text = std::regex_replace(text, kUnableToRead, "");
    return text.empty() ? fallback : text;
}

// The decoder says little about files it cannot open; tell those cases apart first.
void checkReadable(const std::filesystem::path& file) {
    if (isReservedDeviceName(file))
        throw EngineError(quoted(file) + " is a name Windows keeps for a device, not an image file.");
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) throw EngineError("Image file not found: " + quoted(file));
    if (std::filesystem::is_directory(status))
        throw EngineError(quoted(file) + " is a folder, not an image file.");
    // Pipes and devices could block or never end.
    if (!std::filesystem::is_regular_file(status))
        throw EngineError(quoted(file) + " is not a regular file.");
    std::ifstream probe(file, std::ios::binary);
    if (!probe) throw EngineError("Cannot open image file " + quoted(file) + " for reading.");
    if (probe.peek() == std::ifstream::traits_type::eof()) {
        throw EngineError("Cannot read image file " + quoted(file) + ": the file is empty.");
    }
}

const char* formatName(ImageFormat format) {
    switch (format) {
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::WebP:
            return "WebP";
        case ImageFormat::Png:
            break;
    }
    return "PNG";
}

// Without a stated resolution, EXIF gets its own default of 72 dpi instead of the library's
// 25.4; the other places that would hold it are removed after encoding.
constexpr double kExifDefaultPixelsPerMm = 72.0 / 25.4;

// The colour of the photo with its alpha plane, or opaque alpha; JPEG gets the colour flattened
// onto white.
VImage exportImage(const Image& image, ImageFormat format, const PhotoInfo& info) {
    VImage rgb = VImage::new_from_memory(const_cast<std::uint8_t*>(image.rgb.data()), image.rgb.size(),
                                         image.width, image.height, 3, VIPS_FORMAT_UCHAR)
                     .copy(VImage::option()
                               ->set("interpretation", VIPS_INTERPRETATION_sRGB)
                               ->set("xres", kExifDefaultPixelsPerMm)
                               ->set("yres", kExifDefaultPixelsPerMm));
    if (info.alpha.empty()) {
        return format == ImageFormat::Jpeg ? rgb : rgb.bandjoin_const({255.0});
    }
    const VImage alpha =
        VImage::new_from_memory(const_cast<std::uint8_t*>(info.alpha.data()), info.alpha.size(), image.width,
                                image.height, 1, VIPS_FORMAT_UCHAR);
    const VImage rgba = rgb.bandjoin(alpha);
    if (format != ImageFormat::Jpeg) return rgba;
    return rgba.flatten(VImage::option()->set("background", std::vector<double>{255.0, 255.0, 255.0}))
        .cast(VIPS_FORMAT_UCHAR);
}

// Memory that libvips hands over to the caller.
struct GlibFree {
    void operator()(void* memory) const noexcept { g_free(memory); }
};

// Encodes into memory first, so nothing reaches the disk unless encoding succeeded.
std::string encode(const Image& image, ImageFormat format, const PhotoInfo& info) {
    const VImage out = withPhotoInfo(exportImage(image, format, info), info);
    void* buffer = nullptr;
    std::size_t size = 0;
    switch (format) {
        case ImageFormat::Jpeg:
            out.write_to_buffer(
                ".jpg", &buffer, &size,
                VImage::option()->set("Q", 95)->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF));
            break;
        case ImageFormat::WebP:
            out.write_to_buffer(".webp", &buffer, &size, VImage::option()->set("Q", 95));
            break;
        case ImageFormat::Png:
            out.write_to_buffer(".png", &buffer, &size, VImage::option()->set("compression", 6));
            break;
    }
    const std::unique_ptr<void, GlibFree> owned(buffer);
    std::string bytes(static_cast<const char*>(buffer), size);
    if (format == ImageFormat::Png) {
        bytes = info.exif.empty() ? pngWithoutExif(std::move(bytes))
                                  : pngWithOneExifBeforeImage(std::move(bytes));
        return info.resolution ? bytes : pngWithoutResolution(std::move(bytes));
    }
    if (format == ImageFormat::Jpeg && info.exif.empty())
        return jpegWithJfifInsteadOfExif(bytes, info.resolution);
    if (format == ImageFormat::WebP && info.exif.empty()) return webpWithoutExif(std::move(bytes));
    return bytes;
}

VImage toRgb8(VImage image) {
    if (image.format() != VIPS_FORMAT_UCHAR || image.bands() < 3 ||
        image.interpretation() != VIPS_INTERPRETATION_sRGB) {
        try {
            // Knows grey, 16-bit, CMYK (through the colour profile), Lab and float images.
            image = image.colourspace(VIPS_INTERPRETATION_sRGB);
        } catch (const VError&) {
            vips_error_clear();  // no colour route: take the bands as they stand
        }
    }
    if (image.bands() >= 3) {
        image = image.extract_band(0, VImage::option()->set("n", 3));
    } else {
        const VImage grey = image.extract_band(0);
        image = grey.bandjoin({grey, grey});
    }
    if (image.format() == VIPS_FORMAT_USHORT || image.format() == VIPS_FORMAT_SHORT) image = image / 256.0;
    if (image.format() == VIPS_FORMAT_FLOAT || image.format() == VIPS_FORMAT_DOUBLE) {
        // Floating-point samples (grey or RGB TIFF) run from 0 to 1 by convention; a largest
        // sample above 1.5 marks a file that stores 0..255, as for model outputs.
        image = image.copy_memory();
        if (!(image.max() > 1.5)) image = image * 255.0;
    }
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    return image;
}

}  // namespace

struct ImageFile::Handle {
    // The file's bytes when its loader reads only from memory; outlives the image made from it.
    std::shared_ptr<const std::string> bytes;
    VImage image;
    bool decoded = false;
};

namespace {

// Only BMP reads through ImageMagick, whose many other formats the program never offers.
bool startsAsBmp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    char magic[2] = {};
    return in.read(magic, 2) && magic[0] == 'B' && magic[1] == 'M';
}

std::shared_ptr<const std::string> wholeFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    auto bytes =
        std::make_shared<std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    if (!in && !in.eof()) throw EngineError("Cannot read image file " + quoted(file) + ".");
    return bytes;
}

// Sequential access streams the pixels once; a second decode needs a fresh load. The file goes
// through a source so that a name such as "x.png[shrink=8]" is never read as load options; BMP,
// whose loader has no source form, through memory, and through our own decoder where the
// library has no BMP loader at all.
void loadHeader(const std::filesystem::path& file, ImageFile::Handle& handle) {
    auto* options =
        VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED);
    vips::VSource source = vips::VSource::new_from_file(utf8FromPath(file).c_str());
    if (vips_foreign_find_load_source(source.get_source()) != nullptr || !startsAsBmp(file)) {
        handle.image = VImage::new_from_source(source, "", options);
        return;
    }
    vips_error_clear();
    auto bytes = wholeFile(file);
    if (vips_foreign_find_load_buffer(bytes->data(), bytes->size()) != nullptr) {
        handle.image = VImage::new_from_buffer(*bytes, "", options);
    } else {
        vips_error_clear();
        handle.image = decodeBmp(*bytes, kMaxDecodePixels);
    }
    handle.bytes = std::move(bytes);
}

// The PNG and JPEG loaders give 72 dpi to a file that states none. EXIF states one in any file, a
// JPEG also in its JFIF header (both name the unit), a PNG in a pHYs chunk.
bool statesResolution(const VImage& image, const std::filesystem::path& file) {
    if (image.get_typeof("exif-ifd0-XResolution")) return true;
    const std::string loader = image.get_typeof(VIPS_META_LOADER) ? image.get_string(VIPS_META_LOADER) : "";
    if (loader.starts_with("jpeg")) return image.get_typeof(VIPS_META_RESOLUTION_UNIT) != 0;
    if (!loader.starts_with("png")) return true;
    constexpr std::size_t kHead = 1 << 20;  // chunks before the image data are small
    std::ifstream in(file, std::ios::binary);
    std::string head(kHead, '\0');
    in.read(head.data(), static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    return pngStatesResolution(head);
}

// Asks the library to stop computing `image` once `cancel` is set; it checks between strips.
void stopWhenCancelled(const VImage& image, const std::atomic<bool>* cancel) {
    if (cancel == nullptr) return;
    vips_image_set_progress(image.get_image(), TRUE);
    g_signal_connect(image.get_image(), "eval",
                     G_CALLBACK(+[](VipsImage* computed, VipsProgress*, gpointer flag) {
                         if (static_cast<const std::atomic<bool>*>(flag)->load())
                             vips_image_set_kill(computed, TRUE);
                     }),
                     const_cast<std::atomic<bool>*>(cancel));
}

// libvips 8.14's pixel sink can lose a worker thread's failure under load: a truncated file then
// "decodes", rows it never read included. The loader's message still reaches the error buffer, so
// that decides.
void throwIfAWorkerFailed() {
    const char* pending = vips_error_buffer();
    if (pending != nullptr && pending[0] != '\0') throw VError(pending);
}

void writeBands(const VImage& image, int first, int count, std::uint8_t* target,
                const std::atomic<bool>* cancel) {
    VImage memory =
        VImage::new_from_memory(target, static_cast<std::size_t>(image.width()) * image.height() * count,
                                image.width(), image.height(), count, VIPS_FORMAT_UCHAR);
    stopWhenCancelled(memory, cancel);
    image.extract_band(first, VImage::option()->set("n", count)).write(memory);
    throwIfAWorkerFailed();
}

VImage copyToMemory(const VImage& image, const std::atomic<bool>* cancel) {
    VImage memory = VImage::new_memory();
    stopWhenCancelled(memory, cancel);
    image.write(memory);
    throwIfAWorkerFailed();
    return memory;
}

// The alpha band scaled to 8 bits, whatever the sample format.
VImage alpha8(const VImage& image) {
    const VImage alpha = image.extract_band(image.bands() - 1);
    const VipsInterpretation kind = image.interpretation();
    const double max = kind == VIPS_INTERPRETATION_RGB16 || kind == VIPS_INTERPRETATION_GREY16 ? 65535.0
                       : kind == VIPS_INTERPRETATION_scRGB                                     ? 1.0
                                                                                               : 255.0;
    return (max == 255.0 ? alpha : alpha * (255.0 / max)).cast(VIPS_FORMAT_UCHAR);
}

}  // namespace

void initImageLibrary() {
    static std::once_flag once;
    static bool started = false;
    std::call_once(once, [] {
        started = VIPS_INIT("sharpener") == 0;
        if (started) {
            // Cached loads would hand back stale pixels after a file is rewritten.
            vips_cache_set_max(0);
            // Each failure reaches the user as our own message; libvips' warnings about it
            // ("error in tile ...") would repeat it on the console.
            g_log_set_handler(
                "VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
                nullptr);
        }
    });
    if (!started) throw EngineError("The image library could not be started.");
}

ImageFile::ImageFile(const std::filesystem::path& file) : file_(file) {
    initImageLibrary();
    checkReadable(file);
    try {
        auto handle = std::make_unique<Handle>();
        loadHeader(file, *handle);
        if (handle->image.width() <= 0 || handle->image.height() <= 0) {
            throw EngineError("Cannot read image file " + quoted(file) + ": it has no pixels.");
        }
        handle_ = std::move(handle);
    } catch (const VError& e) {
        throw EngineError("Cannot read image file " + quoted(file) + ": " + vipsReason(e));
    }
}

ImageFile::~ImageFile() = default;

int ImageFile::width() const {
    return swapsAxes(orientationOf(handle_->image)) ? handle_->image.height() : handle_->image.width();
}
int ImageFile::height() const {
    return swapsAxes(orientationOf(handle_->image)) ? handle_->image.width() : handle_->image.height();
}

Image ImageFile::decodeRgb() const { return decodePhoto().pixels; }

Photo ImageFile::decodePhoto(const std::atomic<bool>* cancel) const {
    const std::int64_t w = width();
    const std::int64_t h = height();
    if (w * h > kMaxDecodePixels) {
        throw EngineError("Image size (" + std::to_string(w) + " x " + std::to_string(h) + " = " +
                          std::to_string(w * h) + " pixels) exceeds limit of " +
                          std::to_string(kMaxDecodePixels) + " pixels; " + quoted(file_) +
                          " was not decoded.");
    }
    try {
        vips_error_clear();  // a message left by an earlier, handled failure is not this decode's
        if (handle_->decoded) loadHeader(file_, *handle_);
        handle_->decoded = true;
        const VImage& source = handle_->image;
        Photo photo;
        photo.info = photoInfoOf(source);
        if (!statesResolution(source, file_)) photo.info.resolution.reset();
        const int orientation = orientationOf(source);
        const bool transparent = source.has_alpha();
        VImage pixels = toRgb8(source);
        if (transparent) pixels = pixels.bandjoin(alpha8(source));
        // Turning and splitting the bands read the pixels more than once; a streamed file
        // gives them once.
        if (transparent || orientation != 1) pixels = copyToMemory(pixels, cancel);
        if (orientation != 1) {
            pixels.set(VIPS_META_ORIENTATION, orientation);
            pixels = pixels.autorot();
        }
        photo.pixels = Image(pixels.width(), pixels.height());
        // Decode straight into the result's buffers.
        writeBands(pixels, 0, 3, photo.pixels.rgb.data(), cancel);
        if (transparent) {
            photo.info.alpha.resize(static_cast<std::size_t>(pixels.width()) * pixels.height());
            writeBands(pixels, 3, 1, photo.info.alpha.data(), cancel);
            const bool opaque = std::all_of(photo.info.alpha.begin(), photo.info.alpha.end(),
                                            [](std::uint8_t a) { return a == 255; });
            if (opaque) photo.info.alpha = {};
        }
        return photo;
    } catch (const VError& e) {
        if (cancel != nullptr && cancel->load()) {
            vips_error_clear();
            throw SharpenCancelled();
        }
        throw EngineError("Cannot decode image file " + quoted(file_) + ": " + vipsReason(e));
    } catch (const std::bad_alloc&) {
        throw EngineError("Not enough memory to decode image file " + quoted(file_) + " (" +
                          std::to_string(w) + " x " + std::to_string(h) + " pixels).");
    }
}

ImageFormat imageFormatForPath(const std::filesystem::path& file) {
    const std::string ext = toLowerAscii(utf8FromPath(file.extension()));
    if (ext == ".jpg" || ext == ".jpeg") return ImageFormat::Jpeg;
    if (ext == ".webp") return ImageFormat::WebP;
    return ImageFormat::Png;
}

bool flattensTransparency(const PhotoInfo& info, ImageFormat format) {
    return format == ImageFormat::Jpeg && !info.alpha.empty();
}

void saveImageFile(const Image& image, const std::filesystem::path& target, ImageFormat format,
                   const PhotoInfo& info, DeviceTargets devices) {
    const std::string where = "Cannot save image to " + quoted(target) + ": ";
    if (image.empty() || image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        throw EngineError(where + "there is no image to save.");
    }
    if (!info.alpha.empty() && info.alpha.size() != static_cast<std::size_t>(image.width) * image.height) {
        throw EngineError(where + "its transparency belongs to a picture of another size.");
    }
    if (target.filename().empty()) throw EngineError(where + "no file name given.");
    initImageLibrary();

    std::string bytes;
    try {
        bytes = encode(image, format, info);
    } catch (const VError& e) {
        throw EngineError(where + formatName(format) + " encoding failed: " + vipsReason(e, "unknown error"));
    } catch (const std::bad_alloc&) {
        throw EngineError(where + "not enough memory to encode the image.");
    }

    const auto folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec)
            throw EngineError(where + "cannot create folder " + quoted(folder) + ": " + fileErrorText(ec));
    }
    try {
        writeFileAtomically(target, bytes, devices);
    } catch (const std::system_error& e) {
        throw EngineError(where + fileErrorText(e.code()));
    } catch (const std::exception& e) {
        throw EngineError(where + e.what());
    }
}

}  // namespace sharpener
