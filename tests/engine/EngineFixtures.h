#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/Image.h"
#include "engine/Tensor.h"

namespace sharpener::test {

// Deterministic photo-like test image; tools/fixtures/make_pillow_fixtures.py draws the same pixels.
Image patternImage(int width, int height, std::uint32_t seed);

// One line of fixtures/pillow_reference.txt: its words, the last one decoded as pixels.
struct ReferenceCase {
    std::vector<std::string> words;  // kind first, the hex pixels excluded
    std::vector<std::uint8_t> pixels;
};

std::vector<ReferenceCase> referenceCases(const std::string& kind);

// The tiny models written by tools/fixtures/make_test_models.py.
inline const std::filesystem::path kTestModels = std::filesystem::path(TEST_SOURCE_DIR) / "engine" / "models";

// A 1 x 3 x h x w tensor of a repeating ramp in [0, 1].
Tensor ramp(std::int64_t h, std::int64_t w);

// Largest absolute difference between two same-sized sample buffers (256 when sizes differ).
int maxDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b);

}  // namespace sharpener::test
