// The BMP decoder the program falls back to where the image library has no BMP loader.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>
#include <vips/vips8>

#include "engine/BmpDecoder.h"
#include "engine/ImageFile.h"
#include "engine/PhotoFixtures.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(TEST_SOURCE_DIR) / "engine" / "fixtures";

// Offsets 38 and 42 hold the horizontal and vertical pixels per metre in the BMP header. The file
// is taken by value, so one fixture serves several resolutions.
std::string withResolution(std::string bmp, std::uint32_t perMetre) {
    for (std::size_t at : {38u, 42u}) std::memcpy(bmp.data() + at, &perMetre, 4);  // little-endian here
    return bmp;
}

// The library hands over a buffer that the caller must release with g_free, so the samples are
// copied out first.
std::vector<std::uint8_t> pixelsOf(vips::VImage image) {
    std::size_t size = 0;
    auto* data = static_cast<std::uint8_t*>(image.write_to_memory(&size));
    std::vector<std::uint8_t> pixels(data, data + size);
    g_free(data);
    return pixels;
}

TEST(BmpDecoder, ReadsThePixelsAndTheStatedResolution) {
    initImageLibrary();
    const std::string bmp = test::readFile(kFixtures / "blocks.bmp");
    const Image blocks = test::blockPicture();
    // The file counts pixels per metre and the library pixels per millimetre: 3780 / 1000 = 3.78.
    // A stated 0 has to come out as 1.0.
    for (const auto& [perMetre, pixelsPerMm] : {std::pair{3780u, 3.78}, std::pair{0u, 1.0}}) {
        SCOPED_TRACE(perMetre);
        const vips::VImage image = decodeBmp(withResolution(bmp, perMetre), kMaxDecodePixels);
        ASSERT_EQ(image.width(), blocks.width);
        ASSERT_EQ(image.height(), blocks.height);
        ASSERT_EQ(image.bands(), 3);
        EXPECT_EQ(pixelsOf(image), blocks.rgb);
        EXPECT_DOUBLE_EQ(image.xres(), pixelsPerMm);  // 1: the library's "none stated"
        EXPECT_DOUBLE_EQ(image.yres(), pixelsPerMm);
    }
}

TEST(BmpDecoder, DamagedFilesAreErrors) {
    initImageLibrary();
    const std::string bmp = test::readFile(kFixtures / "blocks.bmp");
    // The noise keeps the "BM" signature, so it cannot be turned away by the first two bytes
    // alone.
    for (const auto& [name, bytes] : {std::pair{"cut", bmp.substr(0, bmp.size() / 2)},
                                      std::pair{"one byte short", bmp.substr(0, bmp.size() - 1)},
                                      std::pair{"header only", bmp.substr(0, 40)},
                                      std::pair{"noise", std::string("BM") + std::string(300, '\x5A')},
                                      std::pair{"empty", std::string()}}) {
        SCOPED_TRACE(name);
        EXPECT_THROW(decodeBmp(bytes, kMaxDecodePixels), vips::VError);
    }
}

TEST(BmpDecoder, APictureOverTheLimitIsNeverDecoded) {
    initImageLibrary();
    // The header states the size; the missing rows would be an error if anything were read.
    const std::string bmp = test::readFile(kFixtures / "blocks.bmp").substr(0, 60);
    // The picture has 24 x 16 = 384 pixels and the limit is 383, so it is over by one. The call
    // must still return an image that carries the stated size, which lets a caller report it.
    const vips::VImage image = decodeBmp(bmp, 24 * 16 - 1);
    EXPECT_EQ(image.width(), 24);
    EXPECT_EQ(image.height(), 16);
}

// A BMP with a 40-byte header: `height` negative for rows stored top first, a palette of
// (r, g, b) colours and the pixel data as the file holds it.
std::string makeBmp(std::int32_t width, std::int32_t height, std::uint16_t bits, std::uint32_t compression,
                    const std::vector<std::array<std::uint8_t, 3>>& palette, const std::string& data) {
    std::string b = "BM";
    // Appends the n lowest bytes of v, lowest first, as BMP stores its numbers: le(40, 4) gives 28
    // 00 00 00.
    const auto le = [&](std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The pixel data follows the 14-byte file header, the 40-byte picture header and four bytes
    // per colour. With seven colours it starts at 14 + 40 + 28 = 82.
    const std::uint32_t dataAt = 14 + 40 + 4 * static_cast<std::uint32_t>(palette.size());
    le(dataAt + static_cast<std::uint32_t>(data.size()), 4);
    le(0, 4);
    le(dataAt, 4);
    le(40, 4);
    le(static_cast<std::uint32_t>(width), 4);
    // The cast keeps the bit pattern of a negative height, so -2 is stored as FE FF FF FF and
    // reads back as -2.
    le(static_cast<std::uint32_t>(height), 4);
    le(1, 2);
    le(bits, 2);
    le(compression, 4);
    le(static_cast<std::uint32_t>(data.size()), 4);
    le(0, 4);
    le(0, 4);
    le(static_cast<std::uint32_t>(palette.size()), 4);
    le(0, 4);
    // Palette entries are stored blue, green, red and a zero byte. The braced list keeps that
    // zero, where a C string would end at it.
    for (const auto& [r, g, bl] : palette) b += std::string{char(bl), char(g), char(r), 0};
    return b + data;
}

// Builds data from numbers so that zero bytes, which are frequent in the encoded rows, stay in the
// string.
std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

TEST(BmpDecoder, TopDownAndRunLengthEncodedFiles) {
    initImageLibrary();
    const std::vector<std::array<std::uint8_t, 3>> palette{{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255},
                                                           {9, 9, 9}, {7, 7, 7},   {5, 5, 5}};
    // Turns palette indices into the RGB samples expected from the decoder.
    const auto colours = [&](std::initializer_list<int> indices) {
        std::vector<std::uint8_t> rgb;
        for (int i : indices) rgb.insert(rgb.end(), palette[i].begin(), palette[i].end());
        return rgb;
    };
    struct Case {
        const char* name;
        std::string file;
        int width, height;
        std::vector<std::uint8_t> rgb;  // top row first
    };
    // The 24-bit rows hold 2 x 3 = 6 bytes plus two of padding. In the RLE8 data the bottom row
    // comes first: (1, 2) is one pixel of colour 2, (0, 3) starts three literal indices 1, 3, 2
    // with a padding byte, and (0, 0) ends the row. Then (0, 2, 2, 0) jumps two pixels right,
    // leaving them colour 0, and (2, 3) draws two of colour 3. In the RLE4 data (4, 0x12)
    // alternates 1, 2, 1, 2, and the nibbles 4, 5, 6 follow.
    const Case cases[] = {
        {"24-bit, top row first",
         makeBmp(2, -2, 24, 0, {}, bytes({0, 0, 255, 0, 255, 0, 0, 0, /**/ 255, 0, 0, 1, 2, 3, 0, 0})),
         2,
         2,
         {255, 0, 0, 0, 255, 0, 0, 0, 255, 3, 2, 1}},
        {"RLE8: runs, a literal stretch, a jump and the line ends",
         makeBmp(4, 2, 8, 1, palette, bytes({1, 2, 0, 3, 1, 3, 2, 0, 0, 0, /**/ 0, 2, 2, 0, 2, 3, 0, 1})), 4,
         2, colours({0, 0, 3, 3, 2, 1, 3, 2})},
        {"RLE4: a run of two colours and a literal stretch of nibbles",
         makeBmp(7, 1, 4, 2, palette, bytes({4, 0x12, 0, 3, 0x45, 0x60, 0, 1})), 7, 1,
         colours({1, 2, 1, 2, 4, 5, 6})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const vips::VImage image = decodeBmp(c.file, kMaxDecodePixels);
        ASSERT_EQ(image.width(), c.width);
        ASSERT_EQ(image.height(), c.height);
        EXPECT_EQ(pixelsOf(image), c.rgb);
    }
    // A literal stretch longer than the data is damage, not a picture.
    EXPECT_THROW(decodeBmp(makeBmp(7, 1, 8, 1, palette, bytes({0, 9, 1, 2})), kMaxDecodePixels),
                 vips::VError);
}

}  // namespace
}  // namespace sharpener
