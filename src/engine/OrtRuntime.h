#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/InferenceSession.h"

namespace sharpener {

struct OrtRuntimeState;

// ONNX Runtime loaded from its shared library at run time. The library stays loaded for the
// rest of the process; sessions keep the runtime's environment alive.
class OrtRuntime : public OrtEntryPoint {
public:
    // "libonnxruntime.so.1" (Linux) or "onnxruntime.dll" (Windows).
    static std::filesystem::path libraryFileName();
    // Folder of the running executable, links resolved; empty when it cannot be found.
    static std::filesystem::path executableDirectory();

    // Loads the library and its API. Never throws: returns null and describes the reason in
    // `error` (when given) if the library is missing or unusable.
    static std::shared_ptr<OrtRuntime> load(const std::filesystem::path& library,
                                            std::string* error = nullptr);
    // load() of the library beside the executable.
    static std::shared_ptr<OrtRuntime> loadBesideExecutable(std::string* error = nullptr);

    std::vector<std::string> availableProviders() override;
    // Full graph optimisation, sequential execution, the given thread count and providers.
    std::unique_ptr<InferenceSession> createSession(const std::filesystem::path& model,
                                                    const SessionSettings& settings) override;
    std::unique_ptr<RunOptions> createRunOptions() override;

    explicit OrtRuntime(std::shared_ptr<OrtRuntimeState> state);

private:
    std::shared_ptr<OrtRuntimeState> state_;
};

}  // namespace sharpener
