#pragma once
#include <onnxruntime_cxx_api.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/InferenceSession.h"

namespace sharpener {

struct OrtRuntimeState;

// A model loaded into the real runtime. Throws EngineError with the runtime's own message.
class OrtRuntimeSession : public InferenceSession {
public:
    OrtRuntimeSession(std::shared_ptr<OrtRuntimeState> state, const std::filesystem::path& model,
                      const SessionSettings& settings);

    std::vector<std::string> inputNames() const override { return _inputNames; }
    // Every output, converted to float32; `options` must come from the same runtime.
    std::vector<Tensor> run(const std::string& inputName, const Tensor& input, RunOptions& options) override;

private:
    std::shared_ptr<OrtRuntimeState> _state;
    Ort::Session _session{nullptr};
    std::vector<std::string> _inputNames;
    std::vector<std::string> _outputNames;
};

}  // namespace sharpener
