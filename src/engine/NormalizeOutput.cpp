#include "engine/NormalizeOutput.h"

#include <limits>

#include "engine/EngineError.h"

namespace sharpener {
namespace {

// More channels than any image model gives; a last axis this long is a row of pixels.
constexpr std::int64_t kMostChannelsLast = 16;

[[noreturn]] void unexpectedShape(const std::vector<std::int64_t>& shape) {
    throw EngineError("Unexpected AI output shape: " + formatShape(shape));
}

// Where the three kept channels of an output lie in its flat buffer, and whether it is scaled.
struct OutputLayout {
    int width = 0;
    int height = 0;
    std::size_t plane = 0;      // pixels
    std::size_t pixelStep = 1;  // between neighbouring pixels of one channel
    std::size_t channelOffset[3] = {0, 0, 0};
    bool scaled = false;  // largest kept sample above 1.5: divide by 255
};

OutputLayout inspect(const Tensor& output) {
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

    OutputLayout l;
    l.width = static_cast<int>(width);
    l.height = static_cast<int>(height);
    l.plane = static_cast<std::size_t>(height) * static_cast<std::size_t>(width);
    l.pixelStep = channelFirst ? 1 : static_cast<std::size_t>(channels);
    for (int c = 0; c < 3; ++c) {
        const std::size_t kept = channels == 1 ? 0 : static_cast<std::size_t>(c);  // one channel repeats
        l.channelOffset[c] = channelFirst ? kept * l.plane : kept;
    }
    float largest = -std::numeric_limits<float>::infinity();
    for (int c = 0; c < (channels == 1 ? 1 : 3); ++c) {
        const float* in = output.data.data() + l.channelOffset[c];
        float m = largest;
        for (std::size_t p = 0; p < l.plane; ++p) {
            const float v = in[p * l.pixelStep];
            m = v > m ? v : m;  // NaN never wins
        }
        largest = m;
    }
    l.scaled = largest > 1.5f;
    return l;
}

// Scaling and clipping of one sample; NaN passes through.
inline float normalized(float v, bool scaled) {
    if (scaled) v = v / 255.0f;
    return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
}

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

FloatImage _normalize_sharpen_output(const Tensor& output) {
    const OutputLayout l = inspect(output);
    FloatImage out(l.width, l.height);
    for (int c = 0; c < 3; ++c) {
        const float* in = output.data.data() + l.channelOffset[c];
        float* dst = out.data.data() + c;
        for (std::size_t p = 0; p < l.plane; ++p) dst[3 * p] = normalized(in[p * l.pixelStep], l.scaled);
    }
    return out;
}

void normalizeSharpenOutputToRgb8(const Tensor& output, Image& tile) {
    const OutputLayout l = inspect(output);
    if (tile.width != l.width || tile.height != l.height) tile = Image(l.width, l.height);
    for (int c = 0; c < 3; ++c) {
        const float* in = output.data.data() + l.channelOffset[c];
        std::uint8_t* dst = tile.rgb.data() + c;
        for (std::size_t p = 0; p < l.plane; ++p)
            dst[3 * p] = unitToByte(normalized(in[p * l.pixelStep], l.scaled));
    }
}

}  // namespace sharpener
