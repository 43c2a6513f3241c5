/*
 * Carries out a planned batch one photo after another and sums up the outcome. runBatch hands each
 * item without an error to sharpenOne, which decodes, runs the model, blends, checks the target
 * and saves; exceptions from it become failure texts, except a cancel, which ends the loop.
 * ProtectedFiles lives as long as the run and learns of each result after it is saved, so later
 * items are checked against earlier ones. The session and run options are shared by all photos.
 * The summary then feeds summaryText and exitStatus.
 */
#include "cli/BatchRun.h"

#include <memory>
#include <new>
#include <set>

#include "base/PathText.h"
#include "cli/TerminalText.h"
#include "engine/EngineError.h"
#include "engine/ImageFile.h"
#include "engine/SharpenCancelled.h"
#include "engine/SharpenPass.h"
#include "engine/Strength.h"
#include "storage/FileIdentity.h"

namespace sharpener {

namespace {

// The files a run must not replace: its sources, and the results it has written so far.
class ProtectedFiles {
public:
    // Takes the identities before anything is written, while each source is still the file the
    // user named.
    explicit ProtectedFiles(const std::vector<BatchItem>& items) {
        for (const BatchItem& item : items) {
            if (const auto identity = item.error.empty() ? fileIdentity(item.source) : std::nullopt)
                sources_.insert(*identity);
        }
    }

    void checkTarget(const BatchItem& item) const {
        const std::optional<FileIdentity> target = fileIdentity(item.target);
        // No identity, as for a file that does not exist yet, means there is nothing known to
        // protect.
        if (!target) return;
        if (sources_.count(*target) != 0)
            throw EngineError("the result would overwrite a source photo (" + utf8FromPath(item.target) +
                              ")");
        if (results_.count(*target) != 0) {
            throw EngineError("another photo of this run was already written to " +
                              utf8FromPath(item.target) +
                              " (the disk does not tell upper and lower case apart)");
        }
    }

    // Call this only after a successful save: a new file has no identity before it exists.
    void written(const BatchItem& item) {
        if (const auto identity = fileIdentity(item.target)) results_.insert(*identity);
    }

private:
    std::set<FileIdentity> sources_;
    std::set<FileIdentity> results_;
};

// Rounds to the nearest million: 50,600,000 pixels become 51,100,000 / 1,000,000 = 51.
std::string megapixels(std::int64_t pixels) { return std::to_string((pixels + 500'000) / 1'000'000); }

void sharpenOne(const BatchItem& item, const BatchSettings& settings, InferenceSession& session,
                RunOptions& runOptions, const std::atomic<bool>& cancelRequested, BatchProgress& progress,
                const ProtectedFiles& protectedFiles) {
    ImageFile file(item.source);
    // Widened before multiplying: 50,000 x 50,000 is 2,500,000,000, more than a signed 32-bit
    // integer holds.
    const std::int64_t pixels = static_cast<std::int64_t>(file.width()) * file.height();
    // The limit itself is still accepted, and the check stands before decodePhoto so that an
    // oversized photo costs no pixel memory.
    if (settings.maxPixels > 0 && pixels > settings.maxPixels) {
        throw EngineError(
            "the photo has " + megapixels(pixels) + " megapixels (" + std::to_string(file.width()) + " x " +
            std::to_string(file.height()) +
            "), which may take very long or run out of memory; add --allow-large to sharpen it");
    }
    Photo decoded = file.decodePhoto(&cancelRequested);
    ImagePtr result;
    {
        // Only the pixels are moved out; decoded.info stays usable for the save and the
        // transparency note below.
        auto photo = std::make_shared<const Image>(std::move(decoded.pixels));
        // The pass gets a fixed 1.0 whatever the user chose; settings.strength takes effect
        // afterwards, in mixStrength.
        const ImagePtr sharpened =
            runSharpen(*photo, 1.0, session, runOptions, cancelRequested,
                       [&](const std::string&, int, int done, int total) { progress.tileDone(done, total); });
        const StrengthParameters parameters = strengthParameters(settings.strength);
        // Without a blend the photo has served its purpose; freeing it leaves the unsharp mask
        // the memory it needs.
        if (parameters.amount >= 0.999) photo.reset();
        // photo may be null here, when the amount is so close to 1 that the original is not
        // blended in.
        result = mixStrength(photo, sharpened, parameters.amount, parameters.extra);
    }  // the photo and the pass's result go before encoding, which needs memory of its own
    // Results written since planning now have identities. On a disk that ignores case, once
    // "a.png" is saved, a later target "A.png" resolves to the same file and is refused.
    protectedFiles.checkTarget(item);
    saveImageFile(*result, item.target, item.format, decoded.info, item.devices);
    // Told only after the save, so a photo that failed to save gets no note about its
    // transparency.
    if (flattensTransparency(decoded.info, item.format)) {
        progress.note("JPEG has no transparency: transparent areas of " +
                      utf8FromPath(item.source.filename()) + " were filled with white.");
    }
}

}  // namespace

BatchSummary runBatch(const std::vector<BatchItem>& items, const BatchSettings& settings,
                      InferenceSession& session, RunOptions& runOptions,
                      const std::atomic<bool>& cancelRequested, BatchProgress& progress) {
    BatchSummary summary;
    // Must be built before the loop, since the first save may already hit the source of a later
    // item.
    ProtectedFiles protectedFiles(items);
    for (std::size_t i = 0; i < items.size(); ++i) {
        const BatchItem& item = items[i];
        if (cancelRequested) {
            summary.cancelled = true;
            // The photo at i has not begun, so it counts with those after it.
            summary.notStarted = items.size() - i;
            break;
        }
        progress.photoStarted(i, item);
        // An error from planning skips the work but is still reported and counted like any other
        // failure.
        std::string error = item.error;
        if (error.empty()) {
            try {
                sharpenOne(item, settings, session, runOptions, cancelRequested, progress, protectedFiles);
                // Reached only when sharpenOne returned normally, so failed targets are not
                // recorded as results.
                protectedFiles.written(item);
            } catch (const SharpenCancelled&) {
                summary.cancelled = true;
                // The interrupted photo was not written and counts as not done: a cancel in the
                // third of five photos (i = 2) gives 3, beside two already finished.
                summary.notStarted = items.size() - i;
                break;
            } catch (const std::bad_alloc&) {
                // bad_alloc is also a std::exception; its handler has to come first for the user
                // to get this text instead of what().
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
    // Finished, failed and undone photos add up to the whole run, so a cancelled one may read "5
    // photos: 2 sharpened, 0 failed, 3 not done (cancelled)".
    const std::size_t total = summary.written + summary.failures.size() + summary.notStarted;
    std::string text = std::to_string(total) + (total == 1 ? " photo: " : " photos: ") +
                       std::to_string(summary.written) + " sharpened, " +
                       std::to_string(summary.failures.size()) + " failed";
    if (summary.cancelled) text += ", " + std::to_string(summary.notStarted) + " not done (cancelled)";
    text += "\n";
    for (const BatchFailure& failure : summary.failures) {
        text +=
            "  " + terminalText(utf8FromPath(failure.source)) + ": " + terminalText(failure.reason) + "\n";
    }
    return text;
}

int exitStatus(const BatchSummary& summary) {
    // A cancel outranks failures. 130 follows the shell convention of 128 plus the signal number,
    // SIGINT being 2.
    if (summary.cancelled) return 130;
    return summary.failures.empty() ? 0 : 1;
}

}  // namespace sharpener
