#include "engine/OrtRuntime.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "engine/EngineError.h"
#include "engine/OrtRuntimeRunOptions.h"
#include "engine/OrtRuntimeSession.h"
#include "engine/OrtRuntimeState.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace sharpener {

namespace {

using GetApiBaseFn = const OrtApiBase* (*)();

// One ONNX Runtime per process: the C++ API keeps its function table in a global.
struct LoadedRuntime {
    void* handle = nullptr;
    std::shared_ptr<OrtRuntimeState> state;
};

LoadedRuntime& loadedRuntime() {
    static auto* runtime = new LoadedRuntime;  // never destroyed: sessions may outlive statics
    return *runtime;
}

// The runtime's own telemetry (a device id and a database in the home folder, log files in
// /tmp, uploads) starts with the library unless this is set before it loads. A photo tool
// collects nothing, so no caller can turn it back on.
void disableRuntimeTelemetry() {
#ifdef _WIN32
    _putenv_s("ORT_DISABLE_TELEMETRY", "1");
    SetEnvironmentVariableW(L"ORT_DISABLE_TELEMETRY", L"1");
#else
    setenv("ORT_DISABLE_TELEMETRY", "1", 1);
#endif
}

void* openLibrary(const std::filesystem::path& library, std::string& error) {
#ifdef _WIN32
    HMODULE handle = LoadLibraryExW(library.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    if (!handle)
        error = "cannot load " + library.string() + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(handle);
#else
    void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* reason = dlerror();
        error = reason ? reason : "cannot load " + library.string();
    }
    return handle;
#endif
}

GetApiBaseFn findGetApiBase(void* handle) {
#ifdef _WIN32
    return reinterpret_cast<GetApiBaseFn>(GetProcAddress(static_cast<HMODULE>(handle), "OrtGetApiBase"));
#else
    return reinterpret_cast<GetApiBaseFn>(dlsym(handle, "OrtGetApiBase"));
#endif
}

void closeLibrary(void* handle) {
#ifdef _WIN32
    FreeLibrary(static_cast<HMODULE>(handle));
#else
    dlclose(handle);
#endif
}

}  // namespace

std::filesystem::path OrtRuntime::libraryFileName() {
#ifdef _WIN32
    return "onnxruntime.dll";
#else
    return "libonnxruntime.so.1";
#endif
}

std::filesystem::path OrtRuntime::executableDirectory() {
    std::error_code ec;
#ifdef _WIN32
    std::wstring buffer(32768, L'\0');
    const DWORD length = GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (length == 0 || length >= buffer.size()) return {};
    buffer.resize(length);
    auto exe = std::filesystem::weakly_canonical(std::filesystem::path(buffer), ec);
#else
    auto exe = std::filesystem::canonical("/proc/self/exe", ec);
#endif
    if (ec) return {};
    return exe.parent_path();
}

std::shared_ptr<OrtRuntime> OrtRuntime::load(const std::filesystem::path& library, std::string* error) {
    std::string reason;
    try {
        static std::mutex mutex;
        std::lock_guard lock(mutex);
        LoadedRuntime& loaded = loadedRuntime();

        disableRuntimeTelemetry();
        void* handle = openLibrary(library, reason);
        if (!handle) {
            if (error) *error = "ONNX Runtime could not be loaded: " + reason;
            return nullptr;
        }
        if (loaded.state) {
            if (handle == loaded.handle) {
                closeLibrary(handle);  // drop the extra reference; the first one stays
                return std::make_shared<OrtRuntime>(loaded.state);
            }
            closeLibrary(handle);
            if (error) *error = "ONNX Runtime could not be loaded: another copy is already in use";
            return nullptr;
        }

        const GetApiBaseFn getApiBase = findGetApiBase(handle);
        const OrtApiBase* base = getApiBase ? getApiBase() : nullptr;
        const OrtApi* api = base ? base->GetApi(ORT_API_VERSION) : nullptr;
        if (!api) {
            const std::string version = base ? base->GetVersionString() : "unknown";
            closeLibrary(handle);
            if (error) {
                *error = "ONNX Runtime could not be loaded: " + library.string() + " (version " + version +
                         ") does not offer API version " + std::to_string(ORT_API_VERSION);
            }
            return nullptr;
        }
        Ort::InitApi(api);
        loaded.state = std::make_shared<OrtRuntimeState>(Ort::Env(ORT_LOGGING_LEVEL_WARNING, "sharpener"));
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

OrtRuntime::OrtRuntime(std::shared_ptr<OrtRuntimeState> state) : _state(std::move(state)) {}

std::vector<std::string> OrtRuntime::availableProviders() {
    try {
        return Ort::GetAvailableProviders();
    } catch (const Ort::Exception& e) {
        throw EngineError(e.what());
    }
}

std::unique_ptr<InferenceSession> OrtRuntime::createSession(const std::filesystem::path& model,
                                                            const SessionSettings& settings) {
    return std::make_unique<OrtRuntimeSession>(_state, model, settings);
}

std::unique_ptr<RunOptions> OrtRuntime::createRunOptions() {
    try {
        return std::make_unique<OrtRuntimeRunOptions>();
    } catch (const Ort::Exception& e) {
        throw EngineError(e.what());
    }
}

}  // namespace sharpener
