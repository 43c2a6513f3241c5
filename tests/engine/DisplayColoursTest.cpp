// The preview's colours: a photo in another colour space shown as a colour-managed viewer does.
#include <gtest/gtest.h>

#include "engine/DisplayColours.h"
#include "engine/EngineError.h"
#include "engine/ImageFile.h"
#include "engine/PhotoFixtures.h"

namespace sharpener {
namespace {

namespace fs = std::filesystem;
const fs::path kFixtures = fs::path(TEST_SOURCE_DIR) / "engine" / "fixtures";

// Averages over samples, not pixels. The loop runs over the size of a, so b must be at least as
// large; callers compare the sizes first.
double meanDifference(const Image& a, const Image& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i) sum += std::abs(int(a.rgb[i]) - int(b.rgb[i]));
    return sum / static_cast<double>(a.rgb.size());
}

// Two bytes differ by 255 at most, so 256 for unequal sizes exceeds every tolerance a caller could
// allow.
int maxDifference(const Image& a, const Image& b) {
    if (a.width != b.width || a.height != b.height) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.rgb.size(); ++i)
        worst = std::max(worst, std::abs(int(a.rgb[i]) - int(b.rgb[i])));
    return worst;
}

Image wholeForDisplay(const Photo& photo) {
    return srgbForDisplay(photo.pixels, photo.info.iccProfile, 0, 0, photo.pixels.width, photo.pixels.height);
}

TEST(DisplayColours, AdobeRgbLooksAsLittleCmsShowsIt) {
    const Photo photo = ImageFile(kFixtures / "adobe_rgb_photo.png").decodePhoto();
    // The profile must come out of the PNG byte for byte, as the conversions below depend on it.
    ASSERT_EQ(photo.info.iccProfile, test::readFile(kFixtures / "adobe_rgb.icc"));
    const Image reference = ImageFile(kFixtures / "adobe_rgb_photo_srgb.png").decodeRgb();
    const Image shown = wholeForDisplay(photo);
    EXPECT_LE(maxDifference(shown, reference), 1);
    // The conversion is what makes the difference: the raw values are far off.
    EXPECT_GE(maxDifference(photo.pixels, reference), 20);

    // A region is the same part of the whole.
    const Image part = srgbForDisplay(photo.pixels, photo.info.iccProfile, 5, 7, 20, 11);
    // Row y of the part is row y + 7 of the whole, and its columns start at 5, which is sample 15.
    // Equality is exact, so converting a region may not depend on where it was cut.
    for (int y = 0; y < 11; ++y) {
        for (int x = 0; x < 20 * 3; ++x) ASSERT_EQ(part.row(y)[x], shown.row(y + 7)[5 * 3 + x]);
    }
}

TEST(DisplayColours, SavedResultShowsTheColoursOfTheInput) {
    test::TempFolder folder;
    const Photo photo = ImageFile(kFixtures / "adobe_rgb_photo.png").decodePhoto();
    const Image input = wholeForDisplay(photo);
    // The tolerance is a mean difference per sample. PNG is lossless and must give 0, while JPEG
    // and WebP change the pixels when they compress them.
    for (const auto& [name, format, tolerance] : {std::tuple{"out.png", ImageFormat::Png, 0},
                                                  {"out.jpg", ImageFormat::Jpeg, 6},
                                                  {"out.webp", ImageFormat::WebP, 12}}) {
        SCOPED_TRACE(name);
        saveImageFile(photo.pixels, folder / name, format, photo.info);
        // The file is shown with the profile read back from it, not with the one in memory, so a
        // profile lost in saving would shift the colours.
        const Photo back = ImageFile(folder / name).decodePhoto();
        EXPECT_EQ(back.info.iccProfile, photo.info.iccProfile);
        const Image shown = wholeForDisplay(back);
        ASSERT_EQ(shown.rgb.size(), input.rgb.size());
        EXPECT_LE(meanDifference(shown, input), tolerance);
        if (tolerance == 0.0) {
            EXPECT_EQ(shown.rgb, input.rgb);
        }
    }
}

// The Adobe RGB profile is the counterexample: an answer of true for everything would fail here.
TEST(DisplayColours, AnSrgbProfileNeedsNoConversion) {
    EXPECT_TRUE(showsAsSrgb(""));
    EXPECT_TRUE(showsAsSrgb(test::readFile(kFixtures / "srgb.icc")));
    EXPECT_FALSE(showsAsSrgb(test::readFile(kFixtures / "adobe_rgb.icc")));
}

TEST(DisplayColours, BadRegionIsAnErrorAndABrokenProfileStillShowsThePicture) {
    const Image image(4, 4);
    const std::string profile = test::readFile(kFixtures / "adobe_rgb.icc");
    // Columns 2 to 4 are asked of a picture whose last column is 3. The next call has a width of
    // zero, which is refused as well.
    EXPECT_THROW(srgbForDisplay(image, profile, 2, 2, 3, 1), EngineError);
    EXPECT_THROW(srgbForDisplay(image, profile, 0, 0, 0, 1), EngineError);
    // The first text has no profile structure at all; the second keeps the complete 128-byte ICC
    // header but is cut soon after. Only the size of the result is checked, so the colours shown
    // in these cases are left open.
    for (const std::string& broken : {std::string("not a profile"), profile.substr(0, 200)}) {
        EXPECT_EQ(srgbForDisplay(image, broken, 0, 0, 4, 4).rgb.size(), image.rgb.size());
    }
}

}  // namespace
}  // namespace sharpener
