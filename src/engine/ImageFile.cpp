#include "engine/ImageFile.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <vips/vips8>

#include "engine/EngineError.h"
#include "storage/AtomicFile.h"

namespace sharpener {

using vips::VError;
using vips::VImage;

namespace {

std::string utf8(const std::filesystem::path& file) {
    const auto text = file.u8string();
    return std::string(text.begin(), text.end());
}

std::string quoted(const std::filesystem::path& file) {
    std::string text(1, '"');
    text += utf8(file);
    text += '"';
    return text;
}

// The text of a libvips failure, tidied for an error box.
std::string vipsReason(const std::exception& e,
                       const char* fallback = "the file is damaged, incomplete or not an image") {
    std::string text = e.what();
    vips_error_clear();
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text.empty() ? fallback : text;
}

// The decoder says little about files it cannot open; tell those cases apart first.
void checkReadable(const std::filesystem::path& file) {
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

// Encodes into memory first, so nothing reaches the disk unless encoding succeeded.
std::string encode(const Image& image, ImageFormat format) {
    VImage rgb = VImage::new_from_memory(const_cast<std::uint8_t*>(image.rgb.data()), image.rgb.size(),
                                         image.width, image.height, 3, VIPS_FORMAT_UCHAR)
                     .copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
    void* buffer = nullptr;
    std::size_t size = 0;
    switch (format) {
        case ImageFormat::Jpeg:
            rgb.write_to_buffer(
                ".jpg", &buffer, &size,
                VImage::option()->set("Q", 95)->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF));
            break;
        case ImageFormat::WebP:
            rgb.bandjoin_const({255.0}).write_to_buffer(".webp", &buffer, &size,
                                                        VImage::option()->set("Q", 95));
            break;
        case ImageFormat::Png:
            rgb.bandjoin_const({255.0}).write_to_buffer(".png", &buffer, &size,
                                                        VImage::option()->set("compression", 6));
            break;
    }
    std::string bytes(static_cast<const char*>(buffer), size);
    g_free(buffer);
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
    if (image.format() != VIPS_FORMAT_UCHAR) image = image.cast(VIPS_FORMAT_UCHAR);
    return image;
}

}  // namespace

struct ImageFile::Handle {
    VImage image;
    bool decoded = false;
};

namespace {

// Sequential access streams the pixels once; a second decode needs a fresh load. The file goes
// through a source so that a name such as "x.png[shrink=8]" is never read as load options.
VImage loadHeader(const std::filesystem::path& file) {
    vips::VSource source = vips::VSource::new_from_file(utf8(file).c_str());
    return VImage::new_from_source(
        source, "",
        VImage::option()->set("access", VIPS_ACCESS_SEQUENTIAL)->set("fail_on", VIPS_FAIL_ON_TRUNCATED));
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
        }
    });
    if (!started) throw EngineError("The image library could not be started.");
}

ImageFile::ImageFile(const std::filesystem::path& file) : _file(file) {
    initImageLibrary();
    checkReadable(file);
    try {
        auto handle = std::make_unique<Handle>();
        handle->image = loadHeader(file);
        if (handle->image.width() <= 0 || handle->image.height() <= 0) {
            throw EngineError("Cannot read image file " + quoted(file) + ": it has no pixels.");
        }
        _handle = std::move(handle);
    } catch (const VError& e) {
        throw EngineError("Cannot read image file " + quoted(file) + ": " + vipsReason(e));
    }
}

ImageFile::~ImageFile() = default;

int ImageFile::width() const { return _handle->image.width(); }
int ImageFile::height() const { return _handle->image.height(); }

Image ImageFile::decodeRgb() const {
    const std::int64_t w = width();
    const std::int64_t h = height();
    if (w * h > kMaxDecodePixels) {
        throw EngineError("Image size (" + std::to_string(w) + " x " + std::to_string(h) + " = " +
                          std::to_string(w * h) + " pixels) exceeds limit of " +
                          std::to_string(kMaxDecodePixels) + " pixels; " + quoted(_file) +
                          " was not decoded.");
    }
    try {
        if (_handle->decoded) _handle->image = loadHeader(_file);
        _handle->decoded = true;
        const VImage rgb = toRgb8(_handle->image);
        Image result(rgb.width(), rgb.height());
        // Decode straight into the result's buffer.
        VImage target = VImage::new_from_memory(result.rgb.data(), result.rgb.size(), result.width,
                                                result.height, 3, VIPS_FORMAT_UCHAR);
        rgb.write(target);
        return result;
    } catch (const VError& e) {
        throw EngineError("Cannot decode image file " + quoted(_file) + ": " + vipsReason(e));
    } catch (const std::bad_alloc&) {
        throw EngineError("Not enough memory to decode image file " + quoted(_file) + " (" +
                          std::to_string(w) + " x " + std::to_string(h) + " pixels).");
    }
}

ImageFormat imageFormatForPath(const std::filesystem::path& file) {
    std::string ext = file.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (ext == ".jpg" || ext == ".jpeg") return ImageFormat::Jpeg;
    if (ext == ".webp") return ImageFormat::WebP;
    return ImageFormat::Png;
}

void saveImageFile(const Image& image, const std::filesystem::path& target, ImageFormat format,
                   DeviceTargets devices) {
    const std::string where = "Cannot save image to " + quoted(target) + ": ";
    if (image.empty() || image.rgb.size() != static_cast<std::size_t>(image.width) * image.height * 3) {
        throw EngineError(where + "there is no image to save.");
    }
    if (target.filename().empty()) throw EngineError(where + "no file name given.");
    initImageLibrary();

    std::string bytes;
    try {
        bytes = encode(image, format);
    } catch (const VError& e) {
        throw EngineError(where + formatName(format) + " encoding failed: " + vipsReason(e, "unknown error"));
    } catch (const std::bad_alloc&) {
        throw EngineError(where + "not enough memory to encode the image.");
    }

    const auto folder = target.parent_path();
    std::error_code ec;
    if (!folder.empty()) {
        std::filesystem::create_directories(folder, ec);
        if (ec) throw EngineError(where + "cannot create folder " + quoted(folder) + ": " + ec.message());
    }
    try {
        writeFileAtomically(target, bytes, devices);
    } catch (const std::system_error& e) {
        throw EngineError(where + e.code().message());
    } catch (const std::exception& e) {
        throw EngineError(where + e.what());
    }
}

}  // namespace sharpener
