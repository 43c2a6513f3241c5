/*
 * Splits a range of rows into contiguous bands and runs a callback on them, band 0 on the calling
 * thread and the others on threads created for the call. The limit is atomic and read once per
 * call, so changing it affects later calls only.
 */
#include "engine/ParallelRows.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <thread>
#include <vector>

#include "base/BestEffort.h"

namespace sharpener {
namespace {

std::atomic<int> threadLimit{0};

}  // namespace

void setParallelRowsLimit(int threads) { threadLimit = std::max(0, threads); }

void parallelRows(int count, int minBand, const std::function<void(int, int)>& body) {
    if (count <= 0) return;
    int hardware = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    if (const int limit = threadLimit.load(); limit > 0) hardware = std::min(hardware, limit);
    // Rounding down keeps bands from being smaller than minBand when there are several: 100 rows
    // with minBand 32 give three bands, split at 33 and 66.
    const int bands = std::clamp(count / std::max(1, minBand), 1, std::min(hardware, 8));
    if (bands == 1) {
        body(0, count);
        return;
    }
    std::vector<std::exception_ptr> errors(static_cast<std::size_t>(bands));
    std::vector<std::thread> threads;
    threads.reserve(static_cast<std::size_t>(bands - 1));
    auto runBand = [&](int band) {
        const int begin = static_cast<int>(static_cast<long long>(count) * band / bands);
        const int end = static_cast<int>(static_cast<long long>(count) * (band + 1) / bands);
        try {
            body(begin, end);
        } catch (...) {
            // An exception leaving a thread's function would end the process, so it is stored in
            // the band's own slot, which no other band writes.
            errors[static_cast<std::size_t>(band)] = std::current_exception();
        }
    };
    const bool started = succeeded("starting row threads", [&] {
        for (int band = 1; band < bands; ++band) threads.emplace_back(runBand, band);
    });
    if (!started) {
        // No thread to spare: the remaining bands run here.
        for (int band = static_cast<int>(threads.size()) + 1; band < bands; ++band) runBand(band);
    }
    runBand(0);
    for (auto& t : threads) t.join();
    for (auto& e : errors)
        if (e) std::rethrow_exception(e);
}

}  // namespace sharpener
