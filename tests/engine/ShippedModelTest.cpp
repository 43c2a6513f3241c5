// The model file the set-up installs, run through the real ONNX Runtime: it must keep the model
// contract and reproduce the original TF.js weights (expected values in tests/model/).
#include <gtest/gtest.h>
#include <onnxruntime_cxx_api.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/FloatImage.h"
#include "engine/InferenceSession.h"
#include "engine/NormalizeOutput.h"
#include "engine/OrtRuntime.h"
#include "engine/Tensor.h"

namespace {

namespace fs = std::filesystem;
using sharpener::Tensor;

// The model files tools/model/install_model.sh places in BUILD_DIR/model: the shipped one
// (--no-install) and the converted ESRGAN weights (--converted) whose conversion is checked.
struct ShippedFile {
    static constexpr const char* name = "realesr-general-x4v3.onnx";
    static constexpr const char* option = "--no-install";
};
struct ConvertedFile {
    static constexpr const char* name = "esrgan-medium-x4.onnx";
    static constexpr const char* option = "--converted";
};

template <class File>
fs::path modelPath() {
    if constexpr (std::is_same_v<File, ShippedFile>) {
        if (const char* env = std::getenv("SHARPENER_TEST_MODEL"); env && *env) return env;
    }
    return sharpener::OrtRuntime::executableDirectory() / "model" / File::name;
}

// Runs the file through the program's own runtime layer, on the CPU.
template <class File>
class ModelFileTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        model_ = modelPath<File>();
        if (!fs::is_regular_file(model_)) {
            skipReason_ = "no built model at " + model_.string() + "; build it with tools/model/install_model.sh " +
                          "<build dir> " + File::option;
            return;
        }
        runtime_ = sharpener::OrtRuntime::loadBesideExecutable(&skipReason_);
        if (!runtime_) return;
        skipReason_.clear();
        try {
            session_ = runtime_->createSession(model_, {1, {"CPUExecutionProvider"}});
            runOptions_ = runtime_->createRunOptions();
        } catch (const std::exception& e) {
            loadError_ = model_.string() + " does not load: " + e.what();
        }
    }
    static void TearDownTestSuite() {
        runOptions_.reset();
        session_.reset();
        runtime_.reset();
    }
    void SetUp() override {
        if (!skipReason_.empty()) GTEST_SKIP() << skipReason_;
        if (!loadError_.empty()) FAIL() << loadError_;
    }

    static Tensor run(std::vector<float> input, std::int64_t h, std::int64_t w) {
        auto outputs =
            session_->run(session_->inputNames().at(0), Tensor{{1, 3, h, w}, std::move(input)}, *runOptions_);
        return std::move(outputs.at(0));
    }

    static inline fs::path model_;
    static inline std::string skipReason_;
    static inline std::string loadError_;
    static inline std::shared_ptr<sharpener::OrtRuntime> runtime_;
    static inline std::unique_ptr<sharpener::InferenceSession> session_;
    static inline std::unique_ptr<sharpener::RunOptions> runOptions_;
};

using ShippedModel = ModelFileTest<ShippedFile>;
using ConvertedModel = ModelFileTest<ConvertedFile>;

TEST_F(ShippedModel, TakesOneRgbTileOfAnySizeAsInputZero) {
    // The runtime layer does not expose declared shapes; the API is initialised by now.
    Ort::Env env(ORT_LOGGING_LEVEL_WARNING, "shipped_model_inputs");
    Ort::Session raw(env, model_.c_str(), Ort::SessionOptions{});
    ASSERT_GE(raw.GetInputCount(), 1u);
    const Ort::TypeInfo type = raw.GetInputTypeInfo(0);  // the shape info is a view into it
    auto info = type.GetTensorTypeAndShapeInfo();
    EXPECT_EQ(info.GetElementType(), ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT);
    auto dims = info.GetShape();
    ASSERT_EQ(dims.size(), 4u);
    EXPECT_EQ(dims[0], 1);
    EXPECT_EQ(dims[1], 3);
    for (int axis : {2, 3}) EXPECT_TRUE(dims[axis] == -1 || dims[axis] == 256) << "axis " << axis;
}

TEST_F(ConvertedModel, ReproducesTheOriginalWeightsOnTheTestTile) {
    std::ifstream file(fs::path(PROJECT_SOURCE_DIR) / "tests/model/golden_x4_16x16.json");
    ASSERT_TRUE(file) << "tests/model/golden_x4_16x16.json missing";
    const auto golden = nlohmann::json::parse(file);

    constexpr int n = 16;
    std::vector<float> tile(3 * n * n);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x)
                tile[(c * n + y) * n + x] = static_cast<float>((x * 37 + y * 91 + c * 53) % 256) / 256.0f;

    const Tensor out = run(tile, n, n);
    ASSERT_EQ(out.shape, golden["output_shape"].get<std::vector<std::int64_t>>());
    const std::int64_t oh = out.shape[2], ow = out.shape[3];
    const int stride = golden["stride"].get<int>();
    const auto& samples = golden["samples"];
    const auto& sums = golden["channel_sums"];

    size_t k = 0;
    for (int c = 0; c < 3; ++c) {
        double sum = 0;
        for (std::int64_t y = 0; y < oh; ++y)
            for (std::int64_t x = 0; x < ow; ++x) {
                const float v = out.data[static_cast<size_t>((c * oh + y) * ow + x)];
                ASSERT_GE(v, 0.0f);
                ASSERT_LE(v, 1.0f);
                sum += v;
                if (y % stride == 0 && x % stride == 0) {
                    ASSERT_LT(k, samples.size());
                    EXPECT_NEAR(v, samples[k].get<double>(), 1e-4)
                        << "channel " << c << " row " << y << " column " << x;
                    ++k;
                }
            }
        EXPECT_NEAR(sum, sums[c].get<double>(), 0.05) << "channel " << c;
    }
    EXPECT_EQ(k, samples.size());
}

// The pass divides by 255 only when a tile's maximum exceeds 1.5, so a model answering in 0..255
// would turn near-black tiles grey or white. Through the pass's own normalisation and 8-bit
// conversion, flat tiles must keep their level away from the zero-padded border it crops.
TEST_F(ShippedModel, FlatTilesKeepTheirLevelThroughTheNormalisation) {
    constexpr int n = 48, margin = 16, scale = 4;
    for (int level : {0, 1, 2, 128, 254, 255}) {
        SCOPED_TRACE("level " + std::to_string(level));
        const Tensor out = run(std::vector<float>(3 * n * n, level / 255.0f), n, n);
        ASSERT_EQ(out.shape, (std::vector<std::int64_t>{1, 3, n * scale, n * scale}));
        const sharpener::Image tile = sharpener::toRgb8(sharpener::_normalize_sharpen_output(out));
        int lo = 255, hi = 0;
        for (int y = margin * scale; y < tile.height - margin * scale; ++y)
            for (int x = margin * scale * 3; x < (tile.width - margin * scale) * 3; ++x) {
                lo = std::min<int>(lo, tile.row(y)[x]);
                hi = std::max<int>(hi, tile.row(y)[x]);
            }
        EXPECT_GE(lo, level - 1);
        EXPECT_LE(hi, level + 1);
    }
}

}  // namespace
