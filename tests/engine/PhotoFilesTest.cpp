// Photos as people have them, from opening to saving: orientation, colour profile, EXIF, XMP,
// resolution and transparency, over source layouts and the three output formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <vips/vips8>

#include "engine/EncodedMetadata.h"
#include "engine/EngineError.h"
#include "engine/ImageFile.h"
#include "engine/PhotoFixtures.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using test::TempFolder;
using vips::VImage;

// Writes pictures in many layouts, opens each through ImageFile, saves it in three formats and
// compares what comes back. sources() pairs a writer with the upright result expected from it;
// writeWithVips makes most of the files from a Layout of pixels and Fields of metadata, and the
// rest are copied fixtures. The round trip hands the info read by decodePhoto to saveImageFile, so
// whatever is lost at either step shows up in the saved file. Further tests open damaged BMP files
// and let exiftool, a separate program, read the results.
const fs::path kFixtures = fs::path(TEST_SOURCE_DIR) / "engine" / "fixtures";
// libvips keeps resolution in pixels per millimetre, so 300 dpi is about 11.81; the checks
// multiply by 25.4 to get back to dpi.
constexpr double kDpi300 = 300.0 / 25.4;

// The upright photo a source should open as, and what it carries.
struct Expected {
    Image pixels{};
    std::vector<std::uint8_t> alpha{};  // empty: opaque
    std::string icc{};
    bool exif = false;
    bool xmp = false;
    double dpi = 0.0;   // 0: none stated
    int tolerance = 0;  // loss of the source's own encoding
};

// The name is also the file name, and for files written by libvips its extension selects the
// encoder. Writing waits until the test has a folder, so write must own or outlive everything it
// uses.
struct Source {
    std::string name;
    std::function<void(const fs::path&)> write;
    Expected expected;
};

// The picture is held by reference and must outlive the Layout. A non-empty alpha has one byte per
// pixel, in the same row order as the picture.
struct Layout {
    const Image& rgb;
    std::vector<std::uint8_t> alpha{};
    int bands = 3;  // 1: grey from the red channel
    bool sixteenBit = false;
};

// An empty string means that the field is not attached. The orientation is separate from the one
// inside the EXIF block, so a turned source has to state the same value in both.
struct Fields {
    std::string exif{};
    std::string xmp{};
    std::string icc{};
    int orientation = 1;
    bool dpi300 = false;
};

// The source file as the image library writes it, with exactly the given fields.
void writeWithVips(const fs::path& file, const Layout& layout, const Fields& fields, vips::VOption* options) {
    // libvips wraps this memory without copying it, so the layout's pixels must stay alive until
    // write_to_file has finished.
    VImage image =
        VImage::new_from_memory(const_cast<std::uint8_t*>(layout.rgb.rgb.data()), layout.rgb.rgb.size(),
                                layout.rgb.width, layout.rgb.height, 3, VIPS_FORMAT_UCHAR);
    VipsInterpretation kind = VIPS_INTERPRETATION_sRGB;
    if (layout.bands == 1) {
        image = image.extract_band(0);
        kind = VIPS_INTERPRETATION_B_W;
    }
    // Alpha is joined after the grey reduction, giving two bands for grey with alpha; the other
    // way round, extract_band(0) would drop it.
    if (!layout.alpha.empty()) {
        image = image.bandjoin(VImage::new_from_memory(const_cast<std::uint8_t*>(layout.alpha.data()),
                                                       layout.alpha.size(), layout.rgb.width,
                                                       layout.rgb.height, 1, VIPS_FORMAT_UCHAR));
    }
    if (layout.sixteenBit) {
        // Multiplying by 257 maps 255 to 65535 and 128 to 32896, which is 0x8080, so the high byte
        // is the original value and an eight-bit reading can be exact. The product is floating
        // point, hence the cast.
        image = (image * 257).cast(VIPS_FORMAT_USHORT);
        kind = VIPS_INTERPRETATION_RGB16;
    }
    // Metadata is set on a copy of the image header, since libvips images can be shared. The call
    // to copy also takes over the option object and frees it.
    auto* copy = VImage::option()->set("interpretation", kind);
    if (fields.dpi300) copy->set("xres", kDpi300)->set("yres", kDpi300);
    image = image.copy(copy);
    for (const auto& [name, bytes] :
         {std::pair{VIPS_META_EXIF_NAME, &fields.exif}, std::pair{VIPS_META_XMP_NAME, &fields.xmp},
          std::pair{VIPS_META_ICC_NAME, &fields.icc}}) {
        // The blob is copied into the image, so it does not depend on the strings in fields
        // afterwards.
        if (!bytes->empty()) vips_image_set_blob_copy(image.get_image(), name, bytes->data(), bytes->size());
    }
    image.set(VIPS_META_ORIENTATION, fields.orientation);
    image.write_to_file(file.string().c_str(), options);
    // Newer encoders make EXIF up from the orientation and resolution; a source without it has none.
    if (fields.exif.empty() && file.extension() == ".png") {
        // The whole file has to be in memory before the next line opens it again, because trunc
        // empties it at once.
        const std::string bytes = pngWithoutExif(test::readFile(file));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    }
}

// Spreads red over green and blue, matching extract_band(0) in writeWithVips; a weighted grey
// would not match the file.
Image greyOf(const Image& rgb) {
    Image grey = rgb;
    for (std::size_t i = 0; i < grey.rgb.size(); i += 3) grey.rgb[i + 1] = grey.rgb[i + 2] = grey.rgb[i];
    return grey;
}

// Orientations 5 to 8 include a quarter turn, so width and height change places: 24 by 16 becomes
// 16 by 24.
Image uprightImage(const Image& image, int orientation) {
    const bool swap = orientation >= 5;
    Image out(swap ? image.height : image.width, swap ? image.width : image.height);
    out.rgb = test::upright(image.rgb, image.width, image.height, 3, orientation);
    return out;
}

// Alpha per block of the palette and GIF fixtures: block index -> alpha.
std::vector<std::uint8_t> blockAlpha(const std::array<std::uint8_t, 6>& perBlock) {
    // The picture is 24 by 16, cut into three by two blocks of 8 pixels. Pixel x=10, y=9 falls in
    // block (9 / 8) * 3 + 10 / 8 = 4.
    std::vector<std::uint8_t> alpha(24 * 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 24; ++x) alpha[y * 24 + x] = perBlock[(y / 8) * 3 + x / 8];
    return alpha;
}

std::vector<Source> sources() {
    // Static because the writers run after this function has returned: they use blocks and alpha
    // directly, and Layout only refers to the picture. Locals such as adobe are copied into the
    // lambdas instead.
    static const Image blocks = test::blockPicture();
    static const std::vector<std::uint8_t> alpha = test::alphaPlane(24, 16);
    const std::string adobe = test::readFile(kFixtures / "adobe_rgb.icc");
    // A lambda and not one shared object, because libvips frees the options with the call that
    // uses them; each write needs new ones.
    const auto png = [] { return VImage::option()->set("compression", 1); };
    const auto jpeg = [] {
        // Top quality and full colour resolution keep the loss of the source itself within the
        // tolerance of 3 that the JPEG entries state.
        return VImage::option()->set("Q", 100)->set("subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF);
    };
    // copy_file refuses to overwrite, so each source needs a name of its own within the test
    // folder.
    const auto copyOf = [](const std::string& fixture) {
        return [fixture](const fs::path& file) { fs::copy_file(kFixtures / fixture, file); };
    };

    std::vector<Source> list;
    // Each file stores the same unturned blocks and differs only in the stated orientation, so the
    // expected pixels are the blocks after that turn.
    for (int orientation = 1; orientation <= 8; ++orientation) {
        list.push_back({"orientation" + std::to_string(orientation) + ".png",
                        [=](const fs::path& f) {
                            writeWithVips(
                                f, {.rgb = blocks},
                                {.exif = test::exifBlock(orientation, true), .orientation = orientation},
                                png());
                        },
                        {.pixels = uprightImage(blocks, orientation), .exif = true, .dpi = 300}});
    }
    // Only the EXIF states the resolution.
    list.push_back({"exif_dpi_only.png",
                    [=](const fs::path& f) {
                        writeWithVips(f, {.rgb = blocks}, {.exif = test::exifBlock(1, false)}, png());
                        const std::string bytes = pngWithoutResolution(test::readFile(f));
                        std::ofstream(f, std::ios::binary | std::ios::trunc) << bytes;
                    },
                    {.pixels = blocks, .exif = true, .dpi = 300}});
    list.push_back({"adobe_rgb.png",
                    [=](const fs::path& f) { writeWithVips(f, {.rgb = blocks}, {.icc = adobe}, png()); },
                    {.pixels = blocks, .icc = adobe}});
    list.push_back({"no_profile.png",
                    [=](const fs::path& f) { writeWithVips(f, {.rgb = blocks}, {}, png()); },
                    {.pixels = blocks}});
    // Carries profile, EXIF, XMP and resolution together, so one field pushing out another would
    // show here.
    list.push_back({"camera.jpg",
                    [=](const fs::path& f) {
                        writeWithVips(f, {.rgb = blocks},
                                      {.exif = test::exifBlock(1, true),
                                       .xmp = test::xmpPacket("Harbour"),
                                       .icc = adobe,
                                       .dpi300 = true},
                                      jpeg());
                    },
                    {.pixels = blocks, .icc = adobe, .exif = true, .xmp = true, .dpi = 300, .tolerance = 3}});
    // The JPEG writer adds EXIF of its own unless told to strip.
    list.push_back(
        {"bare.jpg",
         [=](const fs::path& f) { writeWithVips(f, {.rgb = blocks}, {}, jpeg()->set("strip", true)); },
         {.pixels = blocks, .tolerance = 3}});
    // The resolution is stated without any EXIF, so exif stays false while dpi is 300: saving must
    // keep the one without making up the other.
    list.push_back({"xmp_dpi.png",
                    [=](const fs::path& f) {
                        writeWithVips(f, {.rgb = blocks}, {.xmp = test::xmpPacket("Harbour"), .dpi300 = true},
                                      png());
                    },
                    {.pixels = blocks, .xmp = true, .dpi = 300}});
    list.push_back({"grey.png",
                    [=](const fs::path& f) { writeWithVips(f, {.rgb = blocks, .bands = 1}, {}, png()); },
                    {.pixels = greyOf(blocks)}});
    list.push_back(
        {"grey_alpha.png",
         [=](const fs::path& f) { writeWithVips(f, {.rgb = blocks, .alpha = alpha, .bands = 1}, {}, png()); },
         {.pixels = greyOf(blocks), .alpha = alpha}});
    list.push_back({"rgba.png",
                    [=](const fs::path& f) { writeWithVips(f, {.rgb = blocks, .alpha = alpha}, {}, png()); },
                    {.pixels = blocks, .alpha = alpha}});
    list.push_back(
        {"rgb16.png",
         [=](const fs::path& f) { writeWithVips(f, {.rgb = blocks, .sixteenBit = true}, {}, png()); },
         {.pixels = blocks}});
    // Colour and alpha must take the same turn; if only the colours were turned, the alpha plane
    // would no longer match the 16 by 24 picture.
    list.push_back({"rgba16_turned.png",
                    [=](const fs::path& f) {
                        writeWithVips(f, {.rgb = blocks, .alpha = alpha, .sixteenBit = true},
                                      {.exif = test::exifBlock(6, false), .orientation = 6}, png());
                    },
                    {.pixels = uprightImage(blocks, 6),
                     .alpha = test::upright(alpha, 24, 16, 1, 6),
                     .exif = true,
                     .dpi = 300}});
    // The second block is half transparent and the third fully so. The colours of the third are
    // not compared, as colourError passes over alpha 0.
    list.push_back({"palette_alpha.png",
                    copyOf("blocks_palette_alpha.png"),
                    {.pixels = blocks, .alpha = blockAlpha({255, 128, 0, 255, 255, 255})}});
    list.push_back({"blocks.bmp", copyOf("blocks.bmp"), {.pixels = blocks, .dpi = 96}});
    // The expected picture is a single 24 by 16 frame, so opening both frames as one tall image
    // would fail the height check.
    list.push_back({"two_frames.gif",
                    copyOf("blocks_two_frames.gif"),
                    {.pixels = blocks, .alpha = blockAlpha({255, 255, 0, 255, 255, 255})}});
    return list;
}

// Where each format keeps EXIF: a PNG chunk, a JPEG APP1 header, a WebP chunk.
std::string exifMarker(ImageFormat format) {
    switch (format) {
        case ImageFormat::Png:
            return "eXIf";
        case ImageFormat::Jpeg:
            // The length is given because the marker ends in two null bytes, which a plain string
            // literal would lose.
            return std::string("Exif\0\0", 6);
        case ImageFormat::WebP:
            break;
    }
    return "EXIF";
}

std::string fieldOf(const VImage& image, const char* name) {
    // get_blob throws when the field is missing, so absence is tested first and becomes an empty
    // string. The bytes belong to the image and are copied out.
    if (!image.get_typeof(name)) return {};
    std::size_t size = 0;
    const void* data = image.get_blob(name, &size);
    return std::string(static_cast<const char*>(data), size);
}

// Largest difference of the colours, over the pixels whose alpha is above 0 (lossy encoders may
// change what nobody sees); lossy ones are compared away from the block edges, where chroma
// subsampling mixes neighbouring colours.
int colourError(const Image& got, const Image& want, const std::vector<std::uint8_t>& alpha, bool lossy) {
    // Callers check that both pictures have the same size beforehand, since got is indexed by the
    // length of want.
    int worst = 0;
    for (std::size_t i = 0; i < want.rgb.size(); ++i) {
        const std::size_t pixel = i / 3;
        // Position inside the 8 by 8 block. For lossy files only 2 to 5 in each direction count,
        // the inner 4 by 4 pixels. This holds for turned pictures too, as both sides are multiples
        // of 8.
        const int x = static_cast<int>(pixel % want.width) % 8;
        const int y = static_cast<int>(pixel / want.width) % 8;
        if (!alpha.empty() && alpha[pixel] == 0) continue;
        if (lossy && (x < 2 || x > 5 || y < 2 || y > 5)) continue;
        worst = std::max(worst, std::abs(int(got.rgb[i]) - int(want.rgb[i])));
    }
    return worst;
}

Image flattenedOnWhite(const Image& rgb, const std::vector<std::uint8_t>& alpha) {
    Image out = rgb;
    for (std::size_t i = 0; i < out.rgb.size(); ++i) {
        // Colour 100 at alpha 128 gives 100 * 128 / 255 + 127 = 177.2, stored as 177. Alpha must
        // hold one value per pixel here; an empty plane is not accepted as opaque.
        const double a = alpha[i / 3] / 255.0;
        out.rgb[i] = static_cast<std::uint8_t>(std::lround(rgb.rgb[i] * a + 255.0 * (1.0 - a)));
    }
    return out;
}

TEST(PhotoFiles, WhatGoesInComesOutTheSameWay) {
    TempFolder folder;
    struct Output {
        ImageFormat format;
        const char* extension;
        int tolerance;
    };
    // These tolerances are added to the source's own: camera.jpg saved as WebP may differ by 3 +
    // 12 = 15, whereas a lossless source saved as PNG must match exactly.
    const Output outputs[] = {
        {ImageFormat::Png, ".png", 0}, {ImageFormat::Jpeg, ".jpg", 6}, {ImageFormat::WebP, ".webp", 12}};
    for (const Source& source : sources()) {
        SCOPED_TRACE(source.name);
        const Expected& want = source.expected;
        const fs::path input = folder / source.name;
        source.write(input);

        const ImageFile file(input);
        // The size is asked for before decoding and must already be the upright one, 16 by 24 for
        // orientation 6.
        EXPECT_EQ(file.width(), want.pixels.width);
        EXPECT_EQ(file.height(), want.pixels.height);
        const Photo photo = file.decodePhoto();
        ASSERT_EQ(photo.pixels.width, want.pixels.width);
        ASSERT_EQ(photo.pixels.height, want.pixels.height);
        EXPECT_LE(colourError(photo.pixels, want.pixels, want.alpha, want.tolerance > 0), want.tolerance);
        EXPECT_EQ(photo.info.alpha, want.alpha);
        EXPECT_EQ(photo.info.iccProfile, want.icc);

        for (const Output& output : outputs) {
            SCOPED_TRACE(output.extension);
            const fs::path saved = folder / (source.name + output.extension);
            saveImageFile(photo.pixels, saved, output.format, photo.info);
            const Photo back = ImageFile(saved).decodePhoto();
            ASSERT_EQ(back.pixels.width, want.pixels.width);
            ASSERT_EQ(back.pixels.height, want.pixels.height);
            // JPEG has no alpha channel, so a transparent photo is expected blended onto white and
            // fully opaque. The empty alpha passed below then makes colourError compare the
            // formerly transparent pixels as well.
            const bool flattened = output.format == ImageFormat::Jpeg && !want.alpha.empty();
            EXPECT_EQ(flattensTransparency(photo.info, output.format), flattened);
            EXPECT_LE(
                colourError(back.pixels, flattened ? flattenedOnWhite(want.pixels, want.alpha) : want.pixels,
                            flattened ? std::vector<std::uint8_t>{} : want.alpha,
                            want.tolerance + output.tolerance > 0),
                want.tolerance + output.tolerance);
            EXPECT_EQ(back.info.alpha, flattened ? std::vector<std::uint8_t>{} : want.alpha);
            EXPECT_EQ(back.info.iccProfile, want.icc) << "profile bytes";

            // Opened with libvips directly, so the metadata checks do not rely on ImageFile
            // reading back what saveImageFile wrote.
            const VImage raw = VImage::new_from_file(saved.string().c_str());
            // The bytes, not the library's view: newer loaders make up EXIF for files without.
            const std::string bytes = test::readFile(saved);
            EXPECT_EQ(bytes.find(exifMarker(output.format)) != std::string::npos, want.exif);
            if (want.exif) {
                // The pixels were turned on opening, so any other value would make a viewer turn
                // them a second time.
                EXPECT_EQ(raw.get_int(VIPS_META_ORIENTATION), 1);
                // libvips appends a description to the text of an EXIF field, so only the leading
                // value is compared.
                EXPECT_EQ(std::string(raw.get_string("exif-ifd0-Make")).substr(0, 3), "Cam");
                EXPECT_FALSE(raw.get_typeof("exif-ifd1-JPEGInterchangeFormat")) << "thumbnail left in";
            }
            const std::string xmp = fieldOf(raw, VIPS_META_XMP_NAME);
            EXPECT_EQ(xmp.find("Harbour") != std::string::npos, want.xmp);
            EXPECT_EQ(xmp.find("tiff:Orientation='6'"), std::string::npos);
            if (output.format == ImageFormat::Png) {
                EXPECT_EQ(bytes.find("pHYs") != std::string::npos, want.dpi > 0);
            }
            // WebP has no resolution field of its own. The margin covers rounding: PNG stores
            // whole pixels per metre, so 96 dpi becomes 3780 and reads back as 96.01.
            if (want.dpi > 0 && output.format != ImageFormat::WebP) {
                EXPECT_NEAR(raw.xres() * 25.4, want.dpi, 0.05);
            }
        }
    }
}

TEST(PhotoFiles, DamagedBmpIsAnErrorNamingTheFile) {
    TempFolder folder;
    const std::string bmp = test::readFile(kFixtures / "blocks.bmp");
    // Three kinds of damage: half of the file, its first 40 bytes, and a valid BM signature
    // followed by filler, which looks like a BMP until the header is read.
    for (const auto& [name, bytes] : {std::pair{"cut.bmp", bmp.substr(0, bmp.size() / 2)},
                                      std::pair{"header_only.bmp", bmp.substr(0, 40)},
                                      std::pair{"noise.bmp", std::string("BM") + std::string(300, '\x5A')}}) {
        SCOPED_TRACE(name);
        std::ofstream(folder / name, std::ios::binary) << bytes;
        try {
            // Opening and decoding share the try block, so the error may come from either step as
            // long as it names the file.
            ImageFile(folder / name).decodePhoto();
            ADD_FAILURE() << "expected an error";
        } catch (const EngineError& e) {
            EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
        }
    }
}

// An outside reader's view of the files written, through exiftool.
nlohmann::json exiftool(const std::vector<fs::path>& files) {
#ifdef _WIN32
    (void)files;
    throw std::runtime_error("not built: exiftool runs as a Linux process");
#else
    // -j prints a JSON array with one object per file, -n gives numbers instead of words, so
    // orientation reads 1, and -G0 puts the group before each tag, as in EXIF:Make.
    std::string command = "exiftool -j -n -G0";
    for (const auto& file : files) command += " '" + file.string() + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) throw std::runtime_error("exiftool did not start");
    std::string text;
    char buffer[4096];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe.get())) > 0;) text.append(buffer, n);
    // popen succeeds as soon as the shell starts, so a missing exiftool shows up here: its output
    // is empty and parse throws.
    return nlohmann::json::parse(text);
#endif
}

TEST(PhotoFiles, AnOutsideReaderSeesTheCameraDataUprightAndNothingInvented) {
#ifdef _WIN32
    GTEST_SKIP() << "exiftool, the outside reader, is run as a Linux process";
#endif
    TempFolder folder;
    const Image blocks = test::blockPicture();
    const std::string adobe = test::readFile(kFixtures / "adobe_rgb.icc");
    writeWithVips(folder / "phone.jpg", {.rgb = blocks},
                  {.exif = test::exifBlock(6, true),
                   .xmp = test::xmpPacket("Harbour"),
                   .icc = adobe,
                   .orientation = 6,
                   .dpi300 = true},
                  VImage::option()->set("Q", 100));
    writeWithVips(folder / "plain.png", {.rgb = blocks}, {}, nullptr);
    std::vector<fs::path> outputs;
    // The order matters below: results 0 to 2 come from the phone picture and 3 to 5 from the
    // plain one, each as JPEG, PNG and WebP.
    for (const char* source : {"phone.jpg", "plain.png"}) {
        const Photo photo = ImageFile(folder / source).decodePhoto();
        for (const auto& [extension, format] : {std::pair{".jpg", ImageFormat::Jpeg},
                                                {".png", ImageFormat::Png},
                                                {".webp", ImageFormat::WebP}}) {
            outputs.push_back(folder / (std::string(source) + extension));
            saveImageFile(photo.pixels, outputs.back(), format, photo.info);
        }
    }
    const nlohmann::json tags = exiftool(outputs);
    ASSERT_EQ(tags.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        const nlohmann::json& camera = tags[i];
        SCOPED_TRACE(camera.dump(1));
        // The fallback of 0 makes a missing tag fail. Width and height must follow the turned
        // picture, so the 24 by 16 source has to report 16 by 24.
        EXPECT_EQ(camera.value("EXIF:Orientation", 0), 1);
        EXPECT_EQ(camera.value("EXIF:ExifImageWidth", 0), 16);
        EXPECT_EQ(camera.value("EXIF:ExifImageHeight", 0), 24);
        EXPECT_EQ(camera.value("EXIF:Make", ""), "Cam");
        EXPECT_DOUBLE_EQ(camera.value("EXIF:XResolution", 0.0), 300.0);
        EXPECT_FALSE(camera.contains("EXIF:ThumbnailImage"));
        EXPECT_FALSE(camera.contains("EXIF:ThumbnailOffset"));
        EXPECT_EQ(camera.value("XMP:Title", ""), "Harbour");
        // Here the fallback is the wanted value: XMP may leave the orientation out, but if it
        // states one it must be 1.
        EXPECT_EQ(camera.value("XMP:Orientation", 1), 1);
        EXPECT_EQ(camera.value("ICC_Profile:ProfileDescription", ""),
                  "Adobe RGB (1998) primaries, test profile");
        if (i == 1) {
            EXPECT_FALSE(camera.contains("ExifTool:Warning")) << "PNG metadata after the image data";
        }

        const nlohmann::json& plain = tags[i + 3];
        SCOPED_TRACE(plain.dump(1));
        for (const auto& [key, value] : plain.items()) {
            // SourceFile has no colon; find then returns npos and substr keeps the whole key,
            // which is why it appears among the groups. The allowed groups describe the file and
            // its container, so an EXIF, XMP or ICC_Profile tag fails.
            const std::string group = key.substr(0, key.find(':'));
            EXPECT_TRUE(group == "SourceFile" || group == "ExifTool" || group == "File" || group == "PNG" ||
                        group == "RIFF" || group == "Composite" || group == "JFIF")
                << "invented " << key;
        }
        EXPECT_FALSE(plain.contains("PNG:PixelsPerUnitX")) << "invented resolution";
        // Unit 0 means that JFIF gives only a pixel aspect ratio and no resolution. PNG and WebP
        // have no such tag and pass through the fallback.
        EXPECT_EQ(plain.value("JFIF:ResolutionUnit", 0), 0) << "invented resolution";
    }
}

}  // namespace
}  // namespace sharpener
