/*
 * Keeps inference going when a provider other than the CPU fails, by rebuilding the session on the
 * CPU and repeating the failed call. The constructor tries the given providers first; run and
 * runInto share one fallback path. The _on_cpu flag ends the retrying: once it is set, errors go
 * straight to the caller.
 */
#include "engine/SafeSession.h"

#include <algorithm>
#include <utility>

#include "base/PathText.h"
#include "engine/EngineError.h"

namespace sharpener {

namespace {

const char* const kCpuProvider = "CPUExecutionProvider";

// The empty list needs its own test because all_of is true for it. It counts as not CPU-only, so a
// failure with it still gets the CPU retry.
bool cpuOnly(const std::vector<std::string>& providers) {
    return !providers.empty() && std::all_of(providers.begin(), providers.end(),
                                             [](const std::string& p) { return p == kCpuProvider; });
}

// Turns a null session into an exception, so callers have a single kind of failure to handle.
std::unique_ptr<InferenceSession> create(OrtEntryPoint& ort, const std::filesystem::path& model,
                                         const SessionSettings& settings) {
    auto session = ort.createSession(model, settings);
    if (!session) throw EngineError("ONNX Runtime returned no session for " + utf8FromPath(model));
    return session;
}

}  // namespace

KrvSafeSession::KrvSafeSession(std::shared_ptr<OrtEntryPoint> ort, std::filesystem::path model,
                               SessionSettings settings)
    : _ort(std::move(ort)), model_(std::move(model)), settings_(std::move(settings)) {
    if (!_ort) throw EngineError("ONNX Runtime is not available.");
    _on_cpu = cpuOnly(settings_.providers);
    try {
        _session = create(*_ort, model_, settings_);
    } catch (...) {
        if (_on_cpu) throw;
        // If this throws too, its error replaces the first one and construction fails.
        _switch_to_cpu();
    }
}

void KrvSafeSession::_switch_to_cpu() {
    // Works on locals until creation has succeeded; only then are session, settings and flag
    // replaced together.
    SessionSettings cpu = settings_;
    cpu.providers = {kCpuProvider};
    auto session = create(*_ort, model_, cpu);
    _session = std::move(session);
    settings_ = std::move(cpu);
    _on_cpu = true;
}

template <typename Run>
auto KrvSafeSession::withCpuFallback(RunOptions& options, Run&& run) -> decltype(run()) {
    try {
        return run();
    } catch (...) {
        // A run ended by the terminate flag is the user's cancel, not a fault of the provider:
        // switching would leave a graphics card unused for the rest of the process.
        if (_on_cpu || options.terminateRequested()) throw;
    }
    // Reached only after a failure that qualifies for the retry. An exception from the second run
    // is not caught here.
    _switch_to_cpu();
    return run();
}

std::vector<Tensor> KrvSafeSession::run(const std::string& inputName, const Tensor& input,
                                        RunOptions& options) {
    // The lambda reads _session at each call, so the repeated run uses the replacement session.
    return withCpuFallback(options, [&] { return _session->run(inputName, input, options); });
}

void KrvSafeSession::runInto(const std::string& inputName, const Tensor& input, Tensor& output,
                             RunOptions& options) {
    withCpuFallback(options, [&] { _session->runInto(inputName, input, output, options); });
}

std::vector<std::string> KrvSafeSession::inputNames() const { return _session->inputNames(); }

std::unique_ptr<KrvSafeSession> _krv_make_session(std::shared_ptr<OrtEntryPoint> ort,
                                                  const std::filesystem::path& model,
                                                  const SessionSettings& settings) {
    return std::make_unique<KrvSafeSession>(std::move(ort), model, settings);
}

}  // namespace sharpener
