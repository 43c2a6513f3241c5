// The BMP decoder the program falls back to where the image library has no BMP loader.
#include <gtest/gtest.h>

#include <cstring>
#include <vips/vips8>

#include "engine/BmpDecoder.h"
#include "engine/ImageFile.h"
#include "engine/PhotoFixtures.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;

const fs::path kFixtures = fs::path(TEST_SOURCE_DIR) / "engine" / "fixtures";

std::string withResolution(std::string bmp, std::uint32_t perMetre) {
    for (std::size_t at : {38u, 42u}) std::memcpy(bmp.data() + at, &perMetre, 4);  // little-endian here
    return bmp;
}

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
    const vips::VImage image = decodeBmp(bmp, 24 * 16 - 1);
    EXPECT_EQ(image.width(), 24);
    EXPECT_EQ(image.height(), 16);
}

}  // namespace
}  // namespace sharpener
