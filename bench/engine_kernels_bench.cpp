// Engine kernels against Pillow: run bench/pillow_kernels.py, which prepares the inputs, times
// Pillow and runs this program on the same pixels. Alone, this program times synthetic inputs.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/Blend.h"
#include "engine/ParallelRows.h"
#include "engine/Resample.h"
#include "engine/SharpenPass.h"
#include "engine/Strength.h"
#include "engine/TileStitcher.h"
#include "engine/UnsharpMask.h"

namespace {

using namespace sharpener;

const char* dataDir() { return std::getenv("ENGINE_BENCH_DATA"); }

Image synthetic(int w, int h, unsigned seed) {
    Image img(w, h);
    unsigned s = seed * 2654435761u + 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) {
                s = s * 1664525u + 1013904223u;
                img.row(y)[3 * x + c] =
                    static_cast<std::uint8_t>(((x * 3 + y * 2 + c * 70) & 255) / 2 + (s >> 26));
            }
    return img;
}

// Raw RGB written by the Python side, or a synthetic image of the same size.
Image input(const std::string& name, int w, int h, unsigned seed) {
    if (const char* dir = dataDir()) {
        std::ifstream in(std::string(dir) + "/" + name + ".rgb", std::ios::binary);
        Image img(w, h);
        if (in.read(reinterpret_cast<char*>(img.rgb.data()), static_cast<std::streamsize>(img.rgb.size())))
            return img;
    }
    return synthetic(w, h, seed);
}

void save(const std::string& name, const Image& img) {
    if (const char* dir = dataDir()) {
        std::ofstream out(std::string(dir) + "/" + name + ".cpp.rgb", std::ios::binary);
        out.write(reinterpret_cast<const char*>(img.rgb.data()),
                  static_cast<std::streamsize>(img.rgb.size()));
    }
}

const Image& tile() {
    static const Image img = input("tile", 1024, 1024, 1);
    return img;
}
const Image& base() {
    static const Image img = input("base", 6000, 4000, 2);
    return img;
}
const Image& sharpened() {
    static const Image img = input("ai", 6000, 4000, 3);
    return img;
}

void threads(benchmark::State& state) { setParallelRowsLimit(static_cast<int>(state.range(0))); }

void BM_ResampleTileLanczos(benchmark::State& state) {
    threads(state);
    Image out;
    for (auto _ : state) {
        out = resampleBox(tile(), {64, 64, 960, 960}, 224, 224, ResampleFilter::Lanczos);
        benchmark::DoNotOptimize(out.rgb.data());
    }
    save("resample", out);
}
BENCHMARK(BM_ResampleTileLanczos)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// One enlarged tile's core into the output: normalise, 8 bits, 4 : 1 Lanczos, stitch. The tile
// is rewritten before each run, as the model would, and that is left out of the timing.
void BM_StitchTile(benchmark::State& state) {
    threads(state);
    Tensor enlarged{{1, 3, 1024, 1024}, std::vector<float>(3u * 1024 * 1024)};
    for (std::size_t i = 0; i < enlarged.data.size(); ++i)
        enlarged.data[i] = static_cast<float>(i % 251) / 250.0f;
    const Tensor fresh = enlarged;
    Image output(672, 448);
    const TilePlacement place = placeTile(0, 1, 672, 448, 1.0, {672, 448});
    TileStitcher stitcher;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(fresh.data.begin(), fresh.data.end(), enlarged.data.begin());
        state.ResumeTiming();
        stitcher.stitch(enlarged, place, 1.0, output);
        benchmark::DoNotOptimize(output.rgb.data());
    }
}
BENCHMARK(BM_StitchTile)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void BM_Blend35(benchmark::State& state) {
    threads(state);
    Image out;
    for (auto _ : state) {
        out = blendImages(base(), sharpened(), strengthParameters(35).amount);
        benchmark::DoNotOptimize(out.rgb.data());
    }
    save("blend", out);
}
BENCHMARK(BM_Blend35)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Strength 80 on 6000 x 4000: amount 1, so the unsharp mask alone (radius 3.0, percent 52).
void BM_Strength80(benchmark::State& state) {
    threads(state);
    auto b = std::make_shared<const Image>(base());
    auto a = std::make_shared<const Image>(sharpened());
    const StrengthParameters p = strengthParameters(80);
    ImagePtr out;
    for (auto _ : state) {
        out = mixStrength(b, a, p.amount, p.extra);
        benchmark::DoNotOptimize(out.get());
    }
    save("usm", *out);
}
BENCHMARK(BM_Strength80)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The pass without the model: a session that hands back a stored 1 x 3 x 1024 x 1024 tile.
// Time per pass of six tiles, including padding and the output.
class StoredTileSession : public InferenceSession {
public:
    StoredTileSession() {
        tile.shape = {1, 3, 1024, 1024};
        tile.data.resize(3u * 1024 * 1024);
        for (std::size_t i = 0; i < tile.data.size(); ++i)
            tile.data[i] = static_cast<float>(i % 251) / 250.0f;
    }
    std::vector<std::string> inputNames() const override { return {"input"}; }
    std::vector<Tensor> run(const std::string&, const Tensor&, RunOptions&) override { return {tile}; }
    // Writing the stored tile into the pass's buffer stands in for the model and is left out of
    // the timing.
    void runInto(const std::string&, const Tensor&, Tensor& output, RunOptions&) override {
        state->PauseTiming();
        output.shape = tile.shape;
        output.data.assign(tile.data.begin(), tile.data.end());
        state->ResumeTiming();
    }
    Tensor tile;
    benchmark::State* state = nullptr;
};

class NoRunOptions : public RunOptions {
protected:
    void applyTerminate(bool) override {}
};

void BM_PassWithoutModel(benchmark::State& state) {
    threads(state);
    StoredTileSession session;
    session.state = &state;
    NoRunOptions options;
    std::atomic<bool> cancel{false};
    const Image photo = synthetic(672, 448, 4);  // 3 x 2 tiles
    for (auto _ : state) {
        ImagePtr out = runSharpen(photo, 1.0, session, options, cancel, {});
        benchmark::DoNotOptimize(out.get());
    }
    state.counters["tiles"] = 6;
}
BENCHMARK(BM_PassWithoutModel)
    ->Arg(1)
    ->Arg(2)
    ->MeasureProcessCPUTime()
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
