/*
 * Scales part of an 8-bit raster into a caller's buffer by bilinear interpolation. sampleBilinear
 * works out the column taps once, as they are the same for every output row, and sampleRows adds
 * one row tap per line and blends four source samples per channel. Positions and step are in
 * source pixels.
 */
#include "engine/ZoomSample.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <vector>

namespace sharpener {

namespace {

// Where one output column or row reads: the two source indices and the second one's weight
// out of 256.
struct Tap {
    int first = 0;
    int second = 0;
    int weight = 0;
};

// Pixel centres lie at half positions, hence the 0.5, and clamping repeats the edge pixel outside
// the source. With size 4, position 2.25 gives indices 1 and 2 with weight 192; position 9 gives
// index 3 twice with weight 0. The size must be at least 1 for the clamp's bounds to be valid.
Tap tapAt(double position, int size) {
    const double centred = std::clamp(position - 0.5, 0.0, static_cast<double>(size - 1));
    const int first = static_cast<int>(centred);
    return {first, std::min(first + 1, size - 1),
            static_cast<int>(std::nearbyint((centred - first) * 256.0))};
}

template <int Channels>
void sampleRows(const RasterView& source, double top, double step, const std::vector<Tap>& columns,
                std::uint8_t* out, int outHeight, std::size_t outStride) {
    for (int j = 0; j < outHeight; ++j) {
        const Tap row = tapAt(top + (j + 0.5) * step, source.height);
        const std::uint8_t* upper = source.pixels + static_cast<std::size_t>(row.first) * source.stride;
        const std::uint8_t* lower = source.pixels + static_cast<std::size_t>(row.second) * source.stride;
        std::uint8_t* dst = out + static_cast<std::size_t>(j) * outStride;
        const int wy = row.weight;
        for (const Tap& column : columns) {
            const int wx = column.weight;
            const std::uint8_t* a = upper + column.first;
            const std::uint8_t* b = upper + column.second;
            const std::uint8_t* c = lower + column.first;
            const std::uint8_t* d = lower + column.second;
            for (int k = 0; k < Channels; ++k) {
                const int above = a[k] * (256 - wx) + b[k] * wx;
                const int below = c[k] * (256 - wx) + d[k] * wx;
                // The two weights multiply to a scale of 65536, and 32768 rounds to nearest. The
                // largest sum, 255 * 65536 + 32768, fits an int and still yields 255.
                dst[k] = static_cast<std::uint8_t>((above * (256 - wy) + below * wy + 32768) >> 16);
            }
            dst += Channels;
        }
    }
}

}  // namespace

void sampleBilinear(const RasterView& source, double left, double top, double step, std::uint8_t* out,
                    int outWidth, int outHeight, std::size_t outStride) {
    // An empty source or target leaves the buffer untouched, whatever the channel count.
    if (source.width <= 0 || source.height <= 0 || outWidth <= 0 || outHeight <= 0) return;
    const int channels = source.channels;
    std::vector<Tap> columns(static_cast<std::size_t>(outWidth));
    for (int i = 0; i < outWidth; ++i) {
        Tap tap = tapAt(left + (i + 0.5) * step, source.width);
        // Column indices become sample offsets here, so the inner loop needs no multiplication by
        // the channel count.
        tap.first *= channels;
        tap.second *= channels;
        columns[static_cast<std::size_t>(i)] = tap;
    }
    // Work for one canvas: threads would cost more to start than they save.
    if (channels == 1) {
        sampleRows<1>(source, top, step, columns, out, outHeight, outStride);
    } else if (channels == 3) {
        sampleRows<3>(source, top, step, columns, out, outHeight, outStride);
    } else {
        throw std::invalid_argument("sampleBilinear reads one or three channels");
    }
}

}  // namespace sharpener
