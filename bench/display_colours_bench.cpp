// The 100 % view's cost per render (one per mouse move while panning) with and without a colour
// profile: the canvas-sized region as a bitmap, plain sRGB against converted from Adobe RGB; and
// the check at opening that spares photos with an sRGB profile the conversion.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "editor/DisplayBitmap.h"
#include "engine/DisplayColours.h"
#include "engine/ImageFile.h"

namespace {

using namespace sharpener;

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

const Image& photo() {
    static const Image img = [] {
        Image image(kPhotoWidth, kPhotoHeight);
        unsigned s = 12345;
        for (std::uint8_t& v : image.rgb) {
            s = s * 1664525u + 1013904223u;
            v = static_cast<std::uint8_t>(s >> 24);
        }
        return image;
    }();
    return img;
}

const std::string& adobeProfile() {
    static const std::string bytes = [] {
        std::ifstream in(std::filesystem::path(PROJECT_SOURCE_DIR) / "tests/engine/fixtures/adobe_rgb.icc",
                         std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }();
    return bytes;
}

void region(benchmark::State& state, bool profile) {
    initImageLibrary();
    const int w = static_cast<int>(state.range(0));
    const int h = static_cast<int>(state.range(1));
    const std::string none;
    for (auto _ : state) {
        benchmark::DoNotOptimize(displayBitmap(photo(), profile ? adobeProfile() : none, 2000, 1500, w, h));
    }
    state.SetItemsProcessed(state.iterations() * w * h);
}

void Srgb(benchmark::State& state) { region(state, false); }
void AdobeRgb(benchmark::State& state) { region(state, true); }

// Once per opened photo that carries a profile: whether the screen needs a conversion at all.
void ShowsAsSrgb(benchmark::State& state) {
    initImageLibrary();
    for (auto _ : state) benchmark::DoNotOptimize(showsAsSrgb(adobeProfile()));
}

BENCHMARK(ShowsAsSrgb)->Unit(benchmark::kMillisecond);
BENCHMARK(Srgb)->Args({1600, 1000})->Args({800, 500})->Unit(benchmark::kMillisecond);
BENCHMARK(AdobeRgb)->Args({1600, 1000})->Args({800, 500})->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
