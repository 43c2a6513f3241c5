/*
 * Picks providers and a thread count for the sharpening session and creates that session on
 * demand. _get_sharpen_session feeds the runtime's provider list and the stored processor count
 * into the settings, resolves the model path and keeps the resulting wrapper for later calls.
 */
#include "engine/SessionProvider.h"

#include <algorithm>
#include <utility>

#include "engine/EngineError.h"

namespace sharpener {

std::vector<std::string> preferredProviders(const std::vector<std::string>& available) {
    static const char* const order[] = {"CUDAExecutionProvider", "DmlExecutionProvider",
                                        "CPUExecutionProvider"};
    std::vector<std::string> chosen;
    // The result follows the order of preference, not that of the input: CPU, CUDA becomes CUDA,
    // CPU.
    for (const char* name : order) {
        if (std::find(available.begin(), available.end(), name) != available.end()) {
            chosen.emplace_back(name);
        }
    }
    return chosen.empty() ? available : chosen;
}

int intraOpThreadCount(unsigned logicalProcessors) {
    if (logicalProcessors == 0) return 0;
    // Capping at 9 before the cast keeps large values within int and still allows the maximum of
    // 8. So 16 processors give 8 threads, 4 give 3, and 1 gives 0, which is raised to 1.
    const int spare = static_cast<int>(std::min(logicalProcessors, 9u)) - 1;
    return std::max(1, std::min(8, spare));
}

SessionSettings sharpenSessionSettings(const std::vector<std::string>& available,
                                       unsigned logicalProcessors) {
    SessionSettings settings;
    settings.providers = preferredProviders(available);
    settings.intraOpThreads = intraOpThreadCount(logicalProcessors);
    return settings;
}

SessionProvider::SessionProvider(std::shared_ptr<OrtEntryPoint> ort, ModelResolver resolveModel,
                                 unsigned logicalProcessors)
    : _ort(std::move(ort)), resolveModel_(std::move(resolveModel)), logicalProcessors_(logicalProcessors) {}

KrvSafeSession& SessionProvider::_get_sharpen_session() {
    if (_sharpen_session) return *_sharpen_session;
    if (!_ort) throw EngineError("ONNX Runtime is not available.");
    const SessionSettings settings = sharpenSessionSettings(_ort->availableProviders(), logicalProcessors_);
    // _ort is copied, not moved, because a later call needs it again if creation throws.
    auto session = _krv_make_session(_ort, resolveModel_(), settings);
    _sharpen_session = std::move(session);
    return *_sharpen_session;
}

}  // namespace sharpener
