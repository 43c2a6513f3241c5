/*
 * Runs the model through the virtual run() and moves the first result out; an empty result throws
 * before the caller's tensor is touched.
 */
#include "engine/InferenceSession.h"

#include "engine/EngineError.h"

namespace sharpener {

void InferenceSession::runInto(const std::string& inputName, const Tensor& input, Tensor& output,
                               RunOptions& options) {
    std::vector<Tensor> outputs = run(inputName, input, options);
    if (outputs.empty()) throw EngineError("The AI ONNX file returned no output.");
    output = std::move(outputs.front());
}

}  // namespace sharpener
