#include <gtest/gtest.h>

#include "engine/TileTimeEstimator.h"
#include "engine/ZoomView.h"

namespace sharpener {
namespace {

TEST(TileTimeEstimator, LeavesOutTheFirstTileAndCountsDownBetweenTiles) {
    TileTimeEstimator times;
    times.start(100.0);
    EXPECT_FALSE(times.remaining(100.0));
    times.tileDone(1, 11, 130.0);  // the model's loading rides on the first tile
    EXPECT_FALSE(times.remaining(130.0)) << "nothing measured yet";
    times.tileDone(2, 11, 132.0);
    ASSERT_TRUE(times.remaining(132.0));
    EXPECT_DOUBLE_EQ(*times.remaining(132.0), 18.0);
    EXPECT_DOUBLE_EQ(*times.remaining(133.0), 17.0) << "counts down with the clock";
    EXPECT_DOUBLE_EQ(times.elapsed(133.0), 33.0);
    times.tileDone(3, 11, 134.0);
    EXPECT_DOUBLE_EQ(*times.remaining(134.0), 16.0);
}

TEST(TileTimeEstimator, OneSlowTileMovesTheEstimateOnlyALittle) {
    TileTimeEstimator times;
    times.start(0.0);
    double now = 0.0;
    for (int done = 1; done <= 5; ++done) times.tileDone(done, 50, now += 2.0);
    const double steady = *times.remaining(now);
    EXPECT_NEAR(steady, 90.0, 1e-9);
    times.tileDone(6, 50, now += 10.0);  // five times as long
    const double after = *times.remaining(now);
    EXPECT_LT(after, steady * 1.6);
    EXPECT_GT(after, steady);
    // A tile that takes longer than expected never lets the time left reach zero early.
    EXPECT_GE(*times.remaining(now + 1000.0), 0.0);
}

TEST(TileTimeEstimator, ClockTextAndRounding) {
    EXPECT_EQ(clockText(42.4), "0:42");
    EXPECT_EQ(clockText(725), "12:05");
    EXPECT_EQ(clockText(3723), "1:02:03");
    EXPECT_EQ(roundedTimeLeft(61), 65);
    EXPECT_EQ(roundedTimeLeft(12.2), 13);
}

TEST(ZoomView, StepsRunFromTheFitUpTo800Percent) {
    // A large photo fitted at 20 %: up goes through the levels, down returns to the fit.
    EXPECT_EQ(zoomStep(std::nullopt, 0.2, 1), 0.25);
    EXPECT_EQ(zoomStep(0.25, 0.2, -1), std::nullopt);
    EXPECT_EQ(zoomStep(std::nullopt, 0.2, 5), 1.0);
    EXPECT_EQ(zoomStep(6.0, 0.2, 3), 8.0) << "800 % is the last level";
    // A small photo fitted at 250 %: the levels below the fit are skipped.
    EXPECT_EQ(zoomStep(std::nullopt, 2.5, 1), 3.0);
    EXPECT_EQ(zoomStep(3.0, 2.5, -1), std::nullopt);
    EXPECT_EQ(zoomStep(std::nullopt, 0.2, -1), std::nullopt);
}

TEST(ZoomView, RegionStaysInsideTheImageAndZoomKeepsThePointUnderThePointer) {
    // 2000 x 1000 at 300 % on 600 x 400: a 200 x 133.3 window, clamped at the corner.
    const ZoomRegion corner = zoomRegion(2000, 1000, 600, 400, 3.0, std::pair{0.0, 0.0});
    EXPECT_DOUBLE_EQ(corner.left, 0.0);
    EXPECT_DOUBLE_EQ(corner.width, 200.0);
    EXPECT_EQ(corner.shownWidth, 600);
    // At 25 % the picture (500 x 250) is smaller than the canvas and centred.
    const ZoomRegion small = zoomRegion(2000, 1000, 600, 400, 0.25, std::nullopt);
    EXPECT_EQ(small.canvasX, 50);
    EXPECT_EQ(small.canvasY, 75);
    EXPECT_EQ(small.shownHeight, 250);

    const ZoomRegion from = zoomRegion(2000, 1000, 600, 400, 1.0, std::pair{1000.0, 500.0});
    const auto centre = zoomAbout(from, 1.0, 4.0, 150.0, 100.0, 600, 400);
    const ZoomRegion to = zoomRegion(2000, 1000, 600, 400, 4.0, centre);
    // The photo point under (150, 100) before and after.
    EXPECT_DOUBLE_EQ(from.left + 150.0 / 1.0, to.left + 150.0 / 4.0);
    EXPECT_DOUBLE_EQ(from.top + 100.0 / 1.0, to.top + 100.0 / 4.0);
}

}  // namespace
}  // namespace sharpener
