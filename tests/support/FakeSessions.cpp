/*
 * Provides a runtime without real models: its sessions run a C++ function on the input tensor.
 * Each session shares the runtime's hooks, model and run counter by reference, so the runtime must
 * outlive its sessions. The stock models resample by picking nearest pixels.
 */
#include "support/FakeSessions.h"

#include <stdexcept>

namespace sharpener::test {
namespace {

// Output pixel x reads input pixel x * step / repeat, rounded down: with step 1 and repeat 4, x =
// 7 reads 1; with step 2 and repeat 1, it reads 14. The input must be square with three channels,
// since its width also serves as plane height.
Tensor resampleNearest(const Tensor& input, int outSize, int step, int repeat) {
    const int in = static_cast<int>(input.shape[3]);
    Tensor out;
    out.shape = {1, 3, outSize, outSize};
    out.data.resize(static_cast<std::size_t>(3) * outSize * outSize);
    for (int c = 0; c < 3; ++c)
        for (int y = 0; y < outSize; ++y)
            for (int x = 0; x < outSize; ++x)
                out.data[(static_cast<std::size_t>(c) * outSize + y) * outSize + x] =
                    input.data[(static_cast<std::size_t>(c) * in + y * step / repeat) * in +
                               x * step / repeat];
    return out;
}

class RuntimeSession : public InferenceSession {
public:
    explicit RuntimeSession(FakeRuntime& runtime) : runtime_(runtime) {}
    std::vector<std::string> inputNames() const override { return {"input"}; }
    std::vector<Tensor> run(const std::string&, const Tensor& input, RunOptions& options) override {
        const int run = ++runtime_.runs;
        if (runtime_.onRun) runtime_.onRun(run);
        // Checked after onRun, so a hook that cancels ends this very run before the model is
        // called.
        if (options.terminateRequested())
            throw std::runtime_error("Exiting due to terminate flag being set to true.");
        Tensor output = runtime_.model ? runtime_.model(input) : nearestTimesFour(input);
        if (runtime_.afterRun) runtime_.afterRun(run);
        return {std::move(output)};
    }

private:
    FakeRuntime& runtime_;
};

}  // namespace

std::unique_ptr<InferenceSession> FakeRuntime::createSession(const std::filesystem::path& model,
                                                             const SessionSettings& settings) {
    // Recorded before the hook, so a load that onCreate makes fail is still listed.
    modelsLoaded.push_back(model);
    settingsSeen.push_back(settings);
    if (onCreate) onCreate();
    return std::make_unique<RuntimeSession>(*this);
}

Tensor nearestTimesFour(const Tensor& input) { return resampleNearest(input, 1024, 1, 4); }
Tensor identityModel(const Tensor& input) { return input; }
Tensor halfModel(const Tensor& input) { return resampleNearest(input, 128, 2, 1); }

}  // namespace sharpener::test
