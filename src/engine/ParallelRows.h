#pragma once
#include <functional>

namespace sharpener {

// Runs body(begin, end) over [0, count) split into contiguous bands, one per hardware thread
// (at most 8), when count is at least 2 * minBand; otherwise on the calling thread. The first
// exception thrown by any band is rethrown after all bands finished.
void parallelRows(int count, int minBand, const std::function<void(int, int)>& body);

// Caps the number of bands (1 = always on the calling thread); 0 restores the default.
// For benchmarks and for callers that must leave cores free.
void setParallelRowsLimit(int threads);

}  // namespace sharpener
