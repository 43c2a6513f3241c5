/*
 * Averages blocks of pixels into a smaller image with integer arithmetic. Each range of output
 * rows sums its source rows per column, adds neighbouring columns into block sums, and turns those
 * into means. Blocks cut off at the right or bottom edge are divided by the pixels they really
 * hold.
 */
#include "engine/BlockReduce.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "engine/ParallelRows.h"

namespace sharpener {
namespace {

// Pillow divides by multiplying with a single-precision reciprocal; keep its exact steps.
std::uint32_t reciprocal(std::uint32_t count) {
    // This is 2^32, so the result is 2^24 / count: 4194304 for a block of 4 pixels.
    const float maxInt = 4294967296.0f;
    return static_cast<std::uint32_t>(maxInt / static_cast<float>(256u * count));
}

// The rounded means of `blocks` sums over `count` pixels each.
void writeMeans(const std::uint32_t* sums, int blocks, std::uint32_t count, std::uint8_t* out) {
    const std::uint32_t multiplier = reciprocal(count);
    // Adding half the count rounds to nearest: a sum of 10 over 4 pixels gives 12 * 4194304 >> 24
    // = 3. The largest product is about 255.5 * 2^24, which still fits 32 bits.
    const std::uint32_t amend = count / 2;
    for (int i = 0; i < 3 * blocks; ++i)
        out[i] = static_cast<std::uint8_t>(((sums[i] + amend) * multiplier) >> 24);
}

}  // namespace

Image reduceBlocks(const Image& source, int fx, int fy) {
    // The size test also keeps the row reads below inside the buffer.
    if (source.empty() || source.rgb.size() != static_cast<std::size_t>(source.width) * source.height * 3)
        throw std::invalid_argument("Cannot reduce an empty image.");
    if (fx < 1 || fy < 1) throw std::invalid_argument("reduction factors must be at least 1");
    // Rounds up to make room for partial blocks: width 7 with factor 2 gives 4 columns, three
    // whole and one a single pixel wide.
    Image out((source.width + fx - 1) / fx, (source.height + fy - 1) / fy);
    const int wholeBlocks = source.width / fx;
    const int restColumns = source.width % fx;
    const std::size_t samples = static_cast<std::size_t>(source.width) * 3;
    parallelRows(out.height, 8, [&](int begin, int end) {
        // Per output row: first the column sums over its source rows (a plain, vectorisable
        // loop over each row), then the sums of fx neighbouring columns.
        std::vector<std::uint32_t> columns(samples);
        // Both buffers belong to one row range, so ranges running at once do not share them, and
        // are reused for its rows.
        std::vector<std::uint32_t> sums(static_cast<std::size_t>(out.width) * 3);
        for (int y = begin; y < end; ++y) {
            const int y0 = y * fy;
            // The last output row may have fewer source rows: height 10 with factor 4 leaves 2 for
            // row 2.
            const int rows = std::min(source.height, y0 + fy) - y0;
            // The sums of the previous output row must be cleared before adding.
            std::fill(columns.begin(), columns.end(), 0u);
            for (int sy = y0; sy < y0 + rows; ++sy) {
                const std::uint8_t* src = source.row(sy);
                std::uint32_t* column = columns.data();
                for (std::size_t i = 0; i < samples; ++i) column[i] += src[i];
            }
            const std::uint32_t* column = columns.data();
            std::uint32_t* acc = sums.data();
            // Both pointers run on past this loop: column then stands at the first leftover column
            // and acc at the partial block's slot.
            for (int block = 0; block < wholeBlocks; ++block, acc += 3) {
                std::uint32_t s0 = 0, s1 = 0, s2 = 0;
                for (int k = 0; k < fx; ++k, column += 3) {
                    s0 += column[0];
                    s1 += column[1];
                    s2 += column[2];
                }
                acc[0] = s0;
                acc[1] = s1;
                acc[2] = s2;
            }
            if (restColumns > 0) {
                acc[0] = acc[1] = acc[2] = 0;
                for (int k = 0; k < restColumns; ++k, column += 3) {
                    acc[0] += column[0];
                    acc[1] += column[1];
                    acc[2] += column[2];
                }
            }
            std::uint8_t* dst = out.row(y);
            const auto height = static_cast<std::uint32_t>(rows);
            // Uses the rows actually summed, not fy, so the bottom row is not darkened.
            writeMeans(sums.data(), wholeBlocks, static_cast<std::uint32_t>(fx) * height, dst);
            // The last, narrower block of the row averages only the pixels it has.
            if (restColumns > 0) {
                writeMeans(sums.data() + 3 * wholeBlocks, 1, static_cast<std::uint32_t>(restColumns) * height,
                           dst + 3 * wholeBlocks);
            }
        }
    });
    return out;
}

}  // namespace sharpener
