#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/FloatImage.h"
#include "engine/Tensor.h"

namespace sharpener {

// Axis lengths as "(1024, 1024)"; one axis "(1024,)"; none "()".
std::string formatShape(const std::vector<std::int64_t>& shape);

// Turns a model's output 0 into a height x width x 3 image with samples in [0, 1]: leading
// axes beyond three are dropped (first element), a first axis of 1, 3 or 4 is taken as the
// channel axis, one channel is repeated to three and more than three are cut to three; when
// the largest sample (NaN ignored) exceeds 1.5 every sample is divided by 255; then clipped
// (NaN stays NaN). Throws EngineError "Unexpected AI output shape: (...)" for fewer
// than three axes, and with the same wording for two channels in either layout (a first axis
// of 2 counts as two channels when the last axis is longer than 16, too long for channels) or
// an empty image.
FloatImage _normalize_sharpen_output(const Tensor& output);

// Where the three kept channels of a model output lie in its flat buffer, by the rules above:
// sample (x, y) of channel c is channel[c][(y * width + x) * pixelStep]. A one-channel output
// gives the same pointer three times. Throws like _normalize_sharpen_output.
struct OutputChannels {
    int width = 0;
    int height = 0;
    std::size_t pixelStep = 1;  // 1 for a channel-first output: each channel is one plane
    const float* channel[3] = {nullptr, nullptr, nullptr};

    std::size_t plane() const { return static_cast<std::size_t>(width) * static_cast<std::size_t>(height); }
};
OutputChannels outputChannels(const Tensor& output);

// Whether the output counts as 0..255: its largest kept sample (NaN ignored) exceeds 1.5.
bool outputIsScaled(const OutputChannels& channels);

// Throws EngineError when a sample of the output is NaN or infinite: one infinite sample would
// darken its whole tile through the scale test, and NaN shows as black, so such an output is a
// failure, not a picture.
void checkFiniteOutput(const Tensor& output);

// Whether any of `count` samples exceeds 1.5.
bool anyAboveScaleLimit(const float* samples, std::size_t count);

// The 8-bit level unitToByte gives each normalised sample (divided by 255 first when `scaled`),
// for `count` contiguous samples, in a form the compiler vectorises. Returns whether any raw
// sample exceeds 1.5, so a caller can convert and look for the scale in one reading.
bool normalizeToLevels(const float* samples, std::size_t count, bool scaled, std::int32_t* levels);

// The same, then every sample through unitToByte, written straight into `tile` (resized when
// its size differs), so that the pass needs no float copy of an enlarged tile.
void normalizeSharpenOutputToRgb8(const Tensor& output, Image& tile);

}  // namespace sharpener
