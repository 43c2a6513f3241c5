// sharpener-cli: the sharpening pass on one photo or a batch, without a window.
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "base/PathText.h"
#include "cli/BatchPlan.h"
#include "cli/BatchProgress.h"
#include "cli/BatchRun.h"
#include "cli/CliOptions.h"
#include "cli/Console.h"
#include "cli/OutputCheck.h"
#include "cli/TerminalText.h"
#include "engine/EngineError.h"
#include "engine/ModelPath.h"
#include "engine/OrtRuntime.h"
#include "engine/SafeSession.h"
#include "engine/SessionProvider.h"
#include "storage/FileErrorText.h"
#include "storage/Locations.h"
#include "storage/ProgramArguments.h"

namespace fs = std::filesystem;
using namespace sharpener;

namespace {

// Set from the signal handler, so it must be a lock-free atomic.
std::atomic<bool> g_cancel{false};
static_assert(std::atomic<bool>::is_always_lock_free);

// The first request stops the run between tiles; a second one ends the process at once, for a
// user who will not wait (results are written atomically, so nothing half-written is left).
void requestCancel() {
    if (g_cancel.exchange(true)) std::_Exit(130);
}

// "not found" only for what is not there; a pipe, device or folder is named as such.
void checkModelFile(const fs::path& model, const fs::path& shown) {
    std::error_code ec;
    const fs::file_status status = fs::status(model, ec);
    if (status.type() == fs::file_type::not_found)
        throw EngineError("AI model not found: " + utf8FromPath(shown));
    if (ec) throw EngineError("AI model cannot be read: " + utf8FromPath(shown) + ": " + fileErrorText(ec));
    if (fs::is_directory(status))
        throw EngineError("AI model is a folder, not a model file: " + utf8FromPath(shown));
    if (!fs::is_regular_file(status)) {
        throw EngineError("AI model is a pipe, device or other special file, not a model file: " +
                          utf8FromPath(shown));
    }
}

fs::path chooseModel(const CliOptions& options) {
    if (options.model) {
        checkModelFile(*options.model, *options.model);
        return *options.model;
    }
    const fs::path canonical = _model_path();
    const fs::path model = _resolve_sharpen_model_path(_model_directory(), canonical);
    checkModelFile(model, model == canonical ? canonical : model);
    return model;
}

int run(const CliOptions& options) {
    std::vector<std::string> notes;
    const std::vector<BatchItem> items = planBatch(options, &notes);
    for (const std::string& note : notes) std::cerr << terminalText(note) << "\n";
    if (items.empty()) throw EngineError("No photos found in the inputs given.");
    const fs::path model = chooseModel(options);

    std::string error;
    auto ort = OrtRuntime::loadBesideExecutable(&error);
    if (!ort) throw EngineError(error);
    // Nothing else competes for the processor here, unlike the window: every core runs the model.
    const unsigned cores = std::thread::hardware_concurrency();
    SessionSettings settings = sharpenSessionSettings(ort->availableProviders(), cores);
    if (cores > 0) settings.intraOpThreads = static_cast<int>(cores);
    std::cerr << "Loading model " << terminalText(utf8FromPath(model)) << "\n";
    const auto session = _krv_make_session(ort, model, settings);
    const auto runOptions = ort->createRunOptions();

    BatchProgress progress(std::cerr, stderrIsTerminal(), items.size());
    const BatchSettings batch{options.strength, options.allowLarge ? 0 : kLargePhotoPixels};
    const BatchSummary summary = runBatch(items, batch, *session, *runOptions, g_cancel, progress);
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
        std::cerr << "sharpener-cli: " << terminalText(e.what()) << "\n" << kCliUsage;
        return 2;
    }
    if (options.help) {
        std::cout << kCliUsage;
        return 0;
    }
    // Ctrl+C and a polite kill stop the run between tiles instead of killing it mid-write.
    installCancelHandler(requestCancel);
    try {
        // An output that cannot be written is known before hours of work, not after.
        checkOutputLocation(options);
    } catch (const std::exception& e) {
        std::cerr << "sharpener-cli: " << terminalText(e.what()) << "\n";
        return 2;
    }
    try {
        return run(options);
    } catch (const std::bad_alloc&) {
        std::cerr << "sharpener-cli: not enough memory\n";
    } catch (const std::exception& e) {
        std::cerr << "sharpener-cli: " << terminalText(e.what()) << "\n";
    }
    return 1;
}
