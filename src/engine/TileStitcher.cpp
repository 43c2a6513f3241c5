#include "engine/TileStitcher.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>

#include "engine/NormalizeOutput.h"
#include "engine/ParallelRows.h"
#include "engine/Resample.h"
#include "engine/VectorClones.h"

namespace sharpener {
namespace {

int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

// Pillow-style crop: pixels outside the tile read as black.
Image cropTile(const Image& tile, int left, int top, int right, int bottom) {
    Image out(std::max(0, right - left), std::max(0, bottom - top));
    for (int y = 0; y < out.height; ++y) {
        const int sy = top + y;
        if (sy < 0 || sy >= tile.height) continue;
        const int x0 = std::max(left, 0), x1 = std::min(right, tile.width);
        if (x1 > x0)
            std::memcpy(out.row(y) + 3 * (x0 - left), tile.row(sy) + 3 * x0,
                        static_cast<std::size_t>(x1 - x0) * 3);
    }
    return out;
}

bool isCutOut(double factor, double scaleX, double scaleY) {
    return std::abs(factor - scaleX) < 1e-6 && std::abs(factor - scaleY) < 1e-6;
}

ResampleFilter filterFor(double factor, double scaleX) {
    return factor < scaleX ? ResampleFilter::Lanczos : ResampleFilter::Bicubic;
}

// The core of one 8-bit enlarged tile at the output scale.
Image tileRegion(const Image& tile, const TilePlacement& place, double factor) {
    const double scaleX = tile.width / static_cast<double>(SHARPEN_TILE);
    const double scaleY = tile.height / static_cast<double>(SHARPEN_TILE);
    const TileBox box = enlargedCoreBox(place, scaleX, scaleY);
    if (isCutOut(factor, scaleX, scaleY))
        return cropTile(tile, roundHalfEven(box.left), roundHalfEven(box.top), roundHalfEven(box.right),
                        roundHalfEven(box.bottom));
    return resampleBox(tile, {box.left, box.top, box.right, box.bottom}, place.ox1 - place.ox0,
                       place.oy1 - place.oy0, filterFor(factor, scaleX));
}

void copyIntoBox(Image& output, const Image& region, const TilePlacement& place) {
    // The region normally has exactly the target's size; a cut-out at an odd scale may fall
    // short, and then only the part it covers is written.
    const int rows = std::min(place.oy1 - place.oy0, region.height);
    const int cols = std::min(place.ox1 - place.ox0, region.width);
    if (cols <= 0) return;
    for (int y = 0; y < rows; ++y)
        std::memcpy(output.row(place.oy0 + y) + 3 * place.ox0, region.row(y),
                    static_cast<std::size_t>(cols) * 3);
}

// phases[p * length + j] = levels[p + step * j]: the row split into `step` interleaved phases.
template <int Step>
void splitPhasesOf(const std::int32_t* __restrict levels, int step, int length,
                   std::int32_t* __restrict phases) {
    const int s = Step > 0 ? Step : step;  // a known step lets the compiler vectorise the loads
    for (int j = 0; j < length; ++j)
        for (int p = 0; p < s; ++p) phases[static_cast<std::size_t>(p) * length + j] = levels[p + s * j];
}

SHARPENER_WIDE_VECTOR_CLONES
void splitPhases(const std::int32_t* levels, int step, int length, std::int32_t* phases) {
    if (step == 4)  // the four-times model at factor 1
        splitPhasesOf<4>(levels, step, length, phases);
    else
        splitPhasesOf<0>(levels, step, length, phases);
}

SHARPENER_WIDE_VECTOR_CLONES
void addProducts(const std::int32_t* a, const std::int32_t* b, std::int32_t* acc, int n) {
    for (int i = 0; i < n; ++i) acc[i] += a[i] * b[i];
}

// A whole-ratio horizontal pass over one row of levels split by phase: output i sums
// phases[(first0 + t) % step][(first0 + t) / step + i] * byTap[t][i] over every tap t, which is
// the source pixel first0 + t + step * i, so each tap is one contiguous multiply-add.
void filterRow(const std::int32_t* phases, int phaseLength, const std::vector<std::int32_t>& byTap,
               int first0, int step, int taps, int n, std::int32_t* acc, std::uint8_t* out) {
    std::fill(acc, acc + n, RESAMPLE_HALF);
    for (int t = 0; t < taps; ++t) {
        const int position = first0 + t;
        const std::int32_t* source =
            phases + static_cast<std::size_t>(position % step) * phaseLength + position / step;
        addProducts(source, byTap.data() + static_cast<std::size_t>(t) * n, acc, n);
    }
    for (int i = 0; i < n; ++i) out[i] = resampledLevel(acc[i]);
}

}  // namespace

const TileStitcher::CachedCoefficients& TileStitcher::coefficients(int inSize, float in0, float in1,
                                                                   int outSize, ResampleFilter filter) {
    for (const CachedCoefficients& cached : cache_)
        if (cached.inSize == inSize && cached.in0 == in0 && cached.in1 == in1 && cached.outSize == outSize &&
            cached.filter == filter)
            return cached;
    CachedCoefficients& entry = cache_.emplace_back();
    entry.inSize = inSize;
    entry.in0 = in0;
    entry.in1 = in1;
    entry.outSize = outSize;
    entry.filter = filter;
    entry.c = resampleCoefficients(inSize, in0, in1, outSize, filter);
    const ResampleCoefficients& c = entry.c;
    entry.byTap.resize(c.weights.size());
    for (int i = 0; i < outSize; ++i)
        for (int t = 0; t < c.taps; ++t)
            entry.byTap[static_cast<std::size_t>(t) * outSize + i] =
                c.weights[static_cast<std::size_t>(i) * c.taps + t];
    entry.step = outSize > 1 ? c.first[1] - c.first[0] : 1;
    for (int i = 0; i < outSize && entry.step > 0; ++i)
        if (c.first[static_cast<std::size_t>(i)] != c.first[0] + entry.step * i) entry.step = 0;
    return entry;
}

void TileStitcher::stitchStepwise(const Tensor& enlarged, const TilePlacement& place, double factor,
                                  Image& output) {
    normalizeSharpenOutputToRgb8(enlarged, tile_);
    if (place.writes()) copyIntoBox(output, tileRegion(tile_, place, factor), place);
}

bool TileStitcher::filterRows(const OutputChannels& channels, bool scaled, const CachedCoefficients& h,
                              int firstRow, int endRow) {
    const int width = channels.width;
    const int n = h.outSize;
    const int step = h.step;
    const int first0 = h.c.first[0];
    // Long enough for the last tap of the last output; positions past the row read zero, with
    // zero weight.
    const int phaseLength = (first0 + h.c.taps - 1) / step + n;
    int distinct = 3;  // a grey output repeats one channel
    while (distinct > 1 && channels.channel[distinct - 1] == channels.channel[distinct - 2]) --distinct;
    for (int c = 0; c < distinct; ++c) filtered_[c].resize(static_cast<std::size_t>(endRow - firstRow) * n);

    // Bands of rows on every core: reading the float tile is most of the work.
    std::atomic<bool> above{false};
    parallelRows(channels.height, 256, [&](int begin, int end) {
        std::vector<std::int32_t> levels(static_cast<std::size_t>(std::max(width, step * phaseLength)), 0);
        std::vector<std::int32_t> phases(static_cast<std::size_t>(step) * phaseLength);
        std::vector<std::int32_t> acc(static_cast<std::size_t>(n));
        bool seen = false;
        for (int c = 0; c < distinct; ++c) {
            for (int y = begin; y < end; ++y) {
                const float* row = channels.channel[c] + static_cast<std::size_t>(y) * width;
                if (y < firstRow || y >= endRow) {
                    // Outside the filter's reach the row still counts for the scale.
                    seen |= anyAboveScaleLimit(row, static_cast<std::size_t>(width));
                    continue;
                }
                seen |= normalizeToLevels(row, static_cast<std::size_t>(width), scaled, levels.data());
                splitPhases(levels.data(), step, phaseLength, phases.data());
                filterRow(phases.data(), phaseLength, h.byTap, first0, step, h.c.taps, n, acc.data(),
                          filtered_[c].data() + static_cast<std::size_t>(y - firstRow) * n);
            }
        }
        if (seen) above = true;
    });
    for (int c = distinct; c < 3; ++c) filtered_[c] = filtered_[distinct - 1];
    return above;
}

void TileStitcher::stitch(const Tensor& enlarged, const TilePlacement& place, double factor, Image& output) {
    // A pass needs four sets (interior and edge tiles, both directions); entries stay put while
    // a tile holds them, so the cache is only emptied here.
    if (cache_.size() > 16) cache_.clear();
    const OutputChannels channels = outputChannels(enlarged);
    const double scaleX = channels.width / static_cast<double>(SHARPEN_TILE);
    const double scaleY = channels.height / static_cast<double>(SHARPEN_TILE);
    if (!place.writes() || channels.pixelStep != 1 || isCutOut(factor, scaleX, scaleY))
        return stitchStepwise(enlarged, place, factor, output);

    const TileBox box = enlargedCoreBox(place, scaleX, scaleY);
    const int outWidth = place.ox1 - place.ox0;
    const int outHeight = place.oy1 - place.oy0;
    const ResampleFilter filter = filterFor(factor, scaleX);
    const ResamplePasses passes = resamplePasses(
        channels.width, channels.height, {box.left, box.top, box.right, box.bottom}, outWidth, outHeight);
    if (!passes.horizontal || !passes.vertical) return stitchStepwise(enlarged, place, factor, output);
    const CachedCoefficients& h = coefficients(channels.width, passes.left, passes.right, outWidth, filter);
    if (h.step == 0) return stitchStepwise(enlarged, place, factor, output);
    const CachedCoefficients& v = coefficients(channels.height, passes.top, passes.bottom, outHeight, filter);

    const int firstRow = v.c.first.front();
    const int endRow = v.c.first.back() + v.c.count.back();
    // The scale shows only once every sample was seen: a 0..255 output is swept again.
    if (filterRows(channels, false, h, firstRow, endRow)) filterRows(channels, true, h, firstRow, endRow);

    std::vector<std::int32_t>& acc = acc_;
    acc.resize(static_cast<std::size_t>(outWidth));
    for (int yy = 0; yy < outHeight; ++yy) {
        const std::size_t at = static_cast<std::size_t>(yy);
        const std::int32_t* weights = v.c.weights.data() + at * v.c.taps;
        std::uint8_t* dst = output.row(place.oy0 + yy) + 3 * place.ox0;
        for (int c = 0; c < 3; ++c) {
            std::fill(acc.begin(), acc.end(), RESAMPLE_HALF);
            const std::uint8_t* rows =
                filtered_[c].data() + static_cast<std::size_t>(v.c.first[at] - firstRow) * outWidth;
            for (int t = 0; t < v.c.count[at]; ++t)
                addWeightedRow(rows + static_cast<std::size_t>(t) * outWidth, weights[t], acc.data(),
                               static_cast<std::size_t>(outWidth));
            for (int x = 0; x < outWidth; ++x)
                dst[3 * x + c] = resampledLevel(acc[static_cast<std::size_t>(x)]);
        }
    }
}

}  // namespace sharpener
