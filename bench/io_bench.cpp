// Image file decode and encode times. bench/run_pass_bench.sh writes the 24-megapixel JPEG
// (IO_BENCH_JPEG) and compares with Pillow on the same file; alone, a synthetic image is used.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "engine/ImageFile.h"

namespace {

using namespace sharpener;
namespace fs = std::filesystem;

fs::path outDir() {
    const char* dir = std::getenv("IO_BENCH_OUT");
    fs::path out = dir ? fs::path(dir) : fs::temp_directory_path() / "sharpener_io_bench";
    fs::create_directories(out);
    return out;
}

fs::path jpegPath() {
    if (const char* jpeg = std::getenv("IO_BENCH_JPEG")) return jpeg;
    const fs::path path = outDir() / "synthetic_24mp.jpg";
    // A file left by an earlier run is reused, so a change to the pattern below shows only once
    // that file is deleted.
    if (!fs::exists(path)) {
        Image img(6000, 4000);
        // i / 3 is the pixel index, so the three channels are equal: a grey ramp with 0 at column
        // 0, 127 at column 3000 and 255 at column 5999.
        for (std::size_t i = 0; i < img.rgb.size(); ++i)
            img.rgb[i] = static_cast<std::uint8_t>((i / 3 % 6000) * 255 / 5999);
        saveImageFile(img, path, ImageFormat::Jpeg);
    }
    return path;
}

const Image& decoded() {
    static const Image image = ImageFile(jpegPath()).decodeRgb();
    return image;
}

void BM_Decode24MpJpeg(benchmark::State& state) {
    // Resolved ahead of the loop, so writing the synthetic JPEG on a first run is not timed.
    const fs::path path = jpegPath();
    for (auto _ : state) {
        // A new ImageFile per iteration makes opening the file part of the measured time.
        ImageFile file(path);
        benchmark::DoNotOptimize(file.decodeRgb());
    }
    state.counters["megapixels"] = decoded().width * static_cast<double>(decoded().height) / 1e6;
}

void BM_Encode(benchmark::State& state, ImageFormat format, const char* name) {
    // Fetched before the loop to keep the one-time decode out of the encode times.
    const Image& image = decoded();
    const fs::path target = outDir() / name;
    for (auto _ : state) saveImageFile(image, target, format);
    // Each iteration writes to the same path, so this is the size of the last file written.
    state.counters["bytes"] = static_cast<double>(fs::file_size(target));
}

BENCHMARK(BM_Decode24MpJpeg)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Encode, Png, ImageFormat::Png, "out.png")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_Encode, Jpeg, ImageFormat::Jpeg, "out.jpg")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_CAPTURE(BM_Encode, WebP, ImageFormat::WebP, "out.webp")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
