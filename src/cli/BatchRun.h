#pragma once
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/BatchPlan.h"
#include "cli/BatchProgress.h"
#include "engine/InferenceSession.h"

namespace sharpener {

struct BatchFailure {
    std::filesystem::path source;
    std::string reason;
};

struct BatchSummary {
    std::size_t written = 0;
    std::vector<BatchFailure> failures;
    // Photos not started because the run was cancelled.
    std::size_t notStarted = 0;
    bool cancelled = false;
};

struct BatchSettings {
    double strength = 80.0;
    // Photos with more pixels fail before they are decoded; 0 takes every size.
    std::int64_t maxPixels = 0;
};

// Sharpens each item in turn (decode, pass, strength, save) and carries on past a photo
// that fails. A set `cancelRequested` stops the run between tiles; the photo in progress
// is not written and the rest are not started. Results are written atomically, so a
// failure or a cancel leaves no partial file. Right before each write the target is checked
// again by identity: a file that turns out to be a source or a result already written in this
// run (another spelling of its name on a case-insensitive disk) is never replaced.
BatchSummary runBatch(const std::vector<BatchItem>& items, const BatchSettings& settings,
                      InferenceSession& session, RunOptions& runOptions,
                      const std::atomic<bool>& cancelRequested, BatchProgress& progress);

// "N photos: N sharpened, N failed" and a line per failure; a cancelled run says so. Names
// are shown with control characters escaped.
std::string summaryText(const BatchSummary& summary);

// 0 when every photo was written, 130 after a cancel, 1 when any photo failed.
int exitStatus(const BatchSummary& summary);

}  // namespace sharpener
