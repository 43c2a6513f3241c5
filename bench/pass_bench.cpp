// A whole sharpening pass against the bare model runs on the same tiles.
// bench/run_pass_bench.sh prepares the photo and picks the model; alone, this program uses
// PASS_BENCH_PHOTO and PASS_BENCH_MODEL (default: the x4 test model on a synthetic photo).
//
// The argument of each benchmark is the model's thread count: 1 for the share of the pass
// outside the model and for the time per tile against one core's peak, every core for the
// command line's setting. "Bare" runs are what a program that only runs the model does: the
// session's Run on tensors that wrap buffers kept from tile to tile, with the pass's session
// options, so nothing of the pass is in them.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "engine/ImageFile.h"
#include "engine/OrtRuntime.h"
#include "engine/SafeSession.h"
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
        const auto start = Clock::now();
        auto out = _inner.run(name, input, options);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
        return out;
    }
    void runInto(const std::string& name, const Tensor& input, Tensor& output, RunOptions& options) override {
        if (_keep) inputs.push_back(input);
        const auto start = Clock::now();
        _inner.runInto(name, input, output, options);
        seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    double seconds = 0;
    std::vector<Tensor> inputs;

private:
    InferenceSession& _inner;
    bool _keep;
};

struct Setup {
    std::shared_ptr<OrtRuntime> ort;
    std::filesystem::path model;
    std::unique_ptr<RunOptions> options;
    std::map<int, std::unique_ptr<KrvSafeSession>> sessions;  // by thread count
    Image photo;
    std::vector<Tensor> tiles;  // the pass's model inputs

    // A session with the pass's settings and `threads` threads, loaded and warmed up once.
    InferenceSession& session(int threads) {
        auto& s = sessions[threads];
        if (!s) {
            SessionSettings settings = sharpenSessionSettings(ort->availableProviders(), 1);
            settings.intraOpThreads = threads;
            s = _krv_make_session(ort, model, settings);
            // First runs load the kernels and size the runtime's buffers; neither belongs to a pass.
            Tensor out;
            for (int i = 0; i < 2; ++i) s->runInto(s->inputNames().at(0), tiles.front(), out, *options);
        }
        return *s;
    }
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
        s.model = model ? std::filesystem::path(model)
                        : std::filesystem::path(__FILE__).parent_path().parent_path() /
                              "tests/engine/models/x4_nearest.onnx";
        s.options = s.ort->createRunOptions();
        if (const char* photo = std::getenv("PASS_BENCH_PHOTO")) {
            s.photo = ImageFile(photo).decodeRgb();
        } else {
            s.photo = Image(1600, 1200);
            for (std::size_t i = 0; i < s.photo.rgb.size(); ++i)
                s.photo.rgb[i] = static_cast<std::uint8_t>(i * 7 % 251);
        }
        std::cerr << "model " << s.model.string() << ", photo " << s.photo.width << " x " << s.photo.height
                  << "\n";
        // The tiles, recorded from a pass with a model of the same contract that costs nothing.
        SessionSettings cheap = sharpenSessionSettings(s.ort->availableProviders(), 1);
        auto nearest = _krv_make_session(s.ort,
                                         std::filesystem::path(__FILE__).parent_path().parent_path() /
                                             "tests/engine/models/x4_nearest.onnx",
                                         cheap);
        TimedSession recorder(*nearest, true);
        const std::atomic<bool> cancel{false};
        runSharpen(s.photo, 1.0, recorder, *s.options, cancel, {});
        s.tiles = std::move(recorder.inputs);
        return s;
    }();
    return s;
}

void BM_WholePass(benchmark::State& state) {
    Setup& s = setup();
    InferenceSession& session = s.session(static_cast<int>(state.range(0)));
    const std::atomic<bool> cancel{false};
    double model = 0, total = 0;
    for (auto _ : state) {
        TimedSession timed(session);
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
    state.counters["tiles"] = static_cast<double>(s.tiles.size());
}

// The same tiles, run back to back without the pass around them.
void BM_BareModelRuns(benchmark::State& state) {
    Setup& s = setup();
    InferenceSession& session = s.session(static_cast<int>(state.range(0)));
    const std::string name = session.inputNames().at(0);
    Tensor output;
    for (auto _ : state) {
        for (const Tensor& tile : s.tiles) session.runInto(name, tile, output, *s.options);
        benchmark::DoNotOptimize(output.data.data());
    }
    state.counters["tiles"] = static_cast<double>(s.tiles.size());
}

// Threads of the model: one, and every core (what sharpener-cli uses). Run with repetitions and
// --benchmark_enable_random_interleaving, bare runs and passes alternate, so a change in the
// machine's load hits both alike.
void threadArgs(benchmark::internal::Benchmark* b) {
    const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    b->Arg(1);
    if (cores > 1) b->Arg(cores);
}

// The processor time of the whole process beside the wall-clock time: on a busy machine it is
// the steadier measure of what the model itself costs.
BENCHMARK(BM_BareModelRuns)
    ->Apply(threadArgs)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(1.0);
BENCHMARK(BM_WholePass)
    ->Apply(threadArgs)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
