// The strength slider after a job: debounced background blends, direct paths, collapsing.
#include "JobTestSupport.h"
#include "support/NoMemory.h"

namespace sharpener::testing {
namespace {

// A job done on a photo whose AI result differs from it, with the default blend taken back.
class StrengthBlend : public JobTest {
protected:
    void sharpened() {
        buildWithPhoto(60, 40);
        // Brightens every sample: the AI result differs from the base everywhere.
        runtime->model = [](const Tensor& in) {
            Tensor out = test::nearestTimesFour(in);
            for (float& v : out.data) v = std::min(1.0f, v * 0.5f + 0.4f);
            return out;
        };
        runJob();
        runThread();  // the default strength's blend
        pumpQueue();
        fake->calls.clear();
    }

    ImagePtr expected(int strength) const {
        const StrengthParameters p = strengthParameters(strength);
        return mixStrength(PanelTestAccess::sharpBase(*panel), PanelTestAccess::sharpened(*panel), p.amount,
                           p.extra);
    }

    // Slider moved and the 120 ms debounce run out.
    void settle(int strength) {
        moveSlider(strength);
        env.scheduler->advance(120);
    }
};

TEST_F(StrengthBlend, BeforeAnyJobTheSliderOnlyUpdatesItsLabel) {
    buildWithPhoto();
    const QLabel* value = PanelTestAccess::sliderRows(*panel).front().label;
    settle(35);
    EXPECT_EQ(value->text().toStdString(), "35 %");
    EXPECT_EQ(PanelTestAccess::strengthVar(*panel).get(), 35.0);
    EXPECT_TRUE(threads.empty());
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), panel->original_image);
}

TEST_F(StrengthBlend, DragMakesOneRequest120msAfterTheLastMove) {
    sharpened();
    for (int s : {75, 60, 50, 35}) {
        moveSlider(s);
        env.scheduler->advance(60);
    }
    EXPECT_TRUE(threads.empty());
    env.scheduler->advance(60);
    ASSERT_EQ(threads.size(), 1u);
    runThread();
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, expected(35)->rgb);
}

TEST_F(StrengthBlend, ZeroAndSeventyAreShownAtOnceWithoutAThread) {
    sharpened();
    settle(70);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), PanelTestAccess::sharpened(*panel));
    settle(0);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), PanelTestAccess::sharpBase(*panel));
    EXPECT_TRUE(threads.empty());
    EXPECT_FALSE(PanelTestAccess::blendRunning(*panel));
}

TEST_F(StrengthBlend, RequestsDuringABlendCollapseIntoOneRerunWithTheLatestValue) {
    sharpened();
    settle(85);
    ASSERT_EQ(threads.size(), 1u);  // the 85 blend runs
    settle(90);
    settle(95);
    EXPECT_TRUE(PanelTestAccess::blendPending(*panel));
    EXPECT_EQ(threads.size(), 1u);
    runThread();
    pumpQueue();
    // The finished 85 blend is shown, then exactly one blend for 95 follows.
    ASSERT_EQ(threads.size(), 1u);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, expected(85)->rgb);
    runThread();
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, expected(95)->rgb);
    EXPECT_TRUE(threads.empty());
    EXPECT_FALSE(PanelTestAccess::blendRunning(*panel));
}

TEST_F(StrengthBlend, SeventyDuringABlendIsShownAtOnceAndStaysAfterIt) {
    sharpened();
    settle(75);
    ASSERT_EQ(threads.size(), 1u);
    settle(70);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), PanelTestAccess::sharpened(*panel));
    EXPECT_TRUE(PanelTestAccess::blendPending(*panel));
    runThread();
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), PanelTestAccess::sharpened(*panel));
    EXPECT_TRUE(threads.empty());
}

TEST_F(StrengthBlend, ABlendFinishingAfterANewPhotoWasOpenedIsDiscarded) {
    sharpened();
    settle(35);
    ASSERT_EQ(threads.size(), 1u);
    fake->saveChoices.push_back(SaveChoice::Discard);  // the unsaved result may go
    panel->_open_image(writePhoto("second.png", 30, 20));
    runThread();
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), panel->original_image);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->width, 30);
    EXPECT_FALSE(PanelTestAccess::blendRunning(*panel));
}

TEST_F(StrengthBlend, ABlendOfAnEarlierJobIsNeverShownOverANewerOne) {
    sharpened();
    settle(35);                                        // blend of the first photo's result, still running
    fake->saveChoices.push_back(SaveChoice::Discard);  // the unsaved result may go
    panel->_open_image(writePhoto("second.png", 30, 20));
    // The second photo is sharpened meanwhile; its blend waits for the first one.
    clickSharpen();
    env.scheduler->advance(120);
    ASSERT_EQ(threads.size(), 2u);
    auto job = std::move(threads.back());
    threads.pop_back();
    job();
    pumpQueue();
    EXPECT_TRUE(PanelTestAccess::blendPending(*panel));
    runThread();  // the first photo's blend ends
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->width, 30);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), panel->original_image);
    runThread();
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, expected(35)->rgb);
}

TEST_F(StrengthBlend, AFailedBlendKeepsTheImageSilentlyAndTheRerunStillHappens) {
    sharpened();
    const ImagePtr before = PanelTestAccess::resultImage(*panel);
    // Images of different sizes cannot be blended: the worker fails.
    const ImagePtr good = PanelTestAccess::sharpBase(*panel);
    PanelTestAccess::sharpBase(*panel) = std::make_shared<const Image>(patternImage(5, 5));
    settle(35);
    settle(40);
    PanelTestAccess::sharpBase(*panel) = good;
    runThread();
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), before);
    EXPECT_TRUE(boxes().empty());
    ASSERT_EQ(threads.size(), 1u);  // the pending re-run
    runThread();
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, expected(40)->rgb);
}

TEST_F(StrengthBlend, TheResultArrivesEvenWhenMemoryRunsOutInTheWorker) {
    sharpened();
    const ImagePtr before = PanelTestAccess::resultImage(*panel);
    settle(40);
    {
        test::NoMemoryOnThisThread noMemory;
        runThread();
    }
    pumpQueue();
    EXPECT_FALSE(PanelTestAccess::blendRunning(*panel));
    EXPECT_EQ(PanelTestAccess::resultImage(*panel), before);
    // The slider still works.
    settle(45);
    runThread();
    pumpQueue();
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, expected(45)->rgb);
}

TEST_F(StrengthBlend, SavingWritesTheImageShown) {
    sharpened();
    settle(90);
    runThread();
    pumpQueue();
    const auto target = path("saved.png");
    fake->fileAnswers.push_back(target.string());
    panel->_save_result();
    EXPECT_EQ(ImageFile(target).decodeRgb().rgb, PanelTestAccess::resultImage(*panel)->rgb);
    EXPECT_EQ(PanelTestAccess::resultImage(*panel)->rgb, expected(90)->rgb);
}

}  // namespace
}  // namespace sharpener::testing
