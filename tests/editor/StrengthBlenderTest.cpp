// The strength blender on its own: a manual clock, workers that run when the test says.
#include <gtest/gtest.h>

#include <memory>

#include "OwnerTestSupport.h"
#include "editor/StrengthBlender.h"
#include "engine/Strength.h"
#include "support/PatternImage.h"

namespace sharpener::testing {
namespace {

class StrengthBlenderAlone : public OwnerAlone {
protected:
    double strength = 80.0;
    std::vector<ImagePtr> shown;
    std::unique_ptr<StrengthBlender> blender = std::make_unique<StrengthBlender>(
        queue,
        StrengthBlender::Hooks{
            .strength = [this] { return strength; },
            .show = [this](ImagePtr image) { shown.push_back(std::move(image)); },
            .startWorker = [this](std::function<void()> work) { workers.push_back(std::move(work)); }});

    static ImagePtr image(int shift) {
        Image pattern = patternImage(8, 6);
        for (std::uint8_t& v : pattern.rgb) v = static_cast<std::uint8_t>(v + shift);
        return std::make_shared<const Image>(std::move(pattern));
    }
    static ImagePtr mixed(const ImagePtr& base, const ImagePtr& sharpened, double at) {
        const StrengthParameters p = strengthParameters(at);
        return mixStrength(base, sharpened, p.amount, p.extra);
    }
};

TEST_F(StrengthBlenderAlone, MovesDuringABlendCollapseIntoOneRerunAtTheLatestValue) {
    const ImagePtr base = image(0);
    const ImagePtr ai = image(40);
    blender->setImages(base, ai);  // 80: one blend starts at once
    ASSERT_EQ(workers.size(), 1u);
    for (double s : {85.0, 90.0, 95.0}) {
        strength = s;
        blender->schedule();
        clock->advance(60);
    }
    EXPECT_TRUE(workers.size() == 1u && !blender->pending()) << "still debounced";
    clock->advance(60);
    EXPECT_TRUE(blender->pending());
    finishWorker();  // the 80 blend shows, the 95 one starts
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->rgb, mixed(base, ai, 80)->rgb);
    ASSERT_EQ(workers.size(), 1u);
    finishWorker();
    EXPECT_EQ(shown.back()->rgb, mixed(base, ai, 95)->rgb);
    EXPECT_FALSE(blender->running());
}

TEST_F(StrengthBlenderAlone, AnEarlierJobsBlendIsNeverShown) {
    blender->setImages(image(0), image(40));
    blender->setImages(image(1), image(60));  // a new job while the first blend runs
    finishWorker();
    EXPECT_TRUE(shown.empty());
    ASSERT_EQ(workers.size(), 1u) << "the re-run blends the new job";
    finishWorker();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->rgb, mixed(blender->base(), blender->sharpened(), 80)->rgb);
}

TEST_F(StrengthBlenderAlone, ClearedImagesAreNotShownAndDestructionCancelsTheDebounce) {
    blender->setImages(image(0), image(40));
    blender->clear();
    finishWorker();
    EXPECT_TRUE(shown.empty());
    blender->schedule();
    ASSERT_EQ(clock->pending().size(), 1u);
    blender.reset();
    EXPECT_TRUE(clock->pending().empty());
}

}  // namespace
}  // namespace sharpener::testing
