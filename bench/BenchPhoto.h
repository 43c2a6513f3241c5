/*
 * Gives the benchmarks one input image, loaded or generated on the first call to photo() and kept
 * until the process ends, and writes their results into the folder the input came from. Without
 * that folder, save() does nothing.
 */
#pragma once
// The 24-MP photo the preview benchmarks share: bench/pillow_render.py hands its pixels over in
// RENDER_BENCH_DATA; alone, a synthetic photo stands in.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/Image.h"

namespace sharpener::bench {

constexpr int kPhotoWidth = 6000;
constexpr int kPhotoHeight = 4000;

inline const char* dataDir() { return std::getenv("RENDER_BENCH_DATA"); }

inline Image synthetic(int w, int h) {
    Image img(w, h);
    unsigned s = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w * 3; ++x) {
            s = s * 1664525u + 1013904223u;
            // The pattern adds at most 127 and the noise at most 63, so a sample stays within 190
            // and the cast to a byte loses nothing.
            img.row(y)[x] = static_cast<std::uint8_t>(((x + y * 2) & 255) / 2 + (s >> 26));
        }
    return img;
}

inline const Image& photo() {
    static const Image img = [] {
        if (const char* dir = dataDir()) {
            std::ifstream in(std::string(dir) + "/photo.rgb", std::ios::binary);
            Image loaded(kPhotoWidth, kPhotoHeight);
            // A missing or too short file fails this read, and the synthetic photo takes over.
            if (in.read(reinterpret_cast<char*>(loaded.rgb.data()),
                        static_cast<std::streamsize>(loaded.rgb.size())))
                return loaded;
        }
        return synthetic(kPhotoWidth, kPhotoHeight);
    }();
    return img;
}

inline void save(const std::string& name, const Image& img) {
    if (const char* dir = dataDir()) {
        std::ofstream out(std::string(dir) + "/" + name + ".cpp.rgb", std::ios::binary);
        out.write(reinterpret_cast<const char*>(img.rgb.data()),
                  static_cast<std::streamsize>(img.rgb.size()));
    }
}

}  // namespace sharpener::bench
