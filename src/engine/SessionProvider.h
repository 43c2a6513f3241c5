#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/InferenceSession.h"
#include "engine/SafeSession.h"

namespace sharpener {

// The available entries of CUDA, DirectML, CPU in that order; when none of the three is
// available, every available provider.
std::vector<std::string> preferredProviders(const std::vector<std::string>& available);

// max(1, min(8, P - 1)) for P logical processors; 0 (keep the runtime default) when P is 0,
// i.e. unknown.
int intraOpThreadCount(unsigned logicalProcessors);

// Provider list and thread count for the sharpening session.
SessionSettings sharpenSessionSettings(const std::vector<std::string>& available, unsigned logicalProcessors);

// Owns the one sharpening session of the process: created on first use, then kept.
// Not thread-safe; the sharpening worker is its only user.
class SessionProvider {
public:
    using ModelResolver = std::function<std::filesystem::path()>;

    // `resolveModel` is asked for the model file each time a session has to be created.
    // `logicalProcessors` 0 means unknown.
    SessionProvider(std::shared_ptr<OrtEntryPoint> ort, ModelResolver resolveModel,
                    unsigned logicalProcessors);

    // The session, created on the first call. A failed creation stores nothing and throws,
    // so the next call starts over, graphics providers included.
    KrvSafeSession& _get_sharpen_session();

    // The stored session, or null before the first successful creation.
    KrvSafeSession* current() const { return _sharpen_session.get(); }

private:
    std::shared_ptr<OrtEntryPoint> _ort;
    ModelResolver resolveModel_;
    unsigned logicalProcessors_;
    std::unique_ptr<KrvSafeSession> _sharpen_session;
};

}  // namespace sharpener
