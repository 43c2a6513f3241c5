// The editor keeps what a photo carries: transparency and profile reach the saved file, the
// preview shows the profile's colours, and JPEG's lost transparency is said.
#include <QLabel>

#include "ActionTestSupport.h"

namespace sharpener::testing {
namespace {

// Built from the source folder given at compile time, so the tests find their files from any
// working directory.
const std::filesystem::path kFixtures = std::filesystem::path(TEST_SOURCE_DIR) / "engine" / "fixtures";

class PhotoKeeping : public EditorActions {
protected:
    void SetUp() override {
        EditorActions::SetUp();
        // The text differs from the usual "Result saved.", so the status line alone tells which
        // way the save went.
        env.english().set("result_saved_flattened", "Saved, transparency filled with white.");
    }

    // The answer is queued first, because the save asks for its target during the call. A message
    // box of any kind counts as a failure here.
    void saveAs(const std::filesystem::path& target) {
        fake->fileAnswers.push_back(target.string());
        panel->_save_result();
        EXPECT_TRUE(boxes().empty());
    }

    static std::string status(TestPanel& panel) {
        return PanelTestAccess::statusLabel(panel)->text().toStdString();
    }
};

TEST_F(PhotoKeeping, TransparencyIsSavedOrFlattenedAndSaid) {
    build();
    panel->_open_image((kFixtures / "blocks_palette_alpha.png").string());
    const PhotoInfo info = *PanelTestAccess::photoInfo(*panel);
    ASSERT_FALSE(info.alpha.empty());

    saveAs(path("kept.webp"));
    EXPECT_EQ(status(*panel), "Result saved.");
    // Reads the file back and compares the whole alpha channel, not just whether there is one.
    EXPECT_EQ(ImageFile(path("kept.webp")).decodePhoto().info.alpha, info.alpha);

    saveAs(path("flat.jpg"));
    EXPECT_EQ(status(*panel), "Saved, transparency filled with white.");
    // The pixel checked below is x = 20, y = 4. With three bytes per pixel it starts at byte 60 of
    // its row, and the limit of 250 instead of 255 leaves room for JPEG's losses.
    const Photo flat = ImageFile(path("flat.jpg")).decodePhoto();
    EXPECT_TRUE(flat.info.alpha.empty());
    // Block 3 (top right) is fully transparent: white.
    for (int c = 0; c < 3; ++c) EXPECT_GE(flat.pixels.row(4)[3 * 20 + c], 250);

    // The next photo is opaque and brings none of the first one's transparency.
    panel->_open_image(writePhoto("opaque.png", 24, 16));
    saveAs(path("opaque_out.png"));
    EXPECT_EQ(status(*panel), "Result saved.");
    EXPECT_TRUE(ImageFile(path("opaque_out.png")).decodePhoto().info.alpha.empty());
}

TEST_F(PhotoKeeping, PreviewShowsTheProfilesColoursAndTheFileKeepsTheProfile) {
    build();
    panel->_open_image((kFixtures / "adobe_rgb_photo.png").string());
    // At 100 % one bitmap pixel stands for one photo pixel, so the two images can be compared
    // point by point. A fitted view would be scaled.
    PanelTestAccess::viewMode(*panel).set("100 %");
    panel->_view_changed("100 %");
    env.scheduler->advance(200);
    const Image reference = ImageFile(kFixtures / "adobe_rgb_photo_srgb.png").decodeRgb();
    const QImage& bitmap = shown().bitmap;
    ASSERT_EQ(bitmap.size(), QSize(reference.width, reference.height));
    // Keeps the largest difference found in any channel. Shown 128 against 130 in the reference
    // gives 2, which fails; a difference of 1 is allowed for rounding.
    int worst = 0;
    for (int y = 0; y < reference.height; ++y) {
        for (int x = 0; x < reference.width; ++x) {
            const std::uint8_t* p = reference.row(y) + 3 * x;
            const QRgb shownPixel = bitmap.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(shownPixel) - p[0]), std::abs(qGreen(shownPixel) - p[1]),
                              std::abs(qBlue(shownPixel) - p[2])});
        }
    }
    EXPECT_LE(worst, 1);

    // The result keeps the photo's own values and its profile.
    saveAs(path("result.png"));
    const Photo saved = ImageFile(path("result.png")).decodePhoto();
    // The colour conversion is for the preview alone: the saved pixels are the result's own
    // numbers, and the profile beside them says how to read them.
    EXPECT_EQ(saved.pixels.rgb, PanelTestAccess::resultImage(*panel)->rgb);
    EXPECT_EQ(saved.info.iccProfile, PanelTestAccess::photoInfo(*panel)->iccProfile);
}

TEST_F(PhotoKeeping, AnSrgbProfileIsShownAsItStandsAndKept) {
    build();
    PhotoInfo info;
    info.iccProfile = readBytes(kFixtures / "srgb.icc");
    // The profile is written into a fresh photo, so that its pixels are known and only the profile
    // is being tested.
    saveImageFile(patternImage(40, 30), path("srgb.png"), ImageFormat::Png, info);
    panel->_open_image(path("srgb.png").string());
    EXPECT_EQ(PanelTestAccess::displayProfile(*panel), "");
    EXPECT_EQ(PanelTestAccess::photoInfo(*panel)->iccProfile, info.iccProfile);
    // Opened in the same panel, to show that the display profile follows the photo and is not kept
    // from the one before.
    panel->_open_image((kFixtures / "adobe_rgb_photo.png").string());
    EXPECT_EQ(PanelTestAccess::displayProfile(*panel), readBytes(kFixtures / "adobe_rgb.icc"));
}

TEST_F(PhotoKeeping, BmpOpensFromTheDialog) {
    build();
    // Takes the way through the dialog, so the format has to pass there and not only when a path
    // is given.
    openFromDialog((kFixtures / "blocks.bmp").string());
    EXPECT_TRUE(boxes().empty());
    ASSERT_TRUE(panel->original_image);
    EXPECT_EQ(panel->original_image->width, 24);
    EXPECT_EQ(status(*panel), "Photo ready.");
}

}  // namespace
}  // namespace sharpener::testing
