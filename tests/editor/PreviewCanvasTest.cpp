/*
 * Drives the editor panel's preview through its handlers and a manual clock, then reads back what
 * the canvas was given: bitmap, position, texts and cursor. The helpers advance the scheduler
 * after opening a photo or switching the view, so that scheduled renders have run before a test
 * looks. The panel tests count on a 500 x 350 canvas unless they build a smaller one, and compare
 * single pixels with the generated pattern to prove which part of the photo is visible. The last
 * test uses a bare canvas widget without a panel.
 */
#include <QLabel>

#include "ActionTestSupport.h"
#include "engine/FitView.h"

namespace sharpener::testing {
namespace {

class PreviewCanvasActions : public EditorActions {
protected:
    void openPattern(int width, int height) {
        panel->_open_image(writePhoto("photo.png", width, height));
        env.scheduler->advance(200);
    }

    // Sets the selector's value and calls its handler directly; the 40 ms let the resulting render
    // run.
    void setView(const std::string& text) {
        PanelTestAccess::viewMode(*panel).set(text);
        panel->_view_changed(text);
        env.scheduler->advance(40);
    }

    // The colour the canvas bitmap shows at (x, y) against the photo's pixel at (ix, iy).
    static QRgb photoPixel(int ix, int iy, int width, int height) {
        // Pixels are three bytes in RGB order. Exact comparison works because the photo is a PNG,
        // which keeps the pattern's values unchanged.
        const Image image = patternImage(width, height);
        const std::uint8_t* p = image.row(iy) + 3 * ix;
        return qRgb(p[0], p[1], p[2]);
    }
};

TEST_F(PreviewCanvasActions, FitViewShowsTheLanczosPictureCentred) {
    build();
    openPattern(800, 600);
    // The height limits the scale: 350 / 600 turns 800 x 600 into 467 x 350 (466.67 rounded). The
    // spare width, (500 - 467) / 2 = 16.5, gives 16.
    EXPECT_EQ(shown().topLeft, QPoint(16, 0));
    const Image expected = fitResize(patternImage(800, 600), 467, 350);
    const QImage& bitmap = shown().bitmap;
    ASSERT_EQ(bitmap.size(), QSize(467, 350));
    for (const QPoint at : {QPoint(0, 0), QPoint(233, 175), QPoint(466, 349)}) {
        const std::uint8_t* p = expected.row(at.y()) + 3 * at.x();
        EXPECT_EQ(bitmap.pixel(at), qRgb(p[0], p[1], p[2]));
    }
}

TEST_F(PreviewCanvasActions, PreviewModeChoosesOriginalOrResult) {
    build();
    openPattern(40, 30);
    auto result = std::make_shared<Image>(40, 30);  // black
    PanelTestAccess::resultImage(*panel) = result;
    panel->_render_canvas();
    // The 40 x 30 picture is enlarged to 467 x 350, so (100, 100) lies inside the bitmap, at about
    // photo pixel (8, 8).
    EXPECT_EQ(shown().bitmap.pixel(100, 100), qRgb(0, 0, 0));
    PanelTestAccess::toolMode(*panel).set("Original");
    EXPECT_EQ(panel->_preview_image(), panel->original_image);
    panel->_render_canvas();
    EXPECT_NE(shown().bitmap.pixel(100, 100), qRgb(0, 0, 0));
}

TEST_F(PreviewCanvasActions, ActualSizeStartsAtTheCentreAndPansUpToTheBorders) {
    build();
    openPattern(800, 600);
    setView("100 %");
    EXPECT_EQ(PanelTestAccess::canvas(*panel)->cursor().shape(), Qt::SizeAllCursor);
    ASSERT_TRUE(PanelTestAccess::panCenter(*panel));
    // The pan centre is in photo pixels. The pair needs its own parentheses, or the macro would
    // split it at the comma.
    EXPECT_EQ(*PanelTestAccess::panCenter(*panel), (std::pair{400.0, 300.0}));
    // Only the visible part becomes a bitmap.
    EXPECT_EQ(shown().bitmap.size(), QSize(500, 350));
    // The view reaches half the canvas to each side of the centre: 400 - 250 = 150 and 300 - 175 =
    // 125.
    EXPECT_EQ(shown().bitmap.pixel(0, 0), photoPixel(150, 125, 800, 600));

    panel->_on_canvas_press({100, 100});
    panel->_on_canvas_drag({130, 90});  // right and up: the view moves left and down
    EXPECT_FALSE(PanelTestAccess::renderJob(*panel)) << "drags render at once";
    // The pointer moved by (30, -10) and the centre moves the opposite way: 400 - 30 = 370, 300 +
    // 10 = 310.
    EXPECT_EQ(*PanelTestAccess::panCenter(*panel), (std::pair{370.0, 310.0}));
    EXPECT_EQ(shown().bitmap.pixel(0, 0), photoPixel(120, 135, 800, 600));

    panel->_on_canvas_drag({2000, 2000});
    // The centre stops half a canvas from the photo's edge: 500 / 2 = 250 and 350 / 2 = 175.
    EXPECT_EQ(*PanelTestAccess::panCenter(*panel), (std::pair{250.0, 175.0}));
    EXPECT_EQ(shown().bitmap.pixel(0, 0), photoPixel(0, 0, 800, 600));
    panel->_on_canvas_drag({-2000, -2000});
    // The opposite limits are 800 - 250 = 550 and 600 - 175 = 425, which put the photo's last
    // pixel in the bitmap's last one.
    EXPECT_EQ(*PanelTestAccess::panCenter(*panel), (std::pair{550.0, 425.0}));
    EXPECT_EQ(shown().bitmap.pixel(499, 349), photoPixel(799, 599, 800, 600));
    EXPECT_EQ(shown().topLeft, QPoint(0, 0));

    panel->_on_canvas_release({0, 0});
    EXPECT_FALSE(PanelTestAccess::panStart(*panel));
    panel->_on_canvas_drag({500, 500});
    EXPECT_EQ(*PanelTestAccess::panCenter(*panel), (std::pair{550.0, 425.0})) << "no drag after release";

    setView("Fit");
    EXPECT_EQ(PanelTestAccess::canvas(*panel)->cursor().shape(), Qt::ArrowCursor);
    setView("100 %");
    EXPECT_EQ(*PanelTestAccess::panCenter(*panel), (std::pair{400.0, 300.0}))
        << "switching views forgets the pan";
}

TEST_F(PreviewCanvasActions, SmallImageAtActualSizeIsCentredAndCannotPan) {
    build();
    openPattern(200, 100);
    setView("100 %");
    // Half the spare room on each axis: (500 - 200) / 2 = 150 and (350 - 100) / 2 = 125.
    EXPECT_EQ(shown().topLeft, QPoint(150, 125));
    EXPECT_EQ(shown().bitmap.size(), QSize(200, 100));
    panel->_on_canvas_press({10, 10});
    panel->_on_canvas_drag({300, 200});
    EXPECT_EQ(shown().topLeft, QPoint(150, 125));
    EXPECT_EQ(shown().bitmap.pixel(0, 0), photoPixel(0, 0, 200, 100));
}

// The first half is at actual size, so only the missing photo can explain the refusal; the second
// has a photo, so only the fit view can.
TEST_F(PreviewCanvasActions, PressIsIgnoredInFitViewAndWithoutPhoto) {
    build();
    setView("100 %");
    panel->_on_canvas_press({1, 1});
    EXPECT_FALSE(PanelTestAccess::panStart(*panel)) << "no photo";
    setView("Fit");
    openPattern(800, 600);
    panel->_on_canvas_press({1, 1});
    EXPECT_FALSE(PanelTestAccess::panStart(*panel)) << "fit view";
}

TEST_F(PreviewCanvasActions, CanvasWithoutSizeRetriesEvery80Ms) {
    build(false, 1, 1);
    panel->_open_image(writePhoto("photo.png", 40, 30));
    env.scheduler->advance(40);
    EXPECT_TRUE(PanelTestAccess::canvas(*panel)->images().empty());
    ASSERT_TRUE(PanelTestAccess::renderJob(*panel));
    // The failed render ran at the end of the 40 ms, so its retry is due exactly 80 ms from now.
    // The search allows for other pending timers.
    const auto due = env.scheduler->dueTimes();
    EXPECT_NE(std::find(due.begin(), due.end(), env.scheduler->now() + 80), due.end());
    env.scheduler->advance(80);
    EXPECT_TRUE(PanelTestAccess::canvas(*panel)->images().empty()) << "still not laid out: tried again";

    // Nothing asks for a render after the resize; the pending retry has to find the new size by
    // itself.
    PanelTestAccess::canvas(*panel)->setFixedSize(500, 350);
    QApplication::processEvents();
    env.scheduler->advance(80);
    EXPECT_EQ(shown().bitmap.size(), QSize(467, 350));
}

TEST_F(PreviewCanvasActions, RenderFailureShowsRedTextAndStatus) {
    build();
    auto broken = std::make_shared<Image>();
    broken->width = 40;  // claims pixels it does not hold
    broken->height = 30;
    PanelTestAccess::resultImage(*panel) = broken;
    panel->_render_canvas();
    ASSERT_EQ(PanelTestAccess::canvas(*panel)->texts().size(), 1u);
    EXPECT_EQ(PanelTestAccess::canvas(*panel)->texts()[0].text, "Preview failed");
    EXPECT_EQ(PanelTestAccess::canvas(*panel)->texts()[0].colour, QColor("#ff6b6b"));
    // The middle of the 500 x 350 canvas.
    EXPECT_EQ(PanelTestAccess::canvas(*panel)->texts()[0].centre, QPoint(250, 175));
    EXPECT_TRUE(PanelTestAccess::canvas(*panel)->images().empty());
    EXPECT_EQ(PanelTestAccess::statusLabel(*panel)->text().left(15), "Display error: ");

    // The next render tries again.
    openPattern(40, 30);
    EXPECT_TRUE(PanelTestAccess::canvas(*panel)->texts().empty());
    EXPECT_EQ(PanelTestAccess::canvas(*panel)->images().size(), 1u);
}

}  // namespace
}  // namespace sharpener::testing

namespace sharpener::testing {
namespace {

// The hint on an empty canvas, painted after the canvas grew and before the next render.
TEST(PreviewCanvasHint, StaysCentredWhenTheCanvasGrowsBeforeTheNextRender) {
    PreviewCanvas canvas(QColor("#000000"));
    canvas.resize(200, 100);
    canvas.addCentredText("Open a photo to begin", QColor("#ffffff"), QFont());
    // The text is not added again, so its position must follow the widget's size when it is
    // painted.
    canvas.resize(800, 600);
    const QImage shot = canvas.grab().toImage();
    // White text pixels lie around (400, 300), none near the old centre (100, 50).
    int nearNew = 0, nearOld = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x) {
            if (qRed(shot.pixel(x, y)) < 128) continue;
            // The two search areas do not overlap: x 251 to 549 with y 281 to 319 here, x 11 to
            // 189 with y 31 to 69 for the old centre.
            if (std::abs(x - 400) < 150 && std::abs(y - 300) < 20) ++nearNew;
            if (std::abs(x - 100) < 90 && std::abs(y - 50) < 20) ++nearOld;
        }
    EXPECT_GT(nearNew, 0);
    EXPECT_EQ(nearOld, 0);
}

}  // namespace
}  // namespace sharpener::testing
