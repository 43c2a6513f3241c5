// Reading and writing image files through the image library, with files made here.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/EngineError.h"
#include "engine/ImageFile.h"
#include "support/ScratchFolder.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

// Most significant byte first, the order PNG uses for lengths, sizes and checksums, and zlib for
// its trailer: 0x01020304 is appended as 01 02 03 04.
void putBe32(Bytes& out, std::uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(v >> s));
}

// Bit-by-bit CRC-32 in its reflected form, as PNG chunks need it. The register starts with all
// bits set and is inverted at the end.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < n; ++i) {
        crc ^= data[i];
        // The subtraction gives all ones when the low bit is set and zero otherwise, so the
        // polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// The length counts the data alone, while the checksum covers type and data together, so those two
// are first joined in body. An empty chunk such as IEND still gets a checksum over its four type
// letters. The type must have at least four characters.
void chunk(Bytes& png, const char* type, const Bytes& data) {
    putBe32(png, static_cast<std::uint32_t>(data.size()));
    Bytes body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    png.insert(png.end(), body.begin(), body.end());
    putBe32(png, crc32(body.data(), body.size()));
}

// zlib stream of stored (uncompressed) blocks.
Bytes zlibStored(const Bytes& raw) {
    // The zlib header: deflate with a 32 KiB window. Read as one big-endian number the two bytes
    // must be a multiple of 31, and 0x7801 is 30721, or 31 times 991.
    Bytes out{0x78, 0x01};
    std::size_t pos = 0;
    // The body runs at least once, so empty input still yields one final block of length zero and
    // the stream stays valid.
    do {
        // A stored block keeps its length in 16 bits, so 70000 bytes become one block of 65535 and
        // one of 4465.
        const std::size_t n = std::min<std::size_t>(65535, raw.size() - pos);
        // The lowest bit marks the last block. The two type bits are zero for stored data, and the
        // rest pads up to the byte boundary where the length must begin.
        out.push_back(pos + n == raw.size() ? 1 : 0);
        out.push_back(n & 0xFF);
        out.push_back(n >> 8);
        // The length is repeated with its bits inverted, low byte first; a decoder rejects the
        // block if the two do not match.
        out.push_back(~n & 0xFF);
        out.push_back((~n >> 8) & 0xFF);
        out.insert(out.end(), raw.begin() + pos, raw.begin() + pos + n);
        pos += n;
    } while (pos < raw.size());
    // Adler-32 over the uncompressed bytes, with both sums kept modulo 65521. A single byte of 5
    // gives a = 6 and b = 6, stored as 00 06 00 06; empty input gives 1.
    std::uint32_t a = 1, b = 0;
    for (auto v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    putBe32(out, (b << 16) | a);
    return out;
}

// PNG with the given colour type and depth; `samples` holds the rows without filter bytes.
Bytes makePng(std::uint32_t w, std::uint32_t h, int colourType, int depth, const Bytes& samples,
              const Bytes& palette = {}) {
    Bytes png{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Bytes ihdr;
    putBe32(ihdr, w);
    putBe32(ihdr, h);
    // The three zeros stand for deflate compression, the standard filter method and no
    // interlacing.
    ihdr.insert(ihdr.end(),
                {static_cast<std::uint8_t>(depth), static_cast<std::uint8_t>(colourType), 0, 0, 0});
    chunk(png, "IHDR", ihdr);
    if (!palette.empty()) chunk(png, "PLTE", palette);
    Bytes raw;
    // The row length comes from the samples, not from width, depth and colour type, so callers
    // must pass whole rows that fit the header. With no samples it is zero, the loop below ends at
    // once and only the header claims a size.
    const std::size_t rowBytes = h ? samples.size() / h : 0;
    for (std::uint32_t y = 0; y < h && rowBytes; ++y) {
        // Each row starts with its filter type; 0 means the bytes are stored as they are.
        raw.push_back(0);
        raw.insert(raw.end(), samples.begin() + y * rowBytes, samples.begin() + (y + 1) * rowBytes);
    }
    chunk(png, "IDAT", zlibStored(raw));
    chunk(png, "IEND", {});
    return png;
}

// Low byte first, to match the II byte order mark that both TIFF builders write.
void putLe16(Bytes& out, std::uint16_t v) {
    out.push_back(v & 0xFF);
    out.push_back(v >> 8);
}
void putLe32(Bytes& out, std::uint32_t v) {
    for (int s = 0; s < 32; s += 8) out.push_back((v >> s) & 0xFF);
}

// Uncompressed 8-bit CMYK TIFF.
Bytes makeCmykTiff(std::uint16_t w, std::uint16_t h, const Bytes& cmyk) {
    // This must equal the number of entry calls below, because the offsets on the next line are
    // computed from it.
    const std::uint16_t entries = 11;
    // The directory follows the 8-byte header and takes a 2-byte count, 12 bytes per entry and a
    // 4-byte link. That puts the bit depths at 8 + 2 + 132 + 4 = 146 and, after four 16-bit
    // values, the pixels at 154.
    const std::uint32_t ifd = 8, bitsAt = ifd + 2 + entries * 12 + 4, dataAt = bitsAt + 8;
    Bytes t{'I', 'I', 42, 0};
    putLe32(t, ifd);
    putLe16(t, entries);
    // The last four bytes of an entry hold the value itself if it fits, otherwise an offset. A
    // single 16-bit value sits in the first two bytes and is padded; the four bit depths do not
    // fit, so their entry carries bitsAt.
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t count, std::uint32_t value) {
        putLe16(t, tag);
        putLe16(t, type);
        putLe32(t, count);
        if (type == 3 && count == 1) {
            putLe16(t, static_cast<std::uint16_t>(value));
            putLe16(t, 0);
        } else
            putLe32(t, value);
    };
    // TIFF wants the entries in ascending tag order, so a new one has to go in its numeric place.
    entry(256, 3, 1, w);
    entry(257, 3, 1, h);
    entry(258, 3, 4, bitsAt);
    entry(259, 3, 1, 1);  // no compression
    entry(262, 3, 1, 5);  // separated (CMYK)
    entry(273, 4, 1, dataAt);
    entry(277, 3, 1, 4);
    entry(278, 3, 1, h);
    entry(279, 4, 1, static_cast<std::uint32_t>(cmyk.size()));
    entry(284, 3, 1, 1);  // chunky
    entry(332, 3, 1, 1);  // ink set CMYK
    // A zero link says that no further directory follows.
    putLe32(t, 0);
    // These four depths have to come first and fill exactly 8 bytes, or the pixels would not start
    // at dataAt.
    for (int i = 0; i < 4; ++i) putLe16(t, 8);
    t.insert(t.end(), cmyk.begin(), cmyk.end());
    return t;
}

// A one-row grey TIFF of 32-bit floating-point samples.
Bytes makeFloatGreyTiff(const std::vector<float>& samples) {
    const std::uint16_t entries = 10;
    const auto w = static_cast<std::uint32_t>(samples.size());
    // Without a separate table of bit depths the pixels directly follow the directory: 8 + 2 + 120
    // + 4 = 134.
    const std::uint32_t ifd = 8, dataAt = ifd + 2 + entries * 12 + 4;
    Bytes t{'I', 'I', 42, 0};
    putLe32(t, ifd);
    putLe16(t, entries);
    auto entry = [&](std::uint16_t tag, std::uint16_t type, std::uint32_t value) {
        putLe16(t, tag);
        putLe16(t, type);
        putLe32(t, 1);
        if (type == 3) {
            putLe16(t, static_cast<std::uint16_t>(value));
            putLe16(t, 0);
        } else
            putLe32(t, value);
    };
    entry(256, 4, w);
    entry(257, 4, 1);
    entry(258, 3, 32);
    entry(259, 3, 1);  // no compression
    entry(262, 3, 1);  // black is zero
    entry(273, 4, dataAt);
    entry(277, 3, 1);
    entry(278, 4, 1);
    entry(279, 4, w * 4);
    // Without this entry the samples would count as unsigned integers, the TIFF default.
    entry(339, 3, 3);  // floating point
    putLe32(t, 0);
    for (float v : samples) {
        std::uint32_t bits = 0;
        // Copying the bytes gives the bit pattern of the float, not its converted value: 1.0f
        // becomes 0x3F800000 and is stored as 00 00 80 3F.
        std::memcpy(&bits, &v, 4);
        putLe32(t, bits);
    }
    return t;
}

// Red rises from left to right and green from top to bottom, each from 0 to 255. Blue grows by 4
// per step and wraps, so x + y = 64 gives 0 again. The max calls avoid a division by zero when a
// side is one pixel long.
Image gradient(int w, int h) {
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* p = img.row(y) + 3 * x;
            p[0] = static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1));
            p[1] = static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1));
            p[2] = static_cast<std::uint8_t>((x + y) * 4);
        }
    return img;
}

// Gives each test a scratch folder of its own and removes it with its contents afterwards, so
// listings from names() show just what that test and the code it calls left behind.
class ImageFileTest : public ::testing::Test {
protected:
    void SetUp() override { dir = test::makeScratchFolder("image-file-test"); }
    void TearDown() override { fs::remove_all(dir); }

    fs::path write(const std::string& name, const Bytes& bytes) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are in
        // the file before the path is returned.
        std::ofstream(dir / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return dir / name;
    }
    // A file that cannot be opened reads as empty, so comparisons with known bytes also show that
    // the file exists.
    static Bytes read(const fs::path& file) {
        std::ifstream in(file, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    // Sorted because the order of a directory listing is unspecified. Folders are listed too, but
    // not what is inside them.
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir;
};

// Widened to int so that values compare with plain literals and print as numbers.
std::array<int, 3> pixel(const Image& img, int x, int y) {
    const std::uint8_t* p = img.row(y) + 3 * x;
    return {p[0], p[1], p[2]};
}

// Loops over the size of the first image, so the second must be at least as large and the first
// must not be empty. Callers check the sizes beforehand.
double meanAbsDiff(const Image& a, const Image& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / static_cast<double>(a.rgb.size());
}

// Only the last extension of the file name counts, so a.jpg.png is PNG and a dot in a folder name
// is ignored. Missing extensions and ones such as tif fall back to PNG.
TEST(ImageFormatForPath, FollowsTheExtensionInAnyCase) {
    const std::vector<std::pair<const char*, ImageFormat>> cases = {
        {"a.png", ImageFormat::Png},   {"a.JPG", ImageFormat::Jpeg},    {"a.jpeg", ImageFormat::Jpeg},
        {"a.JPEG", ImageFormat::Jpeg}, {"a.WebP", ImageFormat::WebP},   {"a.tif", ImageFormat::Png},
        {"noext", ImageFormat::Png},   {"a.jpg.png", ImageFormat::Png}, {"dir.jpg/a", ImageFormat::Png}};
    for (const auto& [name, format] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(imageFormatForPath(name), format);
    }
}

TEST_F(ImageFileTest, RoundTripsInEachFormatWithTheRequiredEncoding) {
    const Image img = gradient(67, 45);
    struct Case {
        const char* name;
        ImageFormat format;
        double tolerance;
    };
    // PNG is lossless and must match exactly; the lossy formats may differ by a mean of 2 or 3
    // levels out of 255 per sample.
    for (const Case& c : {Case{"out.png", ImageFormat::Png, 0.0}, Case{"out.jpg", ImageFormat::Jpeg, 2.0},
                          Case{"out.webp", ImageFormat::WebP, 3.0}}) {
        SCOPED_TRACE(c.name);
        saveImageFile(img, dir / c.name, c.format);
        ImageFile file(dir / c.name);
        EXPECT_EQ(file.width(), 67);
        EXPECT_EQ(file.height(), 45);
        const Image back = file.decodeRgb();
        ASSERT_EQ(back.rgb.size(), img.rgb.size());
        EXPECT_LE(meanAbsDiff(back, img), c.tolerance);
    }
    const Bytes png = read(dir / "out.png");
    // The depth follows the signature (8 bytes), chunk length and type (4 + 4) and width and
    // height (4 + 4), hence offset 24.
    EXPECT_EQ(png[24], 8);  // bit depth
    EXPECT_EQ(png[25], 6);  // colour type RGBA
    const Bytes jpg = read(dir / "out.jpg");
    bool sawFrame = false;
    // The bound keeps the reads below inside the data; the furthest is i + 17, for the third
    // component.
    for (std::size_t i = 0; i + 18 < jpg.size(); ++i) {
        // Looks for a baseline (C0) or progressive (C2) frame header. Marker, length, precision,
        // height and width take 9 bytes, then come the component count and three bytes per
        // component, the second of which is its sampling. 0x11 in all three means that colour is
        // kept at full resolution.
        if (jpg[i] == 0xFF && (jpg[i + 1] == 0xC0 || jpg[i + 1] == 0xC2)) {
            ASSERT_EQ(jpg[i + 9], 3);  // components
            for (int k = 0; k < 3; ++k) EXPECT_EQ(jpg[i + 11 + 3 * k], 0x11) << "component " << k;
            sawFrame = true;
            break;
        }
    }
    EXPECT_TRUE(sawFrame);
    const Bytes webp = read(dir / "out.webp");
    // The file opens with RIFF and a 4-byte size, so the format name stands at offset 8.
    EXPECT_EQ(std::string(webp.begin() + 8, webp.begin() + 12), "WEBP");
    EXPECT_EQ(names(), (std::vector<std::string>{"out.jpg", "out.png", "out.webp"}));
}

TEST_F(ImageFileTest, DecodesOtherLayoutsToRgb) {
    struct Case {
        const char* name;
        Bytes file;
        std::array<int, 3> first, last;
    };
    // Alpha is dropped, not blended: the fully transparent grey 10 stays 10. Sixteen-bit samples
    // keep their high byte, so 0x00FF gives 0 where rounding would give 1. Palette samples are
    // indices, so the first pixel, 1, takes the second colour. Float samples up to 1 are scaled,
    // 0.2 becoming 51, while those on a 0 to 255 scale keep their values.
    const std::vector<Case> cases = {
        {"grey.png", makePng(2, 1, 0, 8, {10, 200}), {10, 10, 10}, {200, 200, 200}},
        {"grey_alpha.png", makePng(2, 1, 4, 8, {10, 0, 200, 255}), {10, 10, 10}, {200, 200, 200}},
        {"rgba.png", makePng(2, 1, 6, 8, {1, 2, 3, 0, 250, 251, 252, 128}), {1, 2, 3}, {250, 251, 252}},
        {"palette.png", makePng(2, 1, 3, 8, {1, 0}, {9, 8, 7, 40, 50, 60}), {40, 50, 60}, {9, 8, 7}},
        {"rgb16.png",
         makePng(2, 1, 2, 16, {0xAB, 0xCD, 0x00, 0xFF, 0xFF, 0xFF, 0x12, 0x34, 0x80, 0x00, 0x00, 0x00}),
         {0xAB, 0x00, 0xFF},
         {0x12, 0x80, 0x00}},
        {"grey16.png", makePng(2, 1, 0, 16, {0xFF, 0xFF, 0x40, 0x10}), {255, 255, 255}, {0x40, 0x40, 0x40}},
        // Floating-point samples run from 0 to 1, not black and white.
        {"grey_float.tif", makeFloatGreyTiff({0.2f, 1.0f}), {51, 51, 51}, {255, 255, 255}},
        {"grey_float_0_255.tif", makeFloatGreyTiff({64.0f, 200.0f}), {64, 64, 64}, {200, 200, 200}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Image img = ImageFile(write(c.name, c.file)).decodeRgb();
        ASSERT_EQ(img.width, 2);
        ASSERT_EQ(img.height, 1);
        EXPECT_EQ(pixel(img, 0, 0), c.first);
        EXPECT_EQ(pixel(img, 1, 0), c.last);
    }
}

TEST_F(ImageFileTest, CmykIsConvertedThroughTheColourProfile) {
    // White (no ink) and black (full key).
    const Image img =
        ImageFile(write("cmyk.tif", makeCmykTiff(2, 1, {0, 0, 0, 0, 0, 0, 0, 255}))).decodeRgb();
    // The bounds are loose because a profile need not map bare paper to 255 or full black to 0.
    for (int v : pixel(img, 0, 0)) EXPECT_GT(v, 230);
    for (int v : pixel(img, 1, 0)) EXPECT_LT(v, 60);
}

TEST_F(ImageFileTest, HugeHeaderIsReadButRefusedBeforeDecoding) {
    // The header claims ten billion pixels but no samples are given, so the file stays tiny.
    // Opening has to succeed and report the size; the limit applies when pixels are asked for.
    const fs::path file = write("huge.png", makePng(100000, 100000, 2, 8, {}));
    ImageFile image(file);
    EXPECT_EQ(image.width(), 100000);
    EXPECT_EQ(image.height(), 100000);
    try {
        image.decodeRgb();
        FAIL() << "decoding should be refused";
    } catch (const EngineError& e) {
        EXPECT_NE(std::string(e.what()).find("exceeds limit of 178956970 pixels"), std::string::npos)
            << e.what();
    }
}

TEST_F(ImageFileTest, BadFilesGiveClearErrorsAndStayUntouched) {
    Bytes png = makePng(64, 64, 2, 8, Bytes(64 * 64 * 3, 77));
    saveImageFile(gradient(300, 200), dir / "whole.jpg", ImageFormat::Jpeg);
    const Bytes jpg = read(dir / "whole.jpg");
    Bytes garbage = png;
    // The signature and the IHDR chunk end at byte 33, so the header stays intact. Byte 40 is the
    // last letter of the IDAT type, and everything from there on is overwritten.
    for (std::size_t i = 40; i < garbage.size(); ++i) garbage[i] = static_cast<std::uint8_t>(i * 31);

    // The halved files still have good headers, so missing pixels must be an error too, not a
    // partly filled image.
    const std::vector<std::pair<std::string, Bytes>> cases = {
        {"empty.png", {}},
        {"text.png", Bytes{'h', 'e', 'l', 'l', 'o', '\n'}},
        {"signature_only.png", Bytes(png.begin(), png.begin() + 8)},
        {"truncated.png", Bytes(png.begin(), png.begin() + png.size() / 2)},
        {"truncated.jpg", Bytes(jpg.begin(), jpg.begin() + jpg.size() / 2)},
        {"garbage.png", garbage},
        // A BMP header of no height: the libraries' internal names and source positions stay out.
        {"no_height.bmp", Bytes{'B', 'M', 62, 0, 0, 0, 0, 0,  0, 0, 54, 0, 0, 0, 40, 0, 0, 0, 2, 0, 0,
                                0,   0,   0,  0, 0, 1, 0, 24, 0, 0, 0,  0, 0, 8, 0,  0, 0, 0, 0, 0, 0,
                                0,   0,   0,  0, 0, 0, 0, 0,  0, 0, 0,  0, 0, 0, 0,  0, 0, 0, 0, 0}},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const fs::path file = write(name, bytes);
        // Only one capture can be active at a time, so each round has to reach GetCapturedStderr
        // below. That is why a missing error is noted with ADD_FAILURE, which carries on, and not
        // with FAIL, which would leave the test.
        testing::internal::CaptureStderr();
        try {
            // Damage may show on opening or only on decoding; both are inside the try because
            // either is accepted.
            ImageFile image(file);
            image.decodeRgb();
            ADD_FAILURE() << "expected an error";
        } catch (const EngineError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find(name), std::string::npos) << message;
            for (const char* internal : {"@ error/", "magick2vips", "VipsForeignLoad", "vipspng"})
                EXPECT_EQ(message.find(internal), std::string::npos) << message;
        }
        // The message above is the whole report: nothing of the library's own on the console.
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
        EXPECT_EQ(read(file), bytes);
    }
    EXPECT_THROW(ImageFile(dir / "missing.png"), EngineError);
    // The braces matter: with parentheses this statement would declare a new variable called dir.
    EXPECT_THROW(ImageFile{dir}, EngineError);
#ifndef _WIN32
    EXPECT_THROW(ImageFile("/dev/zero"), EngineError);  // a device would stream forever
#endif
}

TEST_F(ImageFileTest, DecodingTwiceGivesThePixelsTwice) {
    saveImageFile(gradient(40, 30), dir / "twice.jpg", ImageFormat::Jpeg);
    ImageFile file(dir / "twice.jpg");
    const Image first = file.decodeRgb();
    // The first decode must not use up or alter anything that the second one needs.
    EXPECT_EQ(file.decodeRgb().rgb, first.rgb);
}

TEST_F(ImageFileTest, BracketsInAFileNameAreNotLoadOptions) {
    // libvips itself reads a bracketed suffix of a file name as load options. Were these taken as
    // such, the photo would come back at half size, 20 by 15, instead of 40 by 30.
    saveImageFile(gradient(40, 30), dir / "shot[shrink=2].jpg", ImageFormat::Jpeg);
    ImageFile file(dir / "shot[shrink=2].jpg");
    EXPECT_EQ(file.width(), 40);
    EXPECT_EQ(file.decodeRgb().height, 30);
    EXPECT_THROW(ImageFile(dir / "shot.jpg[shrink=2]"), EngineError);
}

TEST_F(ImageFileTest, OverwriteReplacesTheTargetAndLeavesNoTemporaryFile) {
    const fs::path target = dir / "result.png";
    write("result.png", Bytes{'o', 'l', 'd'});
    saveImageFile(gradient(5, 4), target, ImageFormat::Png);
    // PNG keeps every sample, so the result can be compared with a freshly made gradient.
    EXPECT_EQ(ImageFile(target).decodeRgb().rgb, gradient(5, 4).rgb);
    EXPECT_EQ(names(), std::vector<std::string>{"result.png"});
}

TEST_F(ImageFileTest, MissingFoldersAreCreated) {
    const fs::path target = dir / "a" / "b" / "out.webp";
    // Neither a nor b exists yet, so saving has to create both levels.
    saveImageFile(gradient(4, 4), target, ImageFormat::WebP);
    EXPECT_EQ(ImageFile(target).width(), 4);
}

TEST_F(ImageFileTest, FailedSaveKeepsTheExistingTargetAndCleansUp) {
    // A folder in the target's place cannot be replaced.
    fs::create_directories(dir / "taken.png" / "inside");
    EXPECT_THROW(saveImageFile(gradient(4, 4), dir / "taken.png", ImageFormat::Png), EngineError);
    EXPECT_TRUE(fs::is_directory(dir / "taken.png" / "inside"));
    EXPECT_EQ(names(), std::vector<std::string>{"taken.png"});

    // A file where a parent folder should be.
    write("blocker", Bytes{'x'});
    // The parent path leads through a regular file, so the folder cannot be created.
    EXPECT_THROW(saveImageFile(gradient(4, 4), dir / "blocker" / "out.png", ImageFormat::Png), EngineError);
    EXPECT_EQ(read(dir / "blocker"), Bytes{'x'});

    // Nothing to save: the old file stays as it was.
    write("keep.jpg", Bytes{'o', 'l', 'd'});
    // A default-made image has no pixels, which must be noticed before the target is touched.
    EXPECT_THROW(saveImageFile(Image(), dir / "keep.jpg", ImageFormat::Jpeg), EngineError);
    EXPECT_EQ(read(dir / "keep.jpg"), (Bytes{'o', 'l', 'd'}));
    // The full listing also shows that none of the three failed saves left a temporary file.
    EXPECT_EQ(names(), (std::vector<std::string>{"blocker", "keep.jpg", "taken.png"}));
}

}  // namespace
}  // namespace sharpener
