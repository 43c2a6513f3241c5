#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "engine/Image.h"
#include "engine/ResampleCoefficients.h"
#include "engine/Tensor.h"
#include "engine/TileGrid.h"

namespace sharpener {

struct OutputChannels;

// Writes the core of one enlarged tile into the pass's output: the model's output 0 normalised
// (normalizeSharpenOutputToRgb8), cut out when the model's scale equals the factor, otherwise
// resampled with resampleBox (Lanczos when reducing, bicubic when enlarging), and copied into
// the tile's target box. Throws the normalisation's errors for an unusable output, also for a
// tile whose target box is empty.
//
// A channel-first output reduced by a whole ratio (the four-times model at factor 1) takes one
// sweep over the float tile that normalises each row and filters it horizontally at once, with
// the same integer arithmetic, so the pixels are identical. Buffers and filter coefficients are
// kept from tile to tile.
class TileStitcher {
public:
    void stitch(const Tensor& enlarged, const TilePlacement& place, double factor, Image& output);

private:
    struct CachedCoefficients {
        int inSize = 0;
        float in0 = 0, in1 = 0;
        int outSize = 0;
        ResampleFilter filter = ResampleFilter::Lanczos;
        ResampleCoefficients c;
        std::vector<std::int32_t> byTap;  // weights tap-major: byTap[t * outSize + i]
        int step = 0;                     // first[i] == first[0] + step * i for every i; 0 when not so
    };
    const CachedCoefficients& coefficients(int inSize, float in0, float in1, int outSize,
                                           ResampleFilter filter);

    void stitchStepwise(const Tensor& enlarged, const TilePlacement& place, double factor, Image& output);
    // One sweep over the rows; returns whether any sample exceeds the 0..1 range's scale limit.
    bool filterRows(const OutputChannels& channels, bool scaled, const CachedCoefficients& h, int firstRow,
                    int endRow);

    std::deque<CachedCoefficients> cache_;   // a deque keeps references valid as it grows
    Image tile_;                             // the 8-bit enlarged tile of the step-by-step path
    std::vector<std::int32_t> acc_;          // sums of the vertical pass
    std::vector<std::uint8_t> filtered_[3];  // rows filtered horizontally, per channel
};

}  // namespace sharpener
