/*
 * Covers the question put to the user before a very large image opens: its megapixel figure, its
 * limit, its language and what the answer does. Up to 50,000,000 pixels the image opens without a
 * question; above that the answer decides. If the question itself fails, the image opens.
 */
#include <gtest/gtest.h>

#include "errors/ErrorTestSupport.h"
#include "errors/LargeImageConfirmation.h"

namespace sharpener {
namespace {

using test::ErrorsTest;
using test::FakeApplication;

// 10,100 × 5,000 is 50.5 megapixels and gives 50, while 10,300 × 5,000 is 51.5 and gives 52.
// Rounding halves up would give 51 in the first row, and cutting off would give 51 in the second.
TEST(LargeImageConfirmation, MegapixelsRoundHalvesToEven) {
    const struct {
        std::int64_t w, h;
        const char* expected;
    } cases[] = {
        {10'100, 5'000, "50"},  // 50.5
        {10'300, 5'000, "52"},  // 51.5
        {10'000, 5'001, "50"},  // 50.01
        {7'000, 7'215, "51"},   // 50.505
        {100'000, 100'000, "10000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(megapixelText(c.w, c.h), c.expected);
    }
}

TEST_F(ErrorsTest, ImagesUpToTheLimitOpenWithoutAQuestion) {
    FakeApplication app("EN");
    EXPECT_TRUE(_krv_confirm_large_image(&app, 7'071, 7'071));   // 49,999,041
    EXPECT_TRUE(_krv_confirm_large_image(&app, 10'000, 5'000));  // exactly the limit
    // Without this check, a question that was asked and answered with yes would look the same.
    EXPECT_TRUE(fake->calls.empty());
}

TEST_F(ErrorsTest, ALargerImageAsksAndFollowsTheAnswer) {
    FakeApplication app("EN");
    // Used up in order: yes for the first call, no for the second.
    fake->yesNoAnswers = {true, false};
    // 50,010,000 pixels, just over the limit. The text still says 50 megapixels because 50.01 is
    // rounded.
    EXPECT_TRUE(_krv_confirm_large_image(&app, 10'000, 5'001));
    EXPECT_FALSE(_krv_confirm_large_image(&app, 10'000, 5'001));

    ASSERT_EQ(fake->callsOf("yesno").size(), 2u);
    const auto& question = fake->calls[0];
    EXPECT_EQ(question.parent, &app);
    EXPECT_EQ(question.title, "Very large image");
    EXPECT_EQ(
        question.message,
        "This image has 50 megapixels (10000 × 5001 pixels).\n\nProcessing may take a very long time or "
        "fail because of insufficient memory.\n\nContinue anyway?");
}

TEST_F(ErrorsTest, TheQuestionIsAskedInTheApplicationsLanguage) {
    FakeApplication app("DE");
    auto* child = new QWidget(&app);
    fake->yesNoAnswers = {true};
    EXPECT_TRUE(_krv_confirm_large_image(child, 20'000, 20'000));
    ASSERT_EQ(fake->calls.size(), 1u);
    EXPECT_EQ(fake->calls[0].title, "Sehr großes Bild");
    EXPECT_TRUE(fake->calls[0].message.starts_with("Dieses Bild hat 400 Megapixel (20000 × 20000 Pixel)."));
}

// Fails before there is any answer, as a toolkit might whose window is gone.
class ThrowingToolkit : public testing::FakeToolkit {
public:
    bool askYesNo(QWidget*, const std::string&, const std::string&) override {
        throw std::runtime_error("gone");
    }
};

TEST_F(ErrorsTest, AFailingQuestionLetsTheImageOpen) {
    setToolkit(std::make_shared<ThrowingToolkit>());
    // 100,000,000 pixels are over the limit, so the question is really reached and its exception
    // has to be caught on the way out.
    EXPECT_TRUE(_krv_confirm_large_image(nullptr, 10'000, 10'000));
}

}  // namespace
}  // namespace sharpener
