// Zoom, the Tab order, the sharpen key, the time left and transparency on the canvas.
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "JobTestSupport.h"
#include "editor/SegmentedButton.h"

namespace sharpener::testing {
namespace {

class ZoomAndKeys : public JobTest {
protected:
    void SetUp() override {
        JobTest::SetUp();
        env.english().set("preview_compare", "Compare");
        env.english().set("progress_time", "{elapsed} elapsed, {left} left");
        env.english().set("progress_time_estimating", "{elapsed} elapsed");
    }

    // 2000 x 1000 on the 500 x 350 canvas: fitted at 25 %.
    void bigPhoto() {
        buildWithPhoto(2000, 1000);
        panel->_install_editor_input();
        QApplication::setActiveWindow(panel.get());
    }

    // The photo point shown at canvas point (x, y), from the picture on the canvas.
    std::pair<double, double> photoPointAt(double x, double y) const {
        const double scale = *panel->_zoom_factor();
        const QPoint corner = shown().topLeft;
        const ZoomRegion region = zoomRegion(2000, 1000, 500, 350, scale, PanelTestAccess::panCenter(*panel));
        return {region.left + (x - corner.x()) / scale, region.top + (y - corner.y()) / scale};
    }
};

TEST_F(ZoomAndKeys, WheelZoomsAboutThePointerUpTo800PercentAndBackToFit) {
    bigPhoto();
    panel->_on_canvas_wheel({100, 80}, 120);
    EXPECT_EQ(panel->_zoom_factor(), 1.0 / 3.0);
    EXPECT_EQ(PanelTestAccess::viewMode(*panel).get(), "")
        << "no segment shows a level other than fit and 100 %";
    const auto before = photoPointAt(100, 80);
    panel->_on_canvas_wheel({100, 80}, 120 * 6);  // 300 %
    EXPECT_EQ(panel->_zoom_factor(), 3.0);
    const auto after = photoPointAt(100, 80);
    EXPECT_NEAR(after.first, before.first, 1.0);
    EXPECT_NEAR(after.second, before.second, 1.0);
    EXPECT_EQ(shown().bitmap.width(), 500);
    panel->_on_canvas_wheel({100, 80}, 120 * 10);
    EXPECT_EQ(panel->_zoom_factor(), 8.0);
    panel->_on_canvas_wheel({100, 80}, 60);  // half a notch waits for the other half
    panel->_on_canvas_wheel({100, 80}, -60);
    EXPECT_EQ(panel->_zoom_factor(), 8.0);
    panel->_on_canvas_wheel({100, 80}, -120 * 20);
    EXPECT_FALSE(panel->_zoom_factor());
    EXPECT_EQ(PanelTestAccess::viewMode(*panel).get(), "Fit");
}

TEST_F(ZoomAndKeys, KeysAndDoubleClickKeepTheSpot) {
    bigPhoto();
    QTest::keyClick(panel.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(panel->_zoom_factor(), 1.0 / 3.0);
    QTest::keyClick(panel.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_FALSE(panel->_zoom_factor());

    // Double-click at a point: 100 % with that point under the pointer.
    panel->_on_canvas_double_click({400, 200});
    EXPECT_EQ(panel->_zoom_factor(), 1.0);
    EXPECT_EQ(PanelTestAccess::viewMode(*panel).get(), "100 %");
    const auto spot = *PanelTestAccess::panCenter(*panel);
    EXPECT_GT(spot.first, 1000.0) << "the right part of the photo, where the click was";
    QTest::keyClick(panel.get(), Qt::Key_0, Qt::ControlModifier);
    EXPECT_FALSE(panel->_zoom_factor());
    // 1 returns to the spot inspected last, not to the centre.
    QTest::keyClick(panel.get(), Qt::Key_1);
    EXPECT_EQ(panel->_zoom_factor(), 1.0);
    EXPECT_EQ(*PanelTestAccess::panCenter(*panel), spot);
    panel->_on_canvas_double_click({10, 10});
    EXPECT_FALSE(panel->_zoom_factor());

    // Dragging at 300 % moves the photo a third as far as the pointer.
    panel->_on_canvas_wheel({250, 175}, 120 * 7);
    ASSERT_EQ(panel->_zoom_factor(), 3.0);
    const auto centre = *PanelTestAccess::panCenter(*panel);
    panel->_on_canvas_press({200, 100});
    panel->_on_canvas_drag({230, 100});
    panel->_on_canvas_release({230, 100});
    EXPECT_NEAR(PanelTestAccess::panCenter(*panel)->first, centre.first - 10.0, 1e-9);
}

TEST_F(ZoomAndKeys, ComparisonFollowsTheZoom) {
    bigPhoto();
    PanelTestAccess::resultImage(*panel) = std::make_shared<const Image>(2000, 1000);  // black
    PanelTestAccess::sharpened(*panel) = PanelTestAccess::resultImage(*panel);
    PanelTestAccess::toolMode(*panel).set("Compare");
    panel->_on_canvas_wheel({250, 175}, 120 * 7);  // 300 %
    ASSERT_EQ(panel->_zoom_factor(), 3.0);
    const QImage& bitmap = shown().bitmap;
    EXPECT_NE(bitmap.pixel(100, 175), qRgb(0, 0, 0)) << "original on the left";
    EXPECT_EQ(bitmap.pixel(400, 175), qRgb(0, 0, 0)) << "result on the right";
}

// The mean of one channel over a picture.
double meanGreen(const QImage& bitmap) {
    double sum = 0;
    for (int y = 0; y < bitmap.height(); ++y)
        for (int x = 0; x < bitmap.width(); ++x) sum += qGreen(bitmap.pixel(x, y));
    return sum / (static_cast<double>(bitmap.width()) * bitmap.height());
}

TEST_F(ZoomAndKeys, ALargePhotoArrivesFittedAndZoomsOutBeforeAndAfterItsHalvedCopies) {
    buildWithPhoto(2000, 1000);
    PanelTestAccess::backgroundPixels(*panel) = 1000;
    const std::string large = writePhoto("large.png", 2000, 1000);
    panel->_open_image(large);
    ASSERT_TRUE(PanelTestAccess::fileWorkRunning(*panel));
    ASSERT_EQ(threads.size(), 1u);
    runThread();
    pumpQueue();
    env.scheduler->advance(200);
    EXPECT_EQ(PanelTestAccess::sourcePath(*panel), large);
    EXPECT_EQ(shown().bitmap.size(), QSize(500, 250));
    // The fitted picture came with the pixels: the one worker left makes the halved copies.
    ASSERT_EQ(threads.size(), 1u);

    // A third reads from the half-size copy; until it exists the shown pixels come straight
    // from the photo, showing the same part.
    panel->_on_canvas_wheel({250, 175}, 120);
    ASSERT_EQ(panel->_zoom_factor(), 1.0 / 3.0);
    const QImage before = shown().bitmap;
    runThread();
    pumpQueue();
    env.scheduler->advance(50);
    const QImage after = shown().bitmap;
    EXPECT_EQ(after.size(), before.size());
    EXPECT_EQ(after.size(), QSize(500, 333));
    EXPECT_NEAR(meanGreen(after), meanGreen(before), 3.0);
    EXPECT_TRUE(threads.empty());
}

TEST_F(ZoomAndKeys, TransparentPixelsShowOverACheckerboardInEveryView) {
    build();
    QImage rgba(40, 20, QImage::Format_RGBA8888);
    rgba.fill(QColor(255, 0, 0, 0));  // fully transparent red
    ASSERT_TRUE(rgba.save(QString::fromStdString(path("clear.png").string()), "PNG"));
    panel->_open_image(path("clear.png").string());
    for (const char* view : {"Fit", "100 %"}) {
        SCOPED_TRACE(view);
        PanelTestAccess::viewMode(*panel).set(view);
        panel->_view_changed(view);
        panel->_render_canvas();
        const QImage& bitmap = shown().bitmap;
        const QRgb a = bitmap.pixel(1, 1);
        EXPECT_EQ(qRed(a), qGreen(a)) << "grey, not the hidden red";
        bool twoGreys = false;
        for (int x = 0; x < bitmap.width() && !twoGreys; ++x) twoGreys = bitmap.pixel(x, 1) != a;
        EXPECT_TRUE(twoGreys) << "a checkerboard, not a flat fill";
    }
    panel->_on_canvas_wheel({250, 175}, 120);  // from 100 % to 150 %
    ASSERT_EQ(panel->_zoom_factor(), 1.5);
    EXPECT_EQ(qRed(shown().bitmap.pixel(1, 1)), qGreen(shown().bitmap.pixel(1, 1)));
}

TEST_F(ZoomAndKeys, TabReachesEveryControlInReadingOrder) {
    buildWithPhoto();
    std::vector<QWidget*> expected;
    for (const auto& [code, button] : panel->_language_button_groups.front()) expected.push_back(button);
    std::sort(expected.begin(), expected.begin() + 5,
              [&](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    expected.push_back(PanelTestAccess::helpButton(*panel));
    expected.push_back(PanelTestAccess::openButton(*panel));
    for (int i = 0; i < 3; ++i) expected.push_back(PanelTestAccess::toolSelector(*panel)->segment(i));
    for (int i = 0; i < 2; ++i) expected.push_back(PanelTestAccess::viewSelector(*panel)->segment(i));
    expected.push_back(PanelTestAccess::editorWidgets(*panel).front());
    expected.push_back(PanelTestAccess::removeButton(*panel));
    expected.push_back(PanelTestAccess::saveButton(*panel));  // cancel is disabled and skipped
    expected.push_back(PanelTestAccess::canvas(*panel));
    // Real Tab presses: a focused segment must not take the key away from its neighbours.
    QApplication::setActiveWindow(panel.get());
    expected.front()->setFocus();
    for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
        SCOPED_TRACE(i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), expected[i + 1]);
    }
    for (std::size_t i = expected.size() - 1; i > 0; --i) {
        SCOPED_TRACE(i);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), expected[i - 1]);
    }
}

TEST_F(ZoomAndKeys, CtrlEnterSharpensAndTheTimeLeftFollowsTheTiles) {
    buildWithPhoto(1200, 700);  // 24 tiles
    panel->_install_editor_input();
    QApplication::setActiveWindow(panel.get());
    QTest::keyClick(panel.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_TRUE(panel->_processing());
    EXPECT_EQ(PanelTestAccess::progressTimeLabel(*panel)->text().toStdString(), "0:00 elapsed");
    env.scheduler->advance(120);
    runNewestThread();
    // Tiles arrive two seconds apart.
    std::vector<std::string> texts;
    std::vector<std::pair<double, double>> bar;  // (value, target)
    pumpQueue([&] {
        env.scheduler->advance(2000);
        texts.push_back(PanelTestAccess::progressTimeLabel(*panel)->text().toStdString());
        bar.emplace_back(PanelTestAccess::progressValue(*panel), PanelTestAccess::progressTarget(*panel));
    });
    ASSERT_GE(texts.size(), 24u);
    EXPECT_EQ(texts[0], "0:02 elapsed") << "the first tile carries the model's loading";
    // Two seconds after tile 10 of 24: 14 tiles of 2 s left, one of them under way.
    EXPECT_TRUE(texts[9] == "0:20 elapsed, 0:26 left" || texts[9] == "0:20 elapsed, 0:27 left") << texts[9];
    // The bar is within one tile's share of the tiles done, and never past them.
    for (std::size_t i = 0; i + 1 < bar.size(); ++i) {
        SCOPED_TRACE(i);
        const auto [value, target] = bar[i];
        EXPECT_LE(value, target + 1e-9);
        EXPECT_GE(value, target - 90.0 / 24 - 1e-9);
    }
}

}  // namespace
}  // namespace sharpener::testing
