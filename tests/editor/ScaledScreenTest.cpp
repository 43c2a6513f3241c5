// The preview on a scaled screen. ctest runs these under QT_SCALE_FACTOR=2 as well; at a ratio
// of 1 they have nothing to show and skip.
#include <QPixmap>

#include "ActionTestSupport.h"

namespace sharpener::testing {
namespace {

// Black and white in single pixels: any scaling or filtering on the way greys it.
std::string writeCheckerboard(const std::filesystem::path& file, int width, int height) {
    Image image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint8_t v = (x + y) % 2 ? 255 : 0;
            std::uint8_t* p = image.row(y) + 3 * x;
            p[0] = p[1] = p[2] = v;
        }
    saveImageFile(image, file, ImageFormat::Png);
    return file.string();
}

class ScaledScreen : public EditorActions {
protected:
    void SetUp() override {
        EditorActions::SetUp();
        build();
        ratio = PanelTestAccess::canvas(*panel)->devicePixelRatioF();
        if (ratio == 1.0) GTEST_SKIP() << "the screen is not scaled";
        panel->_open_image(writeCheckerboard(path("board.png"), 120, 80));
        env.scheduler->advance(200);
    }

    void setView(const std::string& text) {
        PanelTestAccess::viewMode(*panel).set(text);
        panel->_view_changed(text);
        env.scheduler->advance(40);
    }

    // The canvas as the screen shows it, in device pixels.
    QImage screen() const { return PanelTestAccess::canvas(*panel)->grab().toImage(); }

    double ratio = 1.0;
};

TEST_F(ScaledScreen, ActualSizeShowsOnePhotoPixelPerScreenPixel) {
    setView("100 %");
    const auto& item = shown();
    EXPECT_EQ(item.bitmap.size(), QSize(120, 80));
    EXPECT_EQ(item.bitmap.devicePixelRatio(), ratio);
    const QImage shot = screen();
    ASSERT_EQ(shot.width(), static_cast<int>(500 * ratio));
    // The board sits centred in device pixels; neighbours alternate exactly.
    const QPoint origin = item.topLeft;
    for (int y = 0; y < 80; y += 7)
        for (int x = 0; x < 120; x += 5) {
            const int expected = (x + y) % 2 ? 255 : 0;
            ASSERT_EQ(qRed(shot.pixel(origin + QPoint(x, y))), expected) << x << "," << y;
        }
}

TEST_F(ScaledScreen, FitViewUsesTheFullDeviceResolution) {
    const auto& item = shown();
    // 120 x 80 fitted into 1000 x 700 device pixels: 1000 x 667, not 500 x 333 stretched.
    EXPECT_EQ(item.bitmap.size(),
              QSize(static_cast<int>(500 * ratio), static_cast<int>(std::nearbyint(80 * 500 * ratio / 120))));
}

TEST_F(ScaledScreen, PanningMovesOnePhotoPixelPerDevicePixel) {
    panel->_open_image(writeCheckerboard(path("large.png"), 3000, 2000));
    setView("100 %");
    const auto centre = *PanelTestAccess::panCenter(*panel);
    panel->_on_canvas_press({100, 100});
    panel->_on_canvas_drag({90, 95});
    EXPECT_DOUBLE_EQ(PanelTestAccess::panCenter(*panel)->first, centre.first + 10 * ratio);
    EXPECT_DOUBLE_EQ(PanelTestAccess::panCenter(*panel)->second, centre.second + 5 * ratio);
}

}  // namespace
}  // namespace sharpener::testing
