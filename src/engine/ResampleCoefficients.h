#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Resample.h"

namespace sharpener {

// Fixed point of the filter weights: 8 bits of result and two bits of headroom for the negative
// lobes in a 32-bit sum.
inline constexpr int RESAMPLE_PRECISION_BITS = 32 - 8 - 2;
// Rounding term every filtered sum starts from.
inline constexpr std::int32_t RESAMPLE_HALF = 1 << (RESAMPLE_PRECISION_BITS - 1);

// A filtered sum back to 8 bits.
inline std::uint8_t resampledLevel(std::int32_t sum) {
    const std::int32_t v = sum >> RESAMPLE_PRECISION_BITS;
    return static_cast<std::uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// acc[i] += row[i] * weight for n samples: the inner step of a vertical pass.
void addWeightedRow(const std::uint8_t* row, std::int32_t weight, std::int32_t* acc, std::size_t n);

// One direction of a resampling: output pixel i sums count[i] source pixels from first[i] on,
// with weights[i * taps ...]; weights past count[i] are zero.
struct ResampleCoefficients {
    int taps = 0;
    std::vector<int> first;
    std::vector<int> count;
    std::vector<std::int32_t> weights;
};

// The coefficients for `outSize` pixels from the source span [in0, in1) of `inSize` pixels.
// The span's edges are single-precision values, as in the reference implementation.
ResampleCoefficients resampleCoefficients(int inSize, float in0, float in1, int outSize,
                                          ResampleFilter filter);

// What resampleBox does for a box: the box in single precision and, per direction, whether that
// pass filters at all (the identity cases copy instead). Throws std::invalid_argument for an
// empty source, a non-positive size or a box outside the source.
struct ResamplePasses {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool horizontal = false;
    bool vertical = false;
};
ResamplePasses resamplePasses(int sourceWidth, int sourceHeight, const ResampleBox& box, int outWidth,
                              int outHeight);

}  // namespace sharpener
