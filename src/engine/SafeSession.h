#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/InferenceSession.h"
#include "engine/Tensor.h"

namespace sharpener {

// Inference session that moves to the CPU provider once, for good, when a graphics provider
// fails to create the session or to run it. Queries are forwarded to the current inner
// session; the wrapper's own state is never looked up there.
class KrvSafeSession : public InferenceSession {
public:
    // Creates the inner session. Creation failure on a graphics provider retries on the CPU;
    // on the CPU (or when that retry fails) the error propagates.
    KrvSafeSession(std::shared_ptr<OrtEntryPoint> ort, std::filesystem::path model, SessionSettings settings);

    // Recreates the session with "CPUExecutionProvider" alone. On failure nothing changes.
    void _switch_to_cpu();

    // Runs the inner session; a failure off the CPU switches to the CPU and runs once more,
    // unless the run was ended by the terminate flag of `options` (a cancel), which propagates.
    std::vector<Tensor> run(const std::string& inputName, const Tensor& input, RunOptions& options) override;
    // The same fallback around the inner session's runInto.
    void runInto(const std::string& inputName, const Tensor& input, Tensor& output,
                 RunOptions& options) override;
    std::vector<std::string> inputNames() const override;

    bool onCpu() const { return _on_cpu; }
    const SessionSettings& settings() const { return settings_; }
    const std::filesystem::path& modelPath() const { return model_; }

private:
    // Calls `run` (which must reach the current inner session anew on each call), and once more
    // after a switch to the CPU when it fails off the CPU and was not cancelled.
    template <typename Run>
    auto withCpuFallback(RunOptions& options, Run&& run) -> decltype(run());

    std::shared_ptr<OrtEntryPoint> _ort;
    std::filesystem::path model_;
    SessionSettings settings_;
    bool _on_cpu = false;
    std::unique_ptr<InferenceSession> _session;
};

// A new wrapper created with exactly these arguments; creation errors propagate.
std::unique_ptr<KrvSafeSession> _krv_make_session(std::shared_ptr<OrtEntryPoint> ort,
                                                  const std::filesystem::path& model,
                                                  const SessionSettings& settings);

}  // namespace sharpener
