/*
 * Loads the ONNX Runtime shared library once per process and hands out OrtRuntime objects that
 * share one environment. load() opens the library, finds its entry function, asks for the API
 * version this program was built against and stores the handle and state in a process-wide record,
 * which a later load of the same library reuses. Ort calls work only once InitApi has run there,
 * so the other methods rely on an earlier successful load.
 */
#include "engine/OrtRuntime.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "base/Environment.h"
#include "base/PathText.h"
#include "engine/EngineError.h"
#include "engine/OrtErrorText.h"
#include "engine/OrtRuntimeRunOptions.h"
#include "engine/OrtRuntimeSession.h"
#include "engine/OrtRuntimeState.h"
#include "engine/SharedLibrary.h"
#include "storage/ExecutablePath.h"

namespace sharpener {

namespace {

using GetApiBaseFn = const OrtApiBase* (*)();

// One ONNX Runtime per process: the C++ API keeps its function table in a global.
struct LoadedRuntime {
    // Compared with a newly opened handle to tell whether the same library is being loaded again.
    void* handle = nullptr;
    // Null until a load has succeeded, which is how load() tells the first load from later ones.
    std::shared_ptr<OrtRuntimeState> state;
};

LoadedRuntime& loadedRuntime() {
    static auto* runtime = new LoadedRuntime;  // never destroyed: sessions may outlive statics
    return *runtime;
}

// The runtime's own telemetry (a device id and a database in the home folder, log files in
// /tmp, uploads) starts with the library unless this is set before it loads. A photo tool
// collects nothing, so no caller can turn it back on.
void disableRuntimeTelemetry() { setEnvironmentVariable("ORT_DISABLE_TELEMETRY", "1"); }

}  // namespace

std::filesystem::path OrtRuntime::libraryFileName() { return shared_library::fileName("onnxruntime", 1); }

std::filesystem::path OrtRuntime::executableDirectory() { return executablePath().parent_path(); }

std::shared_ptr<OrtRuntime> OrtRuntime::load(const std::filesystem::path& library, std::string* error) {
    std::string reason;
    try {
        static std::mutex mutex;
        // Testing the record and filling it must be one step, or two first loads at once could
        // both initialise the API.
        std::lock_guard lock(mutex);
        LoadedRuntime& loaded = loadedRuntime();

        disableRuntimeTelemetry();
        void* handle = shared_library::open(library, reason);
        if (!handle) {
            if (error) *error = "ONNX Runtime could not be loaded: " + reason;
            return nullptr;
        }
        if (loaded.state) {
            if (handle == loaded.handle) {
                shared_library::close(handle);  // drop the extra reference; the first one stays
                return std::make_shared<OrtRuntime>(loaded.state);
            }
            // A different library is refused because the global function table already points into
            // the first one.
            shared_library::close(handle);
            if (error) *error = "ONNX Runtime could not be loaded: another copy is already in use";
            return nullptr;
        }

        const auto getApiBase =
            reinterpret_cast<GetApiBaseFn>(shared_library::symbol(handle, "OrtGetApiBase"));
        // Null passes down this chain: a library without the symbol gives no base, and GetApi
        // gives null for an API version newer than the library knows.
        const OrtApiBase* base = getApiBase ? getApiBase() : nullptr;
        const OrtApi* api = base ? base->GetApi(ORT_API_VERSION) : nullptr;
        if (!api) {
            // Copied into a string before the close below, since the function and its text both
            // belong to the library being released.
            const std::string version = base ? base->GetVersionString() : "unknown";
            shared_library::close(handle);
            if (error) {
                *error = "ONNX Runtime could not be loaded: " + utf8FromPath(library) + " (version " +
                         version + ") does not offer API version " + std::to_string(ORT_API_VERSION);
            }
            return nullptr;
        }
        // Must come before Ort::Env is built, as its constructor already calls through the table
        // filled here.
        Ort::InitApi(api);
        loaded.state = std::make_shared<OrtRuntimeState>(Ort::Env(ORT_LOGGING_LEVEL_FATAL, "sharpener"));
        // Reached only when the environment was built; if that throws, the state stays null and
        // the next call takes the first-load path again.
        loaded.handle = handle;
        return std::make_shared<OrtRuntime>(loaded.state);
    } catch (const std::exception& e) {
        reason = e.what();
    } catch (...) {
        reason = "unknown error";
    }
    if (error) *error = "ONNX Runtime could not be loaded: " + reason;
    return nullptr;
}

std::shared_ptr<OrtRuntime> OrtRuntime::loadBesideExecutable(std::string* error) {
    return load(executableDirectory() / libraryFileName(), error);
}

OrtRuntime::OrtRuntime(std::shared_ptr<OrtRuntimeState> state) : state_(std::move(state)) {}

std::vector<std::string> OrtRuntime::availableProviders() {
    try {
        return Ort::GetAvailableProviders();
    } catch (const Ort::Exception& e) {
        throw EngineError(ortErrorText(e.what()));
    }
}

// Needs no handler of its own, as the OrtRuntimeSession constructor turns Ort::Exception into
// EngineError itself.
std::unique_ptr<InferenceSession> OrtRuntime::createSession(const std::filesystem::path& model,
                                                            const SessionSettings& settings) {
    return std::make_unique<OrtRuntimeSession>(state_, model, settings);
}

std::unique_ptr<RunOptions> OrtRuntime::createRunOptions() {
    try {
        // The native options are a member of this object, so constructing it calls the runtime and
        // can throw.
        return std::make_unique<OrtRuntimeRunOptions>();
    } catch (const Ort::Exception& e) {
        throw EngineError(ortErrorText(e.what()));
    }
}

}  // namespace sharpener
