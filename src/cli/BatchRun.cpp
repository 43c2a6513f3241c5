#include "cli/BatchRun.h"

#include <memory>
#include <new>

#include "engine/ImageFile.h"
#include "engine/SharpenCancelled.h"
#include "engine/SharpenPass.h"
#include "engine/Strength.h"
#include "storage/PathText.h"

namespace sharpener {

namespace {

void sharpenOne(const BatchItem& item, double strength, InferenceSession& session, RunOptions& runOptions,
                const std::atomic<bool>& cancelRequested, BatchProgress& progress) {
    ImageFile file(item.source);
    Photo decoded = file.decodePhoto();
    ImagePtr result;
    {
        auto photo = std::make_shared<const Image>(std::move(decoded.pixels));
        const ImagePtr sharpened =
            runSharpen(*photo, 1.0, session, runOptions, cancelRequested,
                       [&](const std::string&, int, int done, int total) { progress.tileDone(done, total); });
        const StrengthParameters parameters = strengthParameters(strength);
        // Without a blend the photo has served its purpose; freeing it leaves the unsharp mask
        // the memory it needs.
        if (parameters.amount >= 0.999) photo.reset();
        result = mixStrength(photo, sharpened, parameters.amount, parameters.extra);
    }  // the photo and the pass's result go before encoding, which needs memory of its own
    saveImageFile(*result, item.target, item.format, decoded.info, item.devices);
    if (flattensTransparency(decoded.info, item.format)) {
        progress.note("JPEG has no transparency: transparent areas of " +
                      utf8FromPath(item.source.filename()) + " were filled with white.");
    }
}

}  // namespace

BatchSummary runBatch(const std::vector<BatchItem>& items, double strength, InferenceSession& session,
                      RunOptions& runOptions, const std::atomic<bool>& cancelRequested,
                      BatchProgress& progress) {
    BatchSummary summary;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BatchItem& item = items[i];
        if (cancelRequested) {
            summary.cancelled = true;
            summary.notStarted = items.size() - i;
            break;
        }
        progress.photoStarted(i, item);
        std::string error = item.error;
        if (error.empty()) {
            try {
                sharpenOne(item, strength, session, runOptions, cancelRequested, progress);
            } catch (const SharpenCancelled&) {
                summary.cancelled = true;
                summary.notStarted = items.size() - i;
                break;
            } catch (const std::bad_alloc&) {
                error = "not enough memory";
            } catch (const std::exception& e) {
                error = e.what();
            }
        }
        progress.photoFinished(i, item, error);
        if (error.empty()) {
            ++summary.written;
        } else {
            summary.failures.push_back({item.source, error});
        }
    }
    progress.finish();
    return summary;
}

std::string summaryText(const BatchSummary& summary) {
    const std::size_t total = summary.written + summary.failures.size() + summary.notStarted;
    std::string text = std::to_string(total) + (total == 1 ? " photo: " : " photos: ") +
                       std::to_string(summary.written) + " sharpened, " +
                       std::to_string(summary.failures.size()) + " failed";
    if (summary.cancelled) text += ", " + std::to_string(summary.notStarted) + " not done (cancelled)";
    text += "\n";
    for (const BatchFailure& failure : summary.failures) {
        text += "  " + utf8FromPath(failure.source) + ": " + failure.reason + "\n";
    }
    return text;
}

int exitStatus(const BatchSummary& summary) {
    if (summary.cancelled) return 130;
    return summary.failures.empty() ? 0 : 1;
}

}  // namespace sharpener
