// A whole sharpening pass against the sum of its bare model runs on the same tiles.
// bench/run_pass_bench.sh prepares the photo and picks the model; alone, this program uses
// PASS_BENCH_PHOTO and PASS_BENCH_MODEL (default: the x4 test model on a synthetic photo).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <thread>

#include "engine/ImageFile.h"
#include "engine/OrtRuntime.h"
#include "engine/SessionProvider.h"
#include "engine/SharpenPass.h"

namespace {

using namespace sharpener;
using Clock = std::chrono::steady_clock;

// Forwards to the real session and adds up the time spent inside the model.
class TimedSession : public InferenceSession {
public:
    explicit TimedSession(InferenceSession& inner, bool keepInputs = false)
        : _inner(inner), _keep(keepInputs) {}
    std::vector<std::string> inputNames() const override { return _inner.inputNames(); }
    std::vector<Tensor> run(const std::string& name, const Tensor& input, RunOptions& options) override {
        if (_keep) inputs.push_back(input);
        const auto start = Clock::now();
        auto out = _inner.run(name, input, options);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        return out;
    }
    double seconds = 0;
    std::vector<Tensor> inputs;

private:
    InferenceSession& _inner;
    bool _keep;
};

struct Setup {
    std::shared_ptr<OrtRuntime> ort;
    std::unique_ptr<SessionProvider> sessions;
    std::unique_ptr<RunOptions> options;
    Image photo;
};

Setup& setup() {
    static Setup s = [] {
        Setup s;
        std::string error;
        s.ort = OrtRuntime::loadBesideExecutable(&error);
        if (!s.ort) {
            std::cerr << error << "\n";
            std::exit(1);
        }
        const char* model = std::getenv("PASS_BENCH_MODEL");
        const std::filesystem::path path = model
                                               ? std::filesystem::path(model)
                                               : std::filesystem::path(__FILE__).parent_path().parent_path() /
                                                     "tests/engine/models/x4_nearest.onnx";
        s.sessions = std::make_unique<SessionProvider>(
            s.ort, [path] { return path; }, std::thread::hardware_concurrency());
        s.options = s.ort->createRunOptions();
        if (const char* photo = std::getenv("PASS_BENCH_PHOTO")) {
            s.photo = ImageFile(photo).decodeRgb();
        } else {
            s.photo = Image(1600, 1200);
            for (std::size_t i = 0; i < s.photo.rgb.size(); ++i)
                s.photo.rgb[i] = static_cast<std::uint8_t>(i * 7 % 251);
        }
        std::cerr << "model " << path.string() << ", photo " << s.photo.width << " x " << s.photo.height
                  << "\n";
        // First use loads the model and warms the runtime; neither belongs to a pass.
        TimedSession warm(s.sessions->_get_sharpen_session());
        Tensor tile{{1, 3, 256, 256}, std::vector<float>(3 * 256 * 256, 0.5f)};
        warm.run(warm.inputNames().at(0), tile, *s.options);
        return s;
    }();
    return s;
}

void BM_WholePass(benchmark::State& state) {
    Setup& s = setup();
    const std::atomic<bool> cancel{false};
    double model = 0, total = 0;
    for (auto _ : state) {
        TimedSession timed(s.sessions->_get_sharpen_session());
        const auto start = Clock::now();
        auto result = runSharpen(s.photo, 1.0, timed, *s.options, cancel, {});
        total += std::chrono::duration<double>(Clock::now() - start).count();
        model += timed.seconds;
        benchmark::DoNotOptimize(result);
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["pass_ms"] = 1000 * total / n;
    state.counters["model_ms"] = 1000 * model / n;
    state.counters["non_model_ms"] = 1000 * (total - model) / n;
    state.counters["non_model_share"] = (total - model) / total;
}

// The same tiles, run back to back without the pass around them.
void BM_BareModelRuns(benchmark::State& state) {
    Setup& s = setup();
    const std::atomic<bool> cancel{false};
    TimedSession recorder(s.sessions->_get_sharpen_session(), true);
    runSharpen(s.photo, 1.0, recorder, *s.options, cancel, {});
    InferenceSession& session = s.sessions->_get_sharpen_session();
    const std::string name = session.inputNames().at(0);
    for (auto _ : state) {
        for (const Tensor& tile : recorder.inputs)
            benchmark::DoNotOptimize(session.run(name, tile, *s.options));
    }
    state.counters["tiles"] = static_cast<double>(recorder.inputs.size());
}

BENCHMARK(BM_WholePass)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);
BENCHMARK(BM_BareModelRuns)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
