/*
 * Resizes a fractional box of an RGB image in two separable fixed-point passes. resampleBox()
 * learns from resamplePasses() which passes are needed and computes the vertical weights first,
 * because they tell which source rows matter; horizontalPass() then fills a temporary image with
 * just those rows. verticalPass() reads that image or the source itself, with a row shift to
 * match. Both passes share out their output rows through parallelRows(), so bands write separate
 * rows.
 */
#include "engine/Resample.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/ParallelRows.h"
#include "engine/ResampleCoefficients.h"

namespace sharpener {
namespace {

void horizontalPass(const Image& in, int rowOffset, Image& out, const ResampleCoefficients& c) {
    parallelRows(out.height, 32, [&](int begin, int end) {
        for (int yy = begin; yy < end; ++yy) {
            const std::uint8_t* src = in.row(yy + rowOffset);
            std::uint8_t* dst = out.row(yy);
            for (int xx = 0; xx < out.width; ++xx) {
                const std::uint8_t* p = src + 3 * c.first[static_cast<std::size_t>(xx)];
                // Each output pixel owns a slot of c.taps weights, of which only the first n are
                // read.
                const std::int32_t* k = c.weights.data() + static_cast<std::size_t>(xx) * c.taps;
                const int n = c.count[static_cast<std::size_t>(xx)];
                std::int32_t s0 = RESAMPLE_HALF, s1 = RESAMPLE_HALF, s2 = RESAMPLE_HALF;
                for (int x = 0; x < n; ++x) {
                    s0 += p[3 * x] * k[x];
                    s1 += p[3 * x + 1] * k[x];
                    s2 += p[3 * x + 2] * k[x];
                }
                dst[3 * xx] = resampledLevel(s0);
                dst[3 * xx + 1] = resampledLevel(s1);
                dst[3 * xx + 2] = resampledLevel(s2);
            }
        }
    });
}

void verticalPass(const Image& in, Image& out, const ResampleCoefficients& c, int rowShift) {
    const std::size_t samples = static_cast<std::size_t>(out.width) * 3;
    parallelRows(out.height, 16, [&](int begin, int end) {
        // One accumulator row per band, so threads never share it; it is refilled for each output
        // row.
        std::vector<std::int32_t> acc(samples);
        for (int yy = begin; yy < end; ++yy) {
            // c.first counts source rows, while the temporary image starts at source row rowShift:
            // with a shift of 40, source row 43 is its row 3.
            const int ymin = c.first[static_cast<std::size_t>(yy)] - rowShift;
            const int n = c.count[static_cast<std::size_t>(yy)];
            const std::int32_t* k = c.weights.data() + static_cast<std::size_t>(yy) * c.taps;
            std::fill(acc.begin(), acc.end(), RESAMPLE_HALF);
            for (int y = 0; y < n; ++y) {
                addWeightedRow(in.row(ymin + y), k[y], acc.data(), samples);
            }
            std::uint8_t* dst = out.row(yy);
            for (std::size_t i = 0; i < samples; ++i) dst[i] = resampledLevel(acc[i]);
        }
    });
}

}  // namespace

Image resampleBox(const Image& source, const ResampleBox& box, int outWidth, int outHeight,
                  ResampleFilter filter) {
    if (source.empty() || source.rgb.size() != static_cast<std::size_t>(source.width) * source.height * 3)
        throw std::invalid_argument("Cannot resample an empty image.");
    const ResamplePasses passes = resamplePasses(source.width, source.height, box, outWidth, outHeight);
    const ResampleCoefficients vertical =
        resampleCoefficients(source.height, passes.top, passes.bottom, outHeight, filter);
    const int firstRow = vertical.first.front();
    // One past the last row needed. If the first window starts at 40 and the last starts at 95
    // with 6 taps, this is 101 and the temporary image gets 61 rows.
    const int lastRow = vertical.first.back() + vertical.count.back();

    Image temp;
    const Image* current = &source;
    int rowShift = 0;
    if (passes.horizontal) {
        const ResampleCoefficients horizontal =
            resampleCoefficients(source.width, passes.left, passes.right, outWidth, filter);
        temp = Image(outWidth, std::max(0, lastRow - firstRow));
        horizontalPass(source, firstRow, temp, horizontal);
        current = &temp;
        rowShift = firstRow;
    }
    if (passes.vertical) {
        Image out(current->width, outHeight);
        verticalPass(*current, out, vertical, rowShift);
        return out;
    }
    // Without a vertical pass the horizontal result is final; when neither pass is needed, the
    // caller gets a copy of the source.
    if (current == &temp) return temp;
    return source;
}

}  // namespace sharpener
