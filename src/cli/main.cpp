// sharpener-cli: the sharpening pass on one photo or a batch, without a window.
#include <atomic>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "cli/BatchPlan.h"
#include "cli/BatchProgress.h"
#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "engine/EngineError.h"
#include "engine/ModelPath.h"
#include "engine/OrtRuntime.h"
#include "engine/SafeSession.h"
#include "engine/SessionProvider.h"
#include "storage/Locations.h"
#include "storage/PathText.h"
#include "storage/ProgramArguments.h"

namespace fs = std::filesystem;
using namespace sharpener;

namespace {

// Set from the signal handler, so it must be a lock-free atomic.
std::atomic<bool> g_cancel{false};
static_assert(std::atomic<bool>::is_always_lock_free);

void requestCancel() { g_cancel.store(true); }

fs::path chooseModel(const CliOptions& options) {
    if (options.model) {
        if (!fs::is_regular_file(*options.model))
            throw EngineError("AI model not found: " + utf8FromPath(*options.model));
        return *options.model;
    }
    const fs::path canonical = _model_path();
    const fs::path model = _resolve_sharpen_model_path(_model_directory(), canonical);
    if (!fs::is_regular_file(model)) throw EngineError("AI model not found: " + utf8FromPath(canonical));
    return model;
}

int run(const CliOptions& options) {
    const std::vector<BatchItem> items = planBatch(options);
    if (items.empty()) throw EngineError("No photos found in the inputs given.");
    const fs::path model = chooseModel(options);

    std::string error;
    auto ort = OrtRuntime::loadBesideExecutable(&error);
    if (!ort) throw EngineError(error);
    // Nothing else competes for the processor here, unlike the window: every core runs the model.
    const unsigned cores = std::thread::hardware_concurrency();
    SessionSettings settings = sharpenSessionSettings(ort->availableProviders(), cores);
    if (cores > 0) settings.intraOpThreads = static_cast<int>(cores);
    std::cerr << "Loading model " << utf8FromPath(model) << "\n";
    const auto session = _krv_make_session(ort, model, settings);
    const auto runOptions = ort->createRunOptions();

    BatchProgress progress(std::cerr, stderrIsTerminal(), items.size());
    const BatchSummary summary = runBatch(items, options.strength, *session, *runOptions, g_cancel, progress);
    std::cerr << summaryText(summary);
    return exitStatus(summary);
}

}  // namespace

int main(int argc, char** argv) {
    useUtf8Console();
    CliOptions options;
    try {
        options = parseCliOptions(programArguments(argc, argv));
    } catch (const std::exception& e) {
        std::cerr << "sharpener-cli: " << e.what() << "\n" << kCliUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kCliUsage;
        return 0;
    }
    // Ctrl+C and a polite kill stop the run between tiles instead of killing it mid-write.
    installCancelHandler(requestCancel);
    try {
        return run(options);
    } catch (const std::bad_alloc&) {
        std::cerr << "sharpener-cli: not enough memory\n";
    } catch (const std::exception& e) {
        std::cerr << "sharpener-cli: " << e.what() << "\n";
    }
    return 1;
}
