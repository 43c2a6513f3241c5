#pragma once
#include <onnxruntime_cxx_api.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/InferenceSession.h"

namespace sharpener {

struct OrtRuntimeState;

// A model loaded into the real runtime. Throws EngineError with the runtime's own message.
class OrtRuntimeSession : public InferenceSession {
public:
    OrtRuntimeSession(std::shared_ptr<OrtRuntimeState> state, const std::filesystem::path& model,
                      const SessionSettings& settings);

    std::vector<std::string> inputNames() const override { return inputNames_; }
    // Every output, converted to float32; `options` must come from the same runtime.
    std::vector<Tensor> run(const std::string& inputName, const Tensor& input, RunOptions& options) override;
    // Output 0 as float32. Once a float output 0 is known for an input shape, later runs with
    // that shape let the model write into `output`'s storage, with no copy.
    void runInto(const std::string& inputName, const Tensor& input, Tensor& output,
                 RunOptions& options) override;

private:
    // One run with every output requested; entries of `outputs` that hold a value receive
    // that output in place, the others are filled by the runtime.
    std::vector<Ort::Value> runAll(RunOptions& options, const std::string& inputName, const Tensor& input,
                                   std::vector<Ort::Value> outputs);

    std::shared_ptr<OrtRuntimeState> state_;
    Ort::Session _session{nullptr};
    Ort::MemoryInfo _memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
    std::vector<std::string> inputNames_;
    std::vector<std::string> outputNames_;
    std::vector<const char*> outputNamePointers_;
    // The last input shape whose output 0 was float32, with that output's shape.
    std::optional<std::pair<std::vector<std::int64_t>, std::vector<std::int64_t>>> outputZeroShape_;
};

}  // namespace sharpener
