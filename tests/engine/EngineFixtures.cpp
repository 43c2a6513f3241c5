/*
 * Makes the inputs and expected values for engine tests: seeded pictures, ramp tensors, cases read
 * from a text fixture and a measure of difference. Pictures are computed with integers alone, so a
 * size and seed give the same pixels on every run. Reference cases are filtered by kind while the
 * file is read, and their last word is turned from hex into samples.
 */
#include "EngineFixtures.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace sharpener::test {
namespace {

// The finishing step of MurmurHash3. Its steps can all be undone, so different inputs keep
// different results.
std::uint32_t fmix32(std::uint32_t h) {
    h ^= h >> 16;
    h *= 0x85EBCA6Bu;
    h ^= h >> 13;
    h *= 0xC2B2AE35u;
    return h ^ (h >> 16);
}

// Two digits make one byte: "0aff" gives 10 and 255.
std::vector<std::uint8_t> fromHex(const std::string& hex) {
    std::vector<std::uint8_t> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<std::uint8_t>(std::stoi(hex.substr(2 * i, 2), nullptr, 16));
    return out;
}

}  // namespace

Image patternImage(int width, int height, std::uint32_t seed) {
    Image image(width, height);
    for (std::uint32_t y = 0; y < static_cast<std::uint32_t>(height); ++y)
        for (std::uint32_t x = 0; x < static_cast<std::uint32_t>(width); ++x)
            for (std::uint32_t c = 0; c < 3; ++c) {
                // Unsigned products wrap modulo 2^32, which is well defined and can be repeated
                // exactly in another language.
                std::uint32_t h = (x * 73856093u) ^ (y * 19349663u) ^ (c * 83492791u) ^ (seed * 2654435761u);
                h = fmix32(h);
                const int base = static_cast<int>((x * 5 + y * 3 + c * 60) & 255);
                const int noise = static_cast<int>((h >> 24) & 63);
                int v = std::clamp(base + noise - 32, 0, 255);
                // Some 8 x 8 blocks become pure 0 or 255 to give hard edges. With seed 0 the block
                // at x = 24, y = 0 qualifies, as 3 % 7 == 3, and its channels are 255, 0, 255.
                if ((x / 8 + y / 8 + seed) % 7 == 3) v = (c + x / 8) % 2 == 0 ? 0 : 255;
                image.row(static_cast<int>(y))[3 * x + c] = static_cast<std::uint8_t>(v);
            }
    return image;
}

std::vector<ReferenceCase> referenceCases(const std::string& kind) {
    const std::string path = std::string(TEST_SOURCE_DIR) + "/engine/fixtures/pillow_reference.txt";
    std::ifstream in(path);
    // An empty list would let a test that loops over the cases pass without checking one.
    if (!in) throw std::runtime_error("missing fixture " + path);
    std::vector<ReferenceCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        ReferenceCase c;
        std::string word;
        while (words >> word) c.words.push_back(word);
        if (c.words.size() < 2 || c.words.front() != kind) continue;
        c.pixels = fromHex(c.words.back());
        c.words.pop_back();
        cases.push_back(std::move(c));
    }
    return cases;
}

int maxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    if (a.size() != b.size()) return 256;
    int worst = 0;
    for (std::size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::abs(int(a[i]) - int(b[i])));
    return worst;
}

Tensor ramp(std::int64_t h, std::int64_t w) {
    Tensor t{{1, 3, h, w}, {}};
    t.data.resize(static_cast<std::size_t>(3 * h * w));
    // The values climb from 0 / 96 to 96 / 96 = 1 and start again at index 97.
    for (std::size_t i = 0; i < t.data.size(); ++i) t.data[i] = static_cast<float>(i % 97) / 96.0f;
    return t;
}

}  // namespace sharpener::test
