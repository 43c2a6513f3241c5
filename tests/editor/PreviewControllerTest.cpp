// The preview controller on its own: a canvas without a window, a manual clock, English texts.
#include <gtest/gtest.h>

#include <memory>

#include "PanelTestAccess.h"
#include "TestPanel.h"
#include "editor/PreviewCanvas.h"
#include "editor/PreviewController.h"
#include "support/PatternImage.h"

namespace sharpener::testing {
namespace {

// Wires a controller to hooks that read the fixture's members when called, so a test can change
// previewKey and the next render sees it. The worker hook runs its work on the spot, which leaves
// the manual clock as the only source of delay.
class PreviewControllerAlone : public ::testing::Test {
protected:
    EditorEnvironment env;
    LanguageHost language{"EN"};
    // A QPointer does not own the widget, so TearDown deletes it; it turns null if the canvas is
    // destroyed earlier, and deleting null does nothing.
    QPointer<PreviewCanvas> canvas = new PreviewCanvas(Qt::black);
    UiWorkQueue queue;
    ImagePtr original = std::make_shared<const Image>(patternImage(800, 600));
    ImagePtr result = std::make_shared<const Image>(patternImage(800, 600));
    std::string previewKey = "preview_result";
    int renders = 0;
    std::unique_ptr<PreviewController> preview;

    void SetUp() override {
        canvas->resize(200, 150);
        preview = std::make_unique<PreviewController>(
            canvas, language, queue,
            PreviewController::Hooks{.original = [this] { return original; },
                                     .result = [this] { return result; },
                                     .previewKey = [this] { return previewKey; },
                                     .displayProfile = [] { return std::string(); },
                                     .alpha = []() -> const std::vector<std::uint8_t>* { return nullptr; },
                                     .isLarge = [](const Image&) { return false; },
                                     .startWorker = [](std::function<void()> work) { work(); },
                                     .scheduleRender = [this] { preview->scheduleRender(); },
                                     .render =
                                         [this] {
                                             // Counts just the renders that arrive through the
                                             // hook. Tests that call preview->render() directly
                                             // leave it unchanged.
                                             ++renders;
                                             preview->render();
                                         },
                                     .hasWindow = [] { return true; },
                                     .showStatus = [](const std::string&) {}});
    }
    void TearDown() override {
        // The controller goes first, while the canvas, language and queue it was given still
        // exist.
        preview.reset();
        delete canvas.data();
    }
    void showActualSize() {
        preview->viewMode().set(language._tr("view_100"));
        preview->viewChanged();
        // Renders directly instead of waiting for the clock, so the pan centre is set when this
        // returns.
        preview->render();
    }
    // Drags the picture far to the right and down: the view ends at the photo's top left corner.
    void dragFar() {
        preview->press({30, 75});  // away from the divider
        // Far more than the photo's 800 x 600, so the limit decides where the view ends and not
        // the distance dragged.
        preview->drag({2000, 2000});
        preview->release();
    }
};

TEST_F(PreviewControllerAlone, TheComparisonKeepsTheCentreWhereTheResultSettled) {
    std::optional<std::pair<double, double>> settled;
    // The order matters: the first round stores the settled centre, the second must reach the same
    // one. Each round starts again from the middle through showActualSize.
    for (const char* key : {"preview_result", "preview_compare"}) {
        SCOPED_TRACE(key);
        previewKey = key;
        showActualSize();
        ASSERT_EQ(PanelTestAccess::panCenter(*preview), (std::pair{400.0, 300.0}));
        dragFar();
        // At 100 % a 200 x 150 view ends its centre 100, 75 pixels inside the corner.
        EXPECT_EQ(PanelTestAccess::panCenter(*preview), (std::pair{100.0, 75.0}));
        EXPECT_EQ(PanelTestAccess::zoomSpot(*preview), PanelTestAccess::panCenter(*preview));
        if (settled) {
            EXPECT_EQ(PanelTestAccess::panCenter(*preview), settled);
        }
        settled = PanelTestAccess::panCenter(*preview);
    }
}

TEST_F(PreviewControllerAlone, TheWheelZoomsAboutThePointerAndTheSelectorShowsNeitherSegment) {
    preview->render();  // fit: 800 x 600 at a quarter fills the canvas
    const QPoint pointer(50, 40);
    // In the fit view one canvas pixel covers 800 / 200 = 4 photo pixels, so the pointer is over
    // photo pixel (200, 160).
    const std::pair<double, double> underPointer{pointer.x() * 4, pointer.y() * 4};
    // Qt reports one notch of an ordinary wheel as 120.
    preview->wheel({pointer.x(), pointer.y()}, 120);
    const std::optional<double> scale = preview->zoomFactor();
    ASSERT_TRUE(scale);
    EXPECT_GT(*scale, 0.25);
    EXPECT_LT(*scale, 1.0);
    EXPECT_EQ(preview->viewMode().get(), "");
    const auto centre = *PanelTestAccess::panCenter(*preview);
    // Maps the pointer back to the photo; (100, 75) is the middle of the canvas. At a scale of
    // 0.5, for example, the centre would have to be 300, since 300 + (50 - 100) / 0.5 = 200. One
    // photo pixel of rounding is allowed.
    EXPECT_NEAR(centre.first + (pointer.x() - 100) / *scale, underPointer.first, 1.0);
    EXPECT_NEAR(centre.second + (pointer.y() - 75) / *scale, underPointer.second, 1.0);
    preview->wheel({pointer.x(), pointer.y()}, 60);
    EXPECT_EQ(preview->zoomFactor(), scale) << "half a notch waits for the other half";
    preview->doubleClick({10, 10});
    EXPECT_FALSE(preview->zoomFactor());
    EXPECT_EQ(preview->viewMode().get(), language._tr("view_fit"));
}

TEST_F(PreviewControllerAlone, ItsTimersDieWithIt) {
    preview->scheduleFollowUpRender();
    EXPECT_EQ(env.scheduler->pending().size(), 2u);
    env.scheduler->advance(40);
    EXPECT_EQ(renders, 1);
    // A callback left in the scheduler would run after its controller is gone, and the hooks
    // themselves go through this now empty pointer.
    preview.reset();
    EXPECT_TRUE(env.scheduler->pending().empty());
}

}  // namespace
}  // namespace sharpener::testing
