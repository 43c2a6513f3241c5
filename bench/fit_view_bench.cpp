// The fit view's resize against Pillow: run bench/pillow_render.py, which runs this program
// beside render_bench on the same pixels. Engine only: no widgets take part.
#include <benchmark/benchmark.h>

#include "BenchPhoto.h"
#include "engine/BlockReduce.h"
#include "engine/FitView.h"
#include "engine/ParallelRows.h"

namespace {

using namespace sharpener;
using namespace sharpener::bench;

// The fit view of the photo on a canvas of cw x ch: the resize alone.
void fitOnly(benchmark::State& state, int cw, int ch, const char* name) {
    setParallelRowsLimit(static_cast<int>(state.range(0)));
    const Image& source = photo();
    const CanvasPlacement placement = fitPlacement(source.width, source.height, cw, ch);
    Image out;
    for (auto _ : state) {
        out = fitResize(source, placement.width, placement.height);
        benchmark::DoNotOptimize(out.rgb.data());
    }
    save(name, out);
    setParallelRowsLimit(0);
}

void BM_FitView24MP(benchmark::State& state) { fitOnly(state, 1500, 1000, "fit1500"); }
BENCHMARK(BM_FitView24MP)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small canvas: the block pre-reduction takes part.
void BM_FitViewSmallCanvas(benchmark::State& state) { fitOnly(state, 500, 350, "fit500"); }
BENCHMARK(BM_FitViewSmallCanvas)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The block pre-reduction of the small canvas alone (factor 4 in both axes).
void BM_BlockReduce24MP(benchmark::State& state) {
    setParallelRowsLimit(static_cast<int>(state.range(0)));
    const Image& source = photo();
    for (auto _ : state) {
        const Image out = reduceBlocks(source, 4, 4);
        benchmark::DoNotOptimize(out.rgb.data());
    }
    setParallelRowsLimit(0);
}
BENCHMARK(BM_BlockReduce24MP)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
