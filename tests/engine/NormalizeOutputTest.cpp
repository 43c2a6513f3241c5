/*
 * Checks how raw model output becomes an RGB tile: the shape is accepted or refused, channels are
 * picked from either layout, and values are scaled and clipped. The result comes as floats or
 * directly as bytes, and the tests hold both ways to the same pixels. Inputs are built from a
 * shape and a function of the flat index, so each case spells out its values in memory order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/FloatImage.h"
#include "engine/NormalizeOutput.h"

namespace sharpener {
namespace {

// Tensor whose value at flat index i is produce(i).
template <class F>
Tensor tensor(std::vector<std::int64_t> shape, F produce) {
    Tensor t;
    t.shape = std::move(shape);
    // Starting at 1 gives an empty shape a single value, while a zero in the shape gives no data
    // at all.
    std::size_t n = 1;
    for (auto d : t.shape) n *= static_cast<std::size_t>(d);
    t.data.resize(n);
    for (std::size_t i = 0; i < n; ++i) t.data[i] = produce(i);
    return t;
}

// Only runtime_error and types derived from it become text; any other exception escapes and fails
// the test.
std::string errorOf(const Tensor& t) {
    try {
        _normalize_sharpen_output(t);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

TEST(NormalizeOutput, FormatsShapes) {
    EXPECT_EQ(formatShape({1024, 1024}), "(1024, 1024)");
    // A single axis keeps its trailing comma, as in a Python tuple.
    EXPECT_EQ(formatShape({1024}), "(1024,)");
    EXPECT_EQ(formatShape({}), "()");
    EXPECT_EQ(formatShape({1, 3, 4, 5}), "(1, 3, 4, 5)");
}

TEST(NormalizeOutput, RejectsShapesWithoutThreeAxes) {
    EXPECT_EQ(errorOf(tensor({1024, 1024}, [](auto) { return 0.5f; })),
              "Unexpected AI output shape: (1024, 1024)");
    EXPECT_EQ(errorOf(tensor({7}, [](auto) { return 0.5f; })), "Unexpected AI output shape: (7,)");
    EXPECT_EQ(errorOf(tensor({}, [](auto) { return 0.5f; })), "Unexpected AI output shape: ()");
}

TEST(NormalizeOutput, RejectsOutputsThatCannotFormAnRgbTile) {
    EXPECT_EQ(errorOf(tensor({8, 8, 2}, [](auto) { return 0.5f; })), "Unexpected AI output shape: (8, 8, 2)");
    // Two channels first: read as channel-last it would be a 32-channel image and give stripes.
    EXPECT_EQ(errorOf(tensor({2, 32, 32}, [](auto) { return 0.5f; })),
              "Unexpected AI output shape: (2, 32, 32)");
    // The leading 1 is gone from the message because the batch axis is dropped before the shape is
    // judged. A last axis of 17 is refused as a channel count, while 16 passes in the next check.
    EXPECT_EQ(errorOf(tensor({1, 2, 32, 17}, [](auto) { return 0.5f; })),
              "Unexpected AI output shape: (2, 32, 17)");
    EXPECT_NO_THROW(_normalize_sharpen_output(tensor({2, 32, 16}, [](auto) { return 0.5f; })))
        << "two rows of 32 pixels with 16 channels";
    EXPECT_EQ(errorOf(tensor({3, 0, 8}, [](auto) { return 0.5f; })), "Unexpected AI output shape: (3, 0, 8)");
    // An empty batch has no first element to take, so the shape is reported whole.
    EXPECT_EQ(errorOf(tensor({0, 3, 8, 8}, [](auto) { return 0.5f; })),
              "Unexpected AI output shape: (0, 3, 8, 8)");
    Tensor shortData = tensor({1, 3, 4, 4}, [](auto) { return 0.5f; });
    // The shape now promises 48 values but only 47 are there.
    shortData.data.pop_back();
    EXPECT_NE(errorOf(shortData), "no error");
}

// Channel-first 3 x 2 x 2 with sample (c, y, x) = value(c, y, x).
float cyx(int c, int y, int x) { return 0.01f * static_cast<float>(c * 30 + y * 4 + x); }

TEST(NormalizeOutput, LayoutsAndChannelCounts) {
    struct Case {
        const char* name;
        Tensor output;
        std::vector<float> expected;  // H x W x 3 for a 2 x 2 tile
    };
    // Expected values are interleaved, with the channel running fastest, whatever the layout of
    // the input.
    std::vector<float> rgb;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) rgb.push_back(cyx(c, y, x));
    std::vector<float> grey;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            for (int c = 0; c < 3; ++c) grey.push_back(cyx(0, y, x));

    // A plane of the 2 x 2 tile has four samples, so with three channels index 7 is channel 1, row
    // 1, column 1.
    auto chw = [](int channels) {
        return [channels](std::size_t i) {
            const int c = static_cast<int>(i / 4) % channels, y = static_cast<int>(i / 2) % 2,
                      x = static_cast<int>(i) % 2;
            return cyx(c, y, x);
        };
    };
    // Here the channel runs fastest: with three channels index 7 is channel 1 of pixel 2, which is
    // row 1, column 0.
    auto hwc = [](int channels) {
        return [channels](std::size_t i) {
            const int c = static_cast<int>(i) % channels, p = static_cast<int>(i) / channels;
            return cyx(c, p / 2, p % 2);
        };
    };
    std::vector<Case> cases = {
        {"chw", tensor({3, 2, 2}, chw(3)), rgb},
        {"batch chw", tensor({1, 3, 2, 2}, chw(3)), rgb},
        {"two leading axes", tensor({1, 1, 3, 2, 2}, chw(3)), rgb},
        {"hwc", tensor({2, 2, 3}, hwc(3)), rgb},
        {"grey chw", tensor({1, 1, 2, 2}, chw(1)), grey},
        {"grey hwc", tensor({2, 2, 1}, hwc(1)), grey},
        {"four channels chw", tensor({4, 2, 2}, chw(4)), rgb},
        {"five channels hwc", tensor({2, 2, 5}, hwc(5)), rgb},
    };
    // Leading axes keep their first element: later batch entries must not leak in.
    cases[1].output.shape = {2, 3, 2, 2};
    // The 12 original values stay as the first batch entry, and the added second one is all 0.9,
    // which would show in the result if it were read.
    cases[1].output.data.resize(24, 0.9f);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FloatImage out = _normalize_sharpen_output(c.output);
        EXPECT_EQ(out.width, 2);
        EXPECT_EQ(out.height, 2);
        EXPECT_EQ(out.data, c.expected);
        Image direct(1, 1);  // resized by the call
        normalizeSharpenOutputToRgb8(c.output, direct);
        EXPECT_EQ(direct.rgb, toRgb8(out).rgb);
    }
}

TEST(NormalizeOutput, DividesBy255OnlyAboveOnePointFive) {
    struct Case {
        float largest;
        float other;
        float expectedOther;
        float expectedLargest;
    };
    // The limit itself is not divided: 1.5 is clipped to 1, whereas the next float above it sends
    // the whole tile through the division. Negative values end at 0.
    for (const Case& c : std::vector<Case>{
             {1.5f, 0.75f, 0.75f, 1.0f},  // kept, then clipped
             {1.5000001f, 0.75f, 0.75f / 255.0f, 1.5000001f / 255.0f},
             {255.0f, 127.5f, 0.5f, 1.0f},
             {300.0f, -4.0f, 0.0f, 1.0f},  // clipped after dividing
         }) {
        SCOPED_TRACE(c.largest);
        // The input is channel-first and the result interleaved, so data[1] is the green of the
        // first pixel, which holds the other value.
        const FloatImage out = _normalize_sharpen_output(
            tensor({3, 1, 2}, [&](std::size_t i) { return i == 0 ? c.largest : c.other; }));
        EXPECT_EQ(out.data[0], c.expectedLargest);
        EXPECT_EQ(out.data[1], c.expectedOther);
    }
}

TEST(NormalizeOutput, NanIsIgnoredByTheMaximumAndSurvivesClipping) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const FloatImage out = _normalize_sharpen_output(
        tensor({3, 1, 2}, [&](std::size_t i) { return i == 0 ? nan : (i == 1 ? 200.0f : 2.0f); }));
    EXPECT_TRUE(std::isnan(out.data[0]));
    // Index 3 is the red of the second pixel. Its division by 255 shows that the maximum of 200
    // was found despite the NaN before it.
    EXPECT_EQ(out.data[3], 200.0f / 255.0f);
    EXPECT_EQ(toRgb8(out).rgb[0], 0);  // our choice for NaN

    // With no number to take a maximum from, the call still returns and the NaN is kept.
    const FloatImage allNan = _normalize_sharpen_output(tensor({3, 1, 1}, [&](std::size_t) { return nan; }));
    EXPECT_TRUE(std::isnan(allNan.data[0]));
}

TEST(NormalizeOutput, DirectEightBitPathEqualsFloatPathThenConversion) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (float top : {1.0f, 255.0f}) {
        SCOPED_TRACE(top);
        // Mixes NaN, negative values and scattered numbers reaching 999 / 997 of top, just past
        // the upper end. A top of 1 stays below the 1.5 limit and 255 goes above it, so both
        // scalings are compared.
        const Tensor t = tensor({1, 3, 16, 9}, [&](std::size_t i) {
            if (i % 97 == 5) return nan;
            if (i % 31 == 0) return -1.0f;
            return top * static_cast<float>((i * 7919) % 1000) / 997.0f;
        });
        Image direct;
        normalizeSharpenOutputToRgb8(t, direct);
        EXPECT_EQ(direct.width, 9);
        EXPECT_EQ(direct.height, 16);
        EXPECT_EQ(direct.rgb, toRgb8(_normalize_sharpen_output(t)).rgb);
    }
}

TEST(NormalizeOutput, EightBitConversionRoundsHalfUp) {
    FloatImage f(4, 1);
    f.data = {0.0f,           1.0f,    0.5f,   1.0f / 255.0f, 0.1f,  0.49f / 255.0f,
              0.51f / 255.0f, 0.0019f, 0.998f, 0.999f,        0.25f, 0.75f};
    const Image img = toRgb8(f);
    // Each value is multiplied by 255 and rounded: 0.5 gives 127.5 and so 128, 0.998 gives 254.49
    // and so 254.
    const std::vector<std::uint8_t> expected = {0, 255, 128, 1, 26, 0, 1, 0, 254, 255, 64, 191};
    EXPECT_EQ(img.rgb, expected);
}

}  // namespace
}  // namespace sharpener
