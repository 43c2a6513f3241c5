// The preview's render paths against Pillow: run bench/pillow_render.py, which prepares a 24-MP
// photo, times Pillow and runs this program and fit_view_bench on the same pixels and file.
// Alone, this program times a synthetic photo.
#include <benchmark/benchmark.h>

#include <string>

#include "BenchPhoto.h"
#include "editor/CanvasBitmap.h"
#include "engine/FitView.h"
#include "engine/ImageFile.h"
#include "engine/ParallelRows.h"

namespace {

using namespace sharpener;
using namespace sharpener::bench;

// Resize and conversion to the canvas bitmap: what a fit render costs before painting.
void BM_FitRender24MP(benchmark::State& state) {
    setParallelRowsLimit(static_cast<int>(state.range(0)));
    const Image& source = photo();
    for (auto _ : state) {
        QImage bitmap = canvasBitmap(fitResize(source, 1500, 1000));
        benchmark::DoNotOptimize(bitmap.constBits());
    }
    setParallelRowsLimit(0);
}
BENCHMARK(BM_FitRender24MP)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// One drag event at 100 %: the visible 1500 x 1000 region becomes a bitmap.
void BM_DragRender24MP(benchmark::State& state) {
    const Image& source = photo();
    int step = 0;
    for (auto _ : state) {
        const int left = (step++ * 37) % (source.width - 1500);
        QImage bitmap = canvasBitmap(source, left, 1000, 1500, 1000);
        benchmark::DoNotOptimize(bitmap.constBits());
    }
}
BENCHMARK(BM_DragRender24MP)->Unit(benchmark::kMillisecond)->UseRealTime();

// Opening a 24-MP JPEG up to the first fitted bitmap: header, decode to RGB, fit, convert.
void BM_Open24MPJpegToFirstFit(benchmark::State& state) {
    const char* dir = dataDir();
    if (dir == nullptr) {
        state.SkipWithError("RENDER_BENCH_DATA with photo.jpg is needed");
        return;
    }
    setParallelRowsLimit(static_cast<int>(state.range(0)));
    const std::string file = std::string(dir) + "/photo.jpg";
    for (auto _ : state) {
        const ImageFile image(file);
        const Image rgb = image.decodeRgb();
        const CanvasPlacement placement = fitPlacement(rgb.width, rgb.height, 1500, 1000);
        QImage bitmap = canvasBitmap(fitResize(rgb, placement.width, placement.height));
        benchmark::DoNotOptimize(bitmap.constBits());
    }
    setParallelRowsLimit(0);
}
BENCHMARK(BM_Open24MPJpegToFirstFit)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();

// The decode alone, to tell the image file's share of opening from the render's.
void BM_Decode24MPJpeg(benchmark::State& state) {
    const char* dir = dataDir();
    if (dir == nullptr) {
        state.SkipWithError("RENDER_BENCH_DATA with photo.jpg is needed");
        return;
    }
    const std::string file = std::string(dir) + "/photo.jpg";
    for (auto _ : state) {
        const Image rgb = ImageFile(file).decodeRgb();
        benchmark::DoNotOptimize(rgb.rgb.data());
    }
}
BENCHMARK(BM_Decode24MPJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
