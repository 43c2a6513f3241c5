// Real ONNX Runtime with the tiny models written by tools/fixtures/make_test_models.py.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <thread>

#include "engine/EngineError.h"
#include "engine/EngineFixtures.h"
#include "engine/OrtRuntime.h"
#include "engine/SafeSession.h"
#include "engine/SharpenPass.h"
#include "support/ScratchFolder.h"

namespace sharpener {
namespace {

// Runs small ONNX models through the real runtime library, then through the session wrapper and
// the sharpening pass that sit on top of it. The fixture loads the library lying beside the test
// program and gives each of its tests new run options, and the tests open their sessions from that
// runtime. The run options are shared state between runs: a terminate flag set on them stops later
// runs too, until it is cleared. The models do simple arithmetic, so outputs can be checked
// against the input ramp.
const std::filesystem::path& kModels = test::kTestModels;
using test::ramp;

class OrtRuntimeTest : public ::testing::Test {
protected:
    // A skip or a fatal failure in here also keeps the test body from running, so the bodies use
    // ort and options without checking them for null.
    void SetUp() override {
        const auto library = OrtRuntime::executableDirectory() / OrtRuntime::libraryFileName();
        if (!std::filesystem::exists(library)) GTEST_SKIP() << "no " << library << " beside the test";
        std::string error;
        ort = OrtRuntime::load(library, &error);
        ASSERT_TRUE(ort) << error;
        options = ort->createRunOptions();
    }

    // The name comes without its extension. In settings, the first value is the thread count and
    // the second the provider list; the default leaves the provider list empty, which
    // KrvSafeSession does not count as being on the CPU.
    std::unique_ptr<InferenceSession> open(const std::string& name, SessionSettings settings = {}) {
        return ort->createSession(kModels / (name + ".onnx"), settings);
    }

    // Members are destroyed in reverse order, so options goes before the fixture lets go of the
    // runtime that created it.
    std::shared_ptr<OrtRuntime> ort;
    std::unique_ptr<RunOptions> options;
};

TEST_F(OrtRuntimeTest, OffersTheCpuProvider) {
    const auto providers = ort->availableProviders();
    EXPECT_NE(std::find(providers.begin(), providers.end(), "CPUExecutionProvider"), providers.end());
}

// A plain TEST without the fixture, so it also runs where the library is absent and SetUp would
// skip.
TEST(OrtRuntimeLoad, MissingLibraryIsReportedNotThrown) {
    std::string error;
    std::shared_ptr<OrtRuntime> runtime;
    EXPECT_NO_THROW(runtime = OrtRuntime::load("/nonexistent/libonnxruntime.so.1", &error));
    EXPECT_FALSE(runtime);
    EXPECT_NE(error.find("ONNX Runtime could not be loaded"), std::string::npos) << error;
}

TEST_F(OrtRuntimeTest, X4ModelRepeatsEachPixel) {
    auto session = open("x4_nearest", {1, {"CPUExecutionProvider"}});
    EXPECT_EQ(session->inputNames(), std::vector<std::string>{"input"});
    const Tensor in = ramp(5, 7);
    const auto out = session->run("input", in, *options);
    ASSERT_EQ(out.size(), 1u);
    ASSERT_EQ(out[0].shape, (std::vector<std::int64_t>{1, 3, 20, 28}));
    // Data is planar: channel, then row, then column. Output c=1, y=9, x=13 is index (20 + 9) * 28
    // + 13 = 825 and must equal input index (5 + 2) * 7 + 3 = 52, because 9 / 4 = 2 and 13 / 4 =
    // 3.
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 28; ++x)
                ASSERT_EQ(out[0].data[(c * 20 + y) * 28 + x], in.data[(c * 5 + y / 4) * 7 + x / 4]);
}

TEST_F(OrtRuntimeTest, RunIntoLetsTheModelWriteIntoTheCallersBuffer) {
    auto session = open("x4_nearest", {1, {"CPUExecutionProvider"}});
    Tensor out;
    // The first size fills an empty tensor, the next two repeat it and so check that the storage
    // is reused, and the last two each change the shape of a tensor already in use.
    for (const auto& [h, w] : std::vector<std::pair<int, int>>{{5, 7}, {5, 7}, {5, 7}, {6, 4}, {5, 7}}) {
        SCOPED_TRACE(testing::Message() << h << "x" << w);
        const Tensor in = ramp(h, w);
        // Both values must be taken before runInto, which may replace the shape and the storage
        // they describe.
        const float* before = out.data.data();
        const bool sameShape = out.shape == std::vector<std::int64_t>{1, 3, 4 * h, 4 * w};
        session->runInto("input", in, out, *options);
        const auto expected = session->run("input", in, *options)[0];
        EXPECT_EQ(out.shape, expected.shape);
        EXPECT_EQ(out.data, expected.data);
        // Once the output's shape is known, the model writes into the same storage again.
        if (sameShape) {
            EXPECT_EQ(out.data.data(), before);
        }
    }
    // Failures stay the runtime's errors, on the bound path as well.
    EXPECT_THROW(session->runInto("no_such_input", ramp(5, 7), out, *options), EngineError);
}

struct ShapeCase {
    const char* model;
    std::vector<std::int64_t> shape;
};

TEST_F(OrtRuntimeTest, OutputShapesOfTheFixtures) {
    // The input is 6 high and 4 wide, so 24 by 16 marks a fourfold model and 6 by 4 one that keeps
    // the size. The five_d and two_d rows have more or fewer axes than the usual four.
    const std::vector<ShapeCase> cases = {
        {"same_size", {1, 3, 6, 4}},   {"one_channel", {1, 1, 6, 4}},
        {"five_d", {1, 1, 3, 24, 16}}, {"two_d", {6, 4}},
        {"range_255", {1, 3, 24, 16}}, {"two_channels", {1, 2, 6, 4}},
        {"nan_output", {1, 3, 6, 4}},
    };
    const Tensor in = ramp(6, 4);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        const auto out = open(c.model)->run("input", in, *options);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].shape, c.shape);
    }
    const auto big = open("range_255")->run("input", in, *options)[0];
    EXPECT_FLOAT_EQ(*std::max_element(big.data.begin(), big.data.end()),
                    *std::max_element(in.data.begin(), in.data.end()) * 255.0f);
    const auto nan = open("nan_output")->run("input", in, *options)[0];
    EXPECT_TRUE(std::all_of(nan.data.begin(), nan.data.end(), [](float v) { return std::isnan(v); }));
}

TEST_F(OrtRuntimeTest, ModelWithoutInputsHasAnEmptyInputList) {
    EXPECT_TRUE(open("no_input")->inputNames().empty());
}

TEST_F(OrtRuntimeTest, BadModelFilesAndProvidersRaiseEngineErrors) {
    const auto dir = test::makeScratchFolder("ort-bad-models");
    std::ofstream(dir / "text.onnx") << "not a model";
    EXPECT_THROW(ort->createSession(dir / "text.onnx", {}), EngineError);
    EXPECT_THROW(ort->createSession(dir / "missing.onnx", {}), EngineError);
    // The model file itself is good here, so the unknown provider is what has to raise the error.
    EXPECT_THROW(open("same_size", {0, {"NoSuchExecutionProvider"}}), EngineError);
    std::filesystem::remove_all(dir);
}

TEST_F(OrtRuntimeTest, MismatchedInputIsAnErrorNotACrash) {
    auto session = open("same_size");
    Tensor wrong = ramp(4, 4);
    // The shape still promises 3 * 4 * 4 = 48 values, but only 47 are left.
    wrong.data.pop_back();
    EXPECT_THROW(session->run("input", wrong, *options), EngineError);
    EXPECT_THROW(session->run("no_such_input", ramp(4, 4), *options), EngineError);
    // Sixteen values do fit a 4 by 4 shape, so this input is wrong in its number of axes and not
    // in its length.
    Tensor rank2{{4, 4}, std::vector<float>(16, 0.5f)};
    EXPECT_THROW(session->run("input", rank2, *options), EngineError);
}

TEST_F(OrtRuntimeTest, TerminateFlagEndsARunFromAnotherThread) {
    auto session = open("slow", {1, {"CPUExecutionProvider"}});
    // The input has to be large enough for the run to be still going when the flag is set after
    // 200 ms; a run that ended sooner would not throw.
    const Tensor in = ramp(256, 256);
    std::thread stopper([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        options->setTerminate();
    });
    EXPECT_THROW(session->run("input", in, *options), EngineError);
    stopper.join();
    // The flag stays set until cleared; cleared, the same options run again.
    EXPECT_THROW(session->run("input", ramp(1, 256), *options), EngineError);
    options->unsetTerminate();
    const auto out = session->run("input", ramp(1, 256), *options);
    EXPECT_EQ(out[0].data, ramp(1, 256).data);
}

TEST_F(OrtRuntimeTest, SafeSessionFallsBackToCpuWhenAProviderCannotBeCreated) {
    // CUDA is absent from this build, so creating with it fails and the wrapper moves on.
    KrvSafeSession session(ort, kModels / "same_size.onnx",
                           {2, {"CUDAExecutionProvider", "CPUExecutionProvider"}});
    EXPECT_TRUE(session.onCpu());
    // After the fallback the settings describe the session in use, not the request: the provider
    // list shrinks to the CPU, while the thread count of 2 is kept.
    EXPECT_EQ(session.settings().providers, std::vector<std::string>{"CPUExecutionProvider"});
    EXPECT_EQ(session.settings().intraOpThreads, 2);
    EXPECT_EQ(session.run("input", ramp(2, 2), *options)[0].data, ramp(2, 2).data);
}

TEST_F(OrtRuntimeTest, TerminatedRunOffTheCpuIsACancelThatKeepsTheSession) {
    // An empty provider list does not count as the CPU.
    KrvSafeSession session(ort, kModels / "same_size.onnx", {});
    ASSERT_FALSE(session.onCpu());
    options->setTerminate();
    EXPECT_THROW(session.run("input", ramp(2, 2), *options), EngineError);
    // Still being off the CPU shows that the terminated run was not taken for a failing provider,
    // which would have moved the session over.
    EXPECT_FALSE(session.onCpu());
    options->unsetTerminate();
    EXPECT_EQ(session.run("input", ramp(2, 2), *options)[0].data, ramp(2, 2).data);
}

TEST_F(OrtRuntimeTest, WholePassThroughTheRealRuntime) {
    Image photo(300, 200);
    // The largest value is (299 + 2 * 199 + 60 * 2) / 4 = 204, so the cast to a byte does not
    // wrap.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            for (int c = 0; c < 3; ++c)
                photo.row(y)[3 * x + c] = static_cast<std::uint8_t>((x + 2 * y + 60 * c) / 4);
    const std::atomic<bool> cancel{false};
    int reports = 0;
    KrvSafeSession session(ort, kModels / "x4_nearest.onnx", {1, {"CPUExecutionProvider"}});
    const ImagePtr out = runSharpen(photo, 1.0, session, *options, cancel,
                                    [&](const std::string&, int, int, int) { ++reports; });
    ASSERT_EQ(out->width, 300);
    ASSERT_EQ(out->height, 200);
    EXPECT_EQ(reports, 2);
    // Nearest x4 followed by the 4:1 reduction gives the photo back, up to filter ringing.
    double diff = 0;
    // The size checks above must be fatal, because this loop indexes the result by the photo's
    // length. The limit is a mean difference below one level per colour value.
    for (std::size_t i = 0; i < photo.rgb.size(); ++i) diff += std::abs(int(out->rgb[i]) - int(photo.rgb[i]));
    EXPECT_LT(diff / static_cast<double>(photo.rgb.size()), 1.0);

    struct Failure {
        const char* model;
        const char* message;
    };
    // The 256 by 256 in the messages is the size the pass feeds to the model, not the 300 by 200
    // of the photo. The two_channels output has four axes, and its message leaves out the leading
    // batch axis.
    for (const Failure& f : {Failure{"no_input", "The AI ONNX file has no image input."},
                             Failure{"two_d", "Unexpected AI output shape: (256, 256)"},
                             // Read as channel-last it gave stripes.
                             Failure{"two_channels", "Unexpected AI output shape: (2, 256, 256)"}}) {
        SCOPED_TRACE(f.model);
        KrvSafeSession bad(ort, kModels / (std::string(f.model) + ".onnx"), {1, {"CPUExecutionProvider"}});
        try {
            runSharpen(photo, 1.0, bad, *options, cancel, {});
            // FAIL returns from the whole test, so the remaining models are not tried once a pass
            // wrongly succeeds.
            FAIL() << "the pass should fail";
        } catch (const std::exception& e) {
            EXPECT_EQ(std::string(e.what()), f.message);
        }
    }
}

}  // namespace
}  // namespace sharpener
