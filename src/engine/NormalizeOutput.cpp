#include "engine/NormalizeOutput.h"

#include <limits>

#include "engine/EngineError.h"
#include "engine/VectorClones.h"

namespace sharpener {
namespace {

// More channels than any image model gives; a last axis this long is a row of pixels.
constexpr std::int64_t kMostChannelsLast = 16;

[[noreturn]] void unexpectedShape(const std::vector<std::int64_t>& shape) {
    throw EngineError("Unexpected AI output shape: " + formatShape(shape));
}

// Scaling and clipping of one sample; NaN passes through.
inline float normalized(float v, bool scaled) {
    if (scaled) v = v / 255.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

constexpr float kScaledAbove = 1.5f;  // a largest sample above this means 0..255 output

}  // namespace

std::string formatShape(const std::vector<std::int64_t>& shape) {
    std::string text = "(";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(shape[i]);
    }
    if (shape.size() == 1) text += ",";
    return text + ")";
}

OutputChannels outputChannels(const Tensor& output) {
    std::size_t expected = 1;
    for (std::int64_t d : output.shape) {
        if (d < 0) unexpectedShape(output.shape);
        expected *= static_cast<std::size_t>(d);
    }
    if (expected != output.data.size())
        throw EngineError("The AI output holds " + std::to_string(output.data.size()) +
                          " values, but its shape " + formatShape(output.shape) + " needs " +
                          std::to_string(expected) + ".");

    // Dropping leading axes keeps the first block of the flat buffer.
    std::vector<std::int64_t> shape = output.shape;
    while (shape.size() > 3) {
        if (shape.front() == 0) unexpectedShape(output.shape);  // no first element to take
        shape.erase(shape.begin());
    }
    if (shape.size() < 3) unexpectedShape(shape);

    const bool channelFirst = shape[0] == 1 || shape[0] == 3 || shape[0] == 4;
    const std::int64_t channels = channelFirst ? shape[0] : shape[2];
    const std::int64_t height = channelFirst ? shape[1] : shape[0];
    const std::int64_t width = channelFirst ? shape[2] : shape[1];
    // A first axis of 2 before a last axis too long for channels is a two-channel image laid out
    // channel-first; read as channel-last it would give stripes.
    const bool twoChannelsFirst = shape[0] == 2 && shape[2] > kMostChannelsLast;
    if (twoChannelsFirst || channels == 2 || channels < 1 || height < 1 || width < 1) unexpectedShape(shape);
    if (height > std::numeric_limits<int>::max() / 4 || width > std::numeric_limits<int>::max() / 4)
        unexpectedShape(shape);

    OutputChannels l;
    l.width = static_cast<int>(width);
    l.height = static_cast<int>(height);
    l.pixelStep = channelFirst ? 1 : static_cast<std::size_t>(channels);
    const std::size_t plane = static_cast<std::size_t>(height) * static_cast<std::size_t>(width);
    for (int c = 0; c < 3; ++c) {
        const std::size_t kept = channels == 1 ? 0 : static_cast<std::size_t>(c);  // one channel repeats
        l.channel[c] = output.data.data() + (channelFirst ? kept * plane : kept);
    }
    return l;
}

bool outputIsScaled(const OutputChannels& l) {
    const std::size_t plane = l.plane();
    for (int c = 0; c < 3; ++c) {
        if (l.pixelStep == 1) {
            if (anyAboveScaleLimit(l.channel[c], plane)) return true;
            continue;
        }
        for (std::size_t p = 0; p < plane; ++p)
            if (l.channel[c][p * l.pixelStep] > kScaledAbove) return true;  // NaN never counts
    }
    return false;
}

SHARPENER_WIDE_VECTOR_CLONES
void checkFiniteOutput(const Tensor& output) {
    int broken = 0;  // an int, not a bool, so that the loop vectorises
    // v - v is 0 for every finite v and NaN for NaN and both infinities.
    for (const float v : output.data) broken |= !(v - v == 0.0f);
    if (broken != 0) {
        throw EngineError(
            "The AI model gave invalid values (not a number or infinite) instead of a picture; the "
            "model file may be damaged or not made for this program.");
    }
}

SHARPENER_WIDE_VECTOR_CLONES
bool anyAboveScaleLimit(const float* samples, std::size_t count) {
    int above = 0;  // an int, not a bool, so that the loop vectorises
    for (std::size_t i = 0; i < count; ++i) above |= samples[i] > kScaledAbove;
    return above != 0;
}

namespace {

// normalized() then unitToByte(), in a form without branches: NaN and negatives clip to 0, and
// the truncation of [0.5, 255.5] needs no further clamp.
template <bool Scaled>
bool levelsOf(const float* __restrict samples, std::size_t count, std::int32_t* __restrict levels) {
    int above = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const float v = samples[i];
        above |= v > kScaledAbove;
        float u = Scaled ? v / 255.0f : v;
        u = u > 0.0f ? u : 0.0f;
        u = u < 1.0f ? u : 1.0f;
        levels[i] = static_cast<std::int32_t>(u * 255.0f + 0.5f);
    }
    return above != 0;
}

}  // namespace

SHARPENER_WIDE_VECTOR_CLONES
bool normalizeToLevels(const float* samples, std::size_t count, bool scaled, std::int32_t* levels) {
    return scaled ? levelsOf<true>(samples, count, levels) : levelsOf<false>(samples, count, levels);
}

FloatImage _normalize_sharpen_output(const Tensor& output) {
    const OutputChannels l = outputChannels(output);
    const bool scaled = outputIsScaled(l);
    FloatImage out(l.width, l.height);
    const std::size_t plane = l.plane();
    for (int c = 0; c < 3; ++c) {
        float* dst = out.data.data() + c;
        for (std::size_t p = 0; p < plane; ++p)
            dst[3 * p] = normalized(l.channel[c][p * l.pixelStep], scaled);
    }
    return out;
}

void normalizeSharpenOutputToRgb8(const Tensor& output, Image& tile) {
    const OutputChannels l = outputChannels(output);
    const bool scaled = outputIsScaled(l);
    if (tile.width != l.width || tile.height != l.height) tile = Image(l.width, l.height);
    const std::size_t plane = l.plane();
    for (int c = 0; c < 3; ++c) {
        std::uint8_t* dst = tile.rgb.data() + c;
        for (std::size_t p = 0; p < plane; ++p)
            dst[3 * p] = unitToByte(normalized(l.channel[c][p * l.pixelStep], scaled));
    }
}

}  // namespace sharpener
