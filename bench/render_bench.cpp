// The preview's render paths against Pillow: run bench/pillow_render.py, which prepares a 24-MP
// photo, times Pillow and runs this program on the same pixels and file. Alone, this program
// times a synthetic photo.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "editor/CanvasBitmap.h"
#include "engine/BlockReduce.h"
#include "engine/FitView.h"
#include "engine/ImageFile.h"
#include "engine/ParallelRows.h"

namespace {

using namespace sharpener;

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

const char* dataDir() { return std::getenv("RENDER_BENCH_DATA"); }

Image synthetic(int w, int h) {
    Image img(w, h);
    unsigned s = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) {
            s = s * 1664525u + 1013904223u;
            img.row(y)[x] = static_cast<std::uint8_t>(((x + y * 2) & 255) / 2 + (s >> 26));
        }
    return img;
}

const Image& photo() {
    static const Image img = [] {
        if (const char* dir = dataDir()) {
            std::ifstream in(std::string(dir) + "/photo.rgb", std::ios::binary);
            Image loaded(kPhotoWidth, kPhotoHeight);
            if (in.read(reinterpret_cast<char*>(loaded.rgb.data()),
                        static_cast<std::streamsize>(loaded.rgb.size())))
                return loaded;
        }
        return synthetic(kPhotoWidth, kPhotoHeight);
    }();
    return img;
}

void save(const std::string& name, const Image& img) {
    if (const char* dir = dataDir()) {
        std::ofstream out(std::string(dir) + "/" + name + ".cpp.rgb", std::ios::binary);
        out.write(reinterpret_cast<const char*>(img.rgb.data()),
                  static_cast<std::streamsize>(img.rgb.size()));
    }
}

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
