#pragma once
#include <atomic>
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

// Sharpens each item in turn (decode, pass, strength, save) and carries on past a photo
// that fails. A set `cancelRequested` stops the run between tiles; the photo in progress
// is not written and the rest are not started. Results are written atomically, so a
// failure or a cancel leaves no partial file.
BatchSummary runBatch(const std::vector<BatchItem>& items, double strength, InferenceSession& session,
                      RunOptions& runOptions, const std::atomic<bool>& cancelRequested,
                      BatchProgress& progress);

// "N photos: N sharpened, N failed" and a line per failure; a cancelled run says so.
std::string summaryText(const BatchSummary& summary);

// 0 when every photo was written, 130 after a cancel, 1 when any photo failed.
int exitStatus(const BatchSummary& summary);

}  // namespace sharpener
