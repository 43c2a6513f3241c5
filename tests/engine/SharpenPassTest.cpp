/*
 * Runs runSharpen against fake sessions whose models are plain functions, so results can be
 * predicted to the pixel. The tests cover what is fed to the model, how outputs of several sizes
 * and layouts become the picture, the progress reports, and how cancellation is told apart from
 * failure. Harness holds the options, the cancel flag and the recorded reports for one test; the
 * fake session counts its runs, which shows how far a pass got before it ended. A tile is 256
 * pixels wide, of which the inner 224 are kept.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "EngineFixtures.h"
#include "engine/MirrorPad.h"
#include "engine/SharpenPass.h"
#include "support/FakeSessions.h"

namespace sharpener {
namespace {

using test::FakeRunOptions;
using test::FakeSession;
using test::patternImage;

struct Status {
    std::string key;
    int target, done, total;
    bool operator==(const Status&) const = default;
};

// The default callback captures this, so a Harness must stay where it was built; the atomic member
// already rules out copying. Tests may replace callback before calling run. Reports add up over
// several runs on one object.
struct Harness {
    FakeRunOptions options;
    std::atomic<bool> cancel{false};
    std::vector<Status> statuses;
    SharpenStatusCallback callback = [this](const std::string& key, int target, int done, int total) {
        statuses.push_back({key, target, done, total});
    };
    ImagePtr run(const Image& image, FakeSession& session, double factor = 1.0) {
        return runSharpen(image, factor, session, options, cancel, callback);
    }
};

TEST(SharpenPass, MatchesAnIndependentReferencePass) {
    // Fixture pixels come from a numpy + Pillow rendition of the pass with the same fake models:
    // several tiles, mirroring wider than the photo, a single pixel, Lanczos 4 : 1, bicubic 1 : 2
    // and the cut-out path.
    const auto cases = test::referenceCases("pass");
    ASSERT_EQ(cases.size(), 6u);
    for (const auto& c : cases) {
        const auto& w = c.words;  // pass seed w h model
        SCOPED_TRACE(testing::Message() << w[2] << "x" << w[3] << " " << w[4]);
        const Image src = patternImage(std::stoi(w[2]), std::stoi(w[3]), std::stoul(w[1]));
        // A model word other than "nearest4" or "half" selects the identity model.
        FakeSession session(w[4] == "nearest4" ? test::nearestTimesFour
                            : w[4] == "half"   ? test::halfModel
                                               : test::identityModel);
        Harness h;
        const ImagePtr out = h.run(src, session);
        EXPECT_EQ(out->width, src.width);
        EXPECT_EQ(out->height, src.height);
        EXPECT_EQ(test::maxDifference(out->rgb, c.pixels), 0);
    }
}

// 500 x 300 needs 3 columns and 2 rows of 224-pixel cores, hence six runs. The second input name
// checks that only "image" is fed.
TEST(SharpenPass, WorkedExampleFeedsMirroredTilesAndReportsProgress) {
    const Image src = patternImage(500, 300, 7);
    FakeSession session(test::nearestTimesFour, {"image", "extra"});
    session.keepInputs = true;
    Harness h;
    const ImagePtr out = h.run(src, session);
    EXPECT_EQ(out->width, 500);
    EXPECT_EQ(out->height, 300);

    // The target is 6 + 90 * done / total: the first of six tiles gives 6 + 15 = 21, the last 96.
    const std::vector<Status> expected = {{"sharpen_running", 21, 1, 6}, {"sharpen_running", 36, 2, 6},
                                          {"sharpen_running", 51, 3, 6}, {"sharpen_running", 66, 4, 6},
                                          {"sharpen_running", 81, 5, 6}, {"sharpen_running", 96, 6, 6}};
    EXPECT_EQ(h.statuses, expected);
    ASSERT_EQ(session.runs, 6);
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(session.feedNames[static_cast<std::size_t>(i)], "image");
        // Comparing addresses proves that the caller's own options object reaches each run, which
        // is what lets a terminate request made on it take effect.
        EXPECT_EQ(session.optionsSeen[static_cast<std::size_t>(i)], &h.options);
        EXPECT_EQ(session.inputs[static_cast<std::size_t>(i)].shape,
                  (std::vector<std::int64_t>{1, 3, 256, 256}));
    }
    // Tile (1, 2) reads source rows 208..463 and columns 432..687, mirrored past the edges:
    // row 300 is 298, row 463 is 135, column 500 is 498, column 687 is 311.
    const Tensor& t = session.inputs[5];
    auto sample = [&](int c, int r, int col) {
        return t.data[(static_cast<std::size_t>(c) * 256 + r) * 256 + col];
    };
    // The photo is interleaved 8-bit RGB while the tensor is planar with values from 0 to 1, hence
    // the different index order and the division.
    auto source = [&](int c, int y, int x) { return static_cast<float>(src.row(y)[3 * x + c]) / 255.0f; };
    for (int c = 0; c < 3; ++c) {
        EXPECT_EQ(sample(c, 0, 0), source(c, 208, 432));
        EXPECT_EQ(sample(c, 92, 68), source(c, 298, 498));
        EXPECT_EQ(sample(c, 255, 255), source(c, 135, 311));
        // Row 299 and column 499 are the last real ones. The next sample is already 298 and 498,
        // so the edge pixel is not repeated.
        EXPECT_EQ(sample(c, 91, 67), source(c, 299, 499));
        for (int r = 0; r < 256; r += 17)
            for (int col = 0; col < 256; col += 13)
                ASSERT_EQ(sample(c, r, col),
                          source(c, mirrorIndex(208 + r, 300), mirrorIndex(432 + col, 500)));
    }
}

TEST(SharpenPass, SmallPhotos) {
    struct Case {
        int width, height;
        std::vector<int> targets;
    };
    // 224 is the widest photo that fits one tile. One more column adds a second tile, and the
    // first report becomes 6 + 45 = 51.
    for (const Case& c :
         std::vector<Case>{{224, 224, {96}}, {225, 224, {51, 96}}, {10, 10, {96}}, {1, 1, {96}}}) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height);
        FakeSession session(test::nearestTimesFour);
        Harness harness;
        const ImagePtr out = harness.run(patternImage(c.width, c.height, 3), session);
        EXPECT_EQ(out->width, c.width);
        EXPECT_EQ(out->height, c.height);
        std::vector<int> targets;
        for (const Status& s : harness.statuses) targets.push_back(s.target);
        EXPECT_EQ(targets, c.targets);
    }
    // A single pixel fills its tile with its colour and comes back unchanged.
    Image pixel(1, 1);
    pixel.rgb = {12, 200, 99};
    FakeSession session(test::nearestTimesFour);
    Harness harness;
    EXPECT_EQ(harness.run(pixel, session)->rgb, pixel.rgb);
}

TEST(SharpenPass, IdentityModelTakesTheCutOutPathAndReturnsThePhoto) {
    // Two columns and six rows more than two cores by one, so the last tiles are thin slivers and
    // the count is 3 * 2 = 6.
    const Image src = patternImage(450, 230, 9);
    FakeSession session(test::identityModel);
    Harness h;
    const ImagePtr out = h.run(src, session);
    EXPECT_EQ(out->rgb, src.rgb);
    EXPECT_EQ(h.statuses.size(), 6u);
}

TEST(SharpenPass, OtherFactorsFillTheWholeOutput) {
    // A white photo: every output pixel is written by some tile, also at odd factors.
    Image white(230, 20);
    std::fill(white.rgb.begin(), white.rgb.end(), 255);
    for (double factor : {0.5, 1.125, 2.0, 4.0}) {
        SCOPED_TRACE(factor);
        FakeSession session(test::nearestTimesFour);
        Harness h;
        const ImagePtr out = h.run(white, session, factor);
        // nearbyint sends ties to the even number in the default rounding mode: at 1.125 the
        // height 22.5 becomes 22, while the width 258.75 becomes 259.
        EXPECT_EQ(out->width, static_cast<int>(std::nearbyint(230 * factor)));
        EXPECT_EQ(out->height, static_cast<int>(std::nearbyint(20 * factor)));
        for (std::uint8_t v : out->rgb) ASSERT_EQ(v, 255);
    }
}

TEST(SharpenPass, GreyAndEightBitRangeOutputs) {
    // One channel, channel-last, values 0..255, twice the size: grey in all three channels.
    FakeSession session([](const Tensor& in) {
        Tensor out;
        out.shape = {1, 512, 512, 1};
        out.data.resize(512 * 512);
        for (int y = 0; y < 512; ++y)
            for (int x = 0; x < 512; ++x)
                out.data[static_cast<std::size_t>(y) * 512 + x] =
                    in.data[static_cast<std::size_t>(y / 2) * 256 + x / 2] * 255.0f;
        return out;
    });
    Image src(20, 10);
    for (std::size_t i = 0; i < src.rgb.size(); i += 3) {
        src.rgb[i] = 90;
        src.rgb[i + 1] = 10;
        src.rgb[i + 2] = 200;
    }
    Harness h;
    const ImagePtr out = h.run(src, session);
    for (std::size_t i = 0; i < out->rgb.size(); ++i) ASSERT_EQ(out->rgb[i], 90) << i;
}

TEST(SharpenPass, UnexpectedOutputShapeEndsThePass) {
    // Two dimensions leave no room for a channel axis. The shape is refused before the tile counts
    // as done, so no progress is reported.
    FakeSession session([](const Tensor&) {
        Tensor out;
        out.shape = {1024, 1024};
        out.data.assign(1024 * 1024, 0.5f);
        return out;
    });
    Harness h;
    try {
        h.run(patternImage(10, 10, 1), session);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Unexpected AI output shape: (1024, 1024)");
    }
    EXPECT_TRUE(h.statuses.empty());
}

TEST(SharpenPass, NoImageInput) {
    FakeSession session(test::nearestTimesFour, {});
    Harness h;
    try {
        h.run(patternImage(10, 10, 1), session);
        // FAIL records the failure and returns from the test, so the handlers below do not take it
        // for the expected error. The SharpenCancelled handler stays first, so it wins even if
        // that type derives from std::runtime_error.
        FAIL() << "no error";
    } catch (const SharpenCancelled&) {
        FAIL() << "not a cancellation";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "The AI ONNX file has no image input.");
    }
    EXPECT_EQ(session.runs, 0);
    // The cancellation check comes first.
    h.cancel = true;
    // The session still has no input, so getting SharpenCancelled here shows which check runs
    // first.
    EXPECT_THROW(h.run(patternImage(10, 10, 1), session), SharpenCancelled);
}

TEST(SharpenPass, CancelBeforeTheFirstTile) {
    FakeSession session(test::nearestTimesFour);
    Harness h;
    h.cancel = true;
    EXPECT_THROW(h.run(patternImage(500, 300, 1), session), SharpenCancelled);
    EXPECT_EQ(session.runs, 0);
    EXPECT_TRUE(h.statuses.empty());
}

TEST(SharpenPass, CancelBetweenTiles) {
    FakeSession session(test::nearestTimesFour);
    Harness h;
    // This replaces the recording callback. The flag set during the second report must stop the
    // pass before the third of its six tiles, so the session has run exactly twice.
    h.callback = [&](const std::string&, int, int done, int) {
        if (done == 2) h.cancel = true;  // the UI asks while tile 2 is stitched
    };
    EXPECT_THROW(h.run(patternImage(500, 300, 1), session), SharpenCancelled);
    EXPECT_EQ(session.runs, 2);
}

TEST(SharpenPass, FailedRunIsACancellationOnlyWhenTheFlagIsSet) {
    // A type of its own shows whether the pass rethrows the original exception: one wrapped as a
    // plain std::runtime_error would miss the handler below.
    struct RuntimeFailure : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    for (bool cancelled : {true, false}) {
        SCOPED_TRACE(cancelled);
        Harness h;
        // Both rounds throw the same text, so only the cancel flag can make the difference. The
        // lambda refers to h, which therefore has to be declared before the session.
        FakeSession session([&](const Tensor&) -> Tensor {
            if (cancelled) {
                h.cancel = true;
                h.options.setTerminate();  // what the UI does to end the run
            }
            throw RuntimeFailure("Exiting due to terminate flag being set to true.");
        });
        if (cancelled) {
            EXPECT_THROW(h.run(patternImage(20, 20, 1), session), SharpenCancelled);
        } else {
            try {
                h.run(patternImage(20, 20, 1), session);
                FAIL() << "no error";
            } catch (const RuntimeFailure& e) {  // same type and text, unchanged
                EXPECT_STREQ(e.what(), "Exiting due to terminate flag being set to true.");
            }
        }
        EXPECT_EQ(session.runs, 1);
        EXPECT_TRUE(h.statuses.empty());
    }
}

TEST(SharpenPass, RejectsEmptyImagesAndBadFactors) {
    FakeSession session(test::nearestTimesFour);
    Harness h;
    EXPECT_THROW(h.run(Image(), session), std::invalid_argument);
    EXPECT_THROW(h.run(patternImage(4, 4, 1), session, 0.0), std::invalid_argument);
    // NaN compares false with every number, so a test such as factor <= 0 alone would let it
    // through.
    EXPECT_THROW(h.run(patternImage(4, 4, 1), session, std::numeric_limits<double>::quiet_NaN()),
                 std::invalid_argument);
    EXPECT_EQ(session.runs, 0);
}

TEST(SharpenPass, ModelWithoutOutputs) {
    // A run that succeeds but returns an empty list: the pass must check for that before it takes
    // the first output.
    class Silent : public FakeSession {
    public:
        Silent() : FakeSession(test::identityModel) {}
        std::vector<Tensor> run(const std::string&, const Tensor&, RunOptions&) override { return {}; }
    } session;
    Harness h;
    EXPECT_THROW(h.run(patternImage(4, 4, 1), session), std::runtime_error);
}

}  // namespace
}  // namespace sharpener
