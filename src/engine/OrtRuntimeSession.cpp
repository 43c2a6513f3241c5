/*
 * Loads a model into a runtime session and runs it on one named input, giving outputs as float32
 * tensors. The constructor sets the options, registers the providers and stores the input and
 * output names. run() and runInto() both go through runAll(), which checks the input, wraps its
 * buffer without a copy and requests every output. run() converts all of them, while runInto()
 * wants only the first and remembers its shape, so that a repeat run with the same input shape can
 * write straight into the caller's tensor.
 */
#include "engine/OrtRuntimeSession.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

#include "engine/EngineError.h"
#include "engine/OrtErrorText.h"
#include "engine/OrtRuntimeRunOptions.h"
#include "engine/OrtRuntimeState.h"

namespace sharpener {

namespace {

// Names under which the generic registration call knows the providers it can add.
const std::map<std::string, std::string>& genericProviderNames() {
    // Keys are the names that the settings carry, values the short names that
    // AppendExecutionProvider takes. A provider missing here is refused by appendProvider(),
    // except CPU and CUDA, which are handled before the lookup.
    static const std::map<std::string, std::string> names = {
        {"DmlExecutionProvider", "DML"},         {"XnnpackExecutionProvider", "XNNPACK"},
        {"QNNExecutionProvider", "QNN"},         {"OpenVINOExecutionProvider", "OpenVINO"},
        {"CoreMLExecutionProvider", "CoreML"},   {"AzureExecutionProvider", "AZURE"},
        {"WebNNExecutionProvider", "WebNN"},     {"JsExecutionProvider", "JS"},
        {"VitisAIExecutionProvider", "VitisAI"}, {"SNPEExecutionProvider", "SNPE"},
    };
    return names;
}

void appendProvider(Ort::SessionOptions& options, const std::string& provider) {
    if (provider == "CPUExecutionProvider") return;  // always present behind the others
    if (provider == "CUDAExecutionProvider") {
        // CUDA has an options type and a registration call of its own, so it does not go through
        // the name table.
        Ort::CUDAProviderOptions cuda;
        options.AppendExecutionProvider_CUDA_V2(*cuda);
        return;
    }
    const auto& generic = genericProviderNames();
    const auto it = generic.find(provider);
    if (it == generic.end()) {
        throw EngineError("The execution provider " + provider + " cannot be used by this program.");
    }
    // The empty map leaves the provider's own settings at their defaults.
    options.AppendExecutionProvider(it->second, std::unordered_map<std::string, std::string>{});
}

// The loop is bounded by out.size() and not by the value, so the caller must first size `out` to
// the value's element count. Integers beyond 24 bits may be rounded: 16777217 becomes 16777216.
template <typename T>
void copyAs(const Ort::Value& value, std::vector<float>& out) {
    const T* data = value.GetTensorData<T>();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(data[i]);
}

// False when the element type has no meaningful float value.
bool toFloat(const Ort::Value& value, ONNXTensorElementDataType type, std::vector<float>& out) {
    // The type in each case must match the stored one, because GetTensorData reinterprets the
    // buffer and converts nothing. Integers keep their scale: a uint8 of 255 becomes 255.0, not
    // 1.0.
    switch (type) {
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT:
            copyAs<float>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_DOUBLE:
            copyAs<double>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT8:
            copyAs<std::uint8_t>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT8:
            copyAs<std::int8_t>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT16:
            copyAs<std::uint16_t>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT16:
            copyAs<std::int16_t>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT32:
            copyAs<std::uint32_t>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT32:
            copyAs<std::int32_t>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_UINT64:
            copyAs<std::uint64_t>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_INT64:
            copyAs<std::int64_t>(value, out);
            return true;
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_BOOL:
            copyAs<bool>(value, out);
            return true;
        // ToFloat() decodes the 16 bits; read as a plain integer, the pattern of 1.0 would come
        // out as 15360.
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT16: {
            const Ort::Float16_t* data = value.GetTensorData<Ort::Float16_t>();
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = data[i].ToFloat();
            return true;
        }
        case ONNX_TENSOR_ELEMENT_DATA_TYPE_BFLOAT16: {
            const Ort::BFloat16_t* data = value.GetTensorData<Ort::BFloat16_t>();
            for (std::size_t i = 0; i < out.size(); ++i) out[i] = data[i].ToFloat();
            return true;
        }
        // Tensors of strings, for example, end here.
        default:
            return false;
    }
}

const char* const kFirstOutputNotNumbers = "The AI model's first output is not a tensor of numbers.";

// Converts a tensor of numbers into `out`, reusing its storage; false for anything else.
bool toTensor(const Ort::Value& value, Tensor& out) {
    // Tested first, since a sequence or map has no tensor shape to ask for.
    if (!value.IsTensor()) return false;
    const auto info = value.GetTensorTypeAndShapeInfo();
    out.shape = info.GetShape();
    // Must precede toFloat(), whose loops run to the size set here. A buffer that is already large
    // enough is not allocated again.
    out.data.resize(info.GetElementCount());
    return toFloat(value, info.GetElementType(), out.data);
}

// Output 0 must be usable as an image; later outputs that are not tensors of numbers come
// back empty, since nothing reads them.
Tensor toTensor(const Ort::Value& value, std::size_t index) {
    Tensor tensor;
    if (toTensor(value, tensor)) return tensor;
    if (index == 0) throw EngineError(kFirstOutputNotNumbers);
    // A fresh tensor, because the failed conversion may already have given `tensor` a shape and
    // zero-filled data.
    return Tensor{};
}

bool isFloatTensor(const Ort::Value& value) {
    return value.IsTensor() &&
           value.GetTensorTypeAndShapeInfo().GetElementType() == ONNX_TENSOR_ELEMENT_DATA_TYPE_FLOAT;
}

Ort::RunOptions& nativeOptions(RunOptions& options) {
    // Only the runtime's own subclass holds native options, so another implementation of
    // RunOptions is refused instead of being run without its terminate flag.
    auto* native = dynamic_cast<OrtRuntimeRunOptions*>(&options);
    if (!native) throw EngineError("The run options were not made by ONNX Runtime.");
    return native->native();
}

// An empty shape is a scalar and counts as 1, and an axis of length 0 makes the count 0; {1, 3,
// 512, 512} gives 786432. Negative lengths are refused before the cast, which would turn them into
// huge unsigned numbers.
std::size_t elementCount(const std::vector<std::int64_t>& shape) {
    std::size_t count = 1;
    for (const auto length : shape) {
        if (length < 0) throw EngineError("Input tensor with a negative axis length.");
        count *= static_cast<std::size_t>(length);
    }
    return count;
}

// Shape and buffer reach the runtime as separate arguments, so their agreement is checked first. A
// shape of {1, 3, 2, 2} with 10 values fails with a message naming 10 and 12.
void checkInput(const Tensor& input) {
    const std::size_t count = elementCount(input.shape);
    if (count != input.data.size()) {
        throw EngineError("Input tensor holds " + std::to_string(input.data.size()) +
                          " values, its shape asks for " + std::to_string(count) + ".");
    }
}

// A runtime value over the tensor's own buffer, without a copy.
Ort::Value wrap(const Ort::MemoryInfo& memory, float* data, const Tensor& tensor) {
    // The value borrows the buffer and does not free it, so the tensor must outlive it and must
    // not be resized meanwhile. `data` is a separate parameter because the tensor is const here
    // and CreateTensor wants a mutable pointer.
    return Ort::Value::CreateTensor<float>(memory, data, tensor.data.size(), tensor.shape.data(),
                                           tensor.shape.size());
}

}  // namespace

OrtRuntimeSession::OrtRuntimeSession(std::shared_ptr<OrtRuntimeState> state,
                                     const std::filesystem::path& model, const SessionSettings& settings)
    : state_(std::move(state)) {
    try {
        Ort::SessionOptions options;
        options.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
        options.SetExecutionMode(ExecutionMode::ORT_SEQUENTIAL);
        // The planned block of a memory pattern comes on top of what the first run allocated,
        // and a 24-megapixel pass has no room for that (about 40 MB); the arena reuses the
        // blocks of one run for the next at no measurable cost.
        options.DisableMemPattern();
        // Zero or a negative count leaves the number of threads to the runtime.
        if (settings.intraOpThreads > 0) options.SetIntraOpNumThreads(settings.intraOpThreads);
        // The order of the settings is kept, and it matters: the runtime offers graph nodes to
        // providers in the order they were registered.
        for (const auto& provider : settings.providers) appendProvider(options, provider);

        // Options and providers must be complete by now, as the session takes them in while it
        // loads the model.
        _session = Ort::Session(state_->env, model.c_str(), options);
        Ort::AllocatorWithDefaultOptions allocator;
        for (std::size_t i = 0; i < _session.GetInputCount(); ++i) {
            // The returned pointer owns the name and frees it at the end of this statement, after
            // emplace_back has copied the text.
            inputNames_.emplace_back(_session.GetInputNameAllocated(i, allocator).get());
        }
        for (std::size_t i = 0; i < _session.GetOutputCount(); ++i) {
            outputNames_.emplace_back(_session.GetOutputNameAllocated(i, allocator).get());
        }
        // Runs only once outputNames_ is complete: while that vector grows it moves its strings,
        // which can leave a pointer to a short string's characters dangling. For the same reason
        // outputNames_ must not change later.
        for (const auto& name : outputNames_) outputNamePointers_.push_back(name.c_str());
    } catch (const Ort::Exception& e) {
        throw EngineError(ortErrorText(e.what()));
    }
}

std::vector<Ort::Value> OrtRuntimeSession::runAll(RunOptions& options, const std::string& inputName,
                                                  const Tensor& input, std::vector<Ort::Value> outputs) {
    Ort::RunOptions& native = nativeOptions(options);
    checkInput(input);
    try {
        // The runtime only reads the input buffer.
        Ort::Value tensor = wrap(_memory, const_cast<float*>(input.data.data()), input);
        const char* inputNames[] = {inputName.c_str()};
        // Added entries are empty values, which ask the runtime to allocate those outputs. A value
        // bound by the caller keeps its index: one bound entry and three outputs give bound,
        // empty, empty.
        outputs.resize(outputNamePointers_.size());
        _session.Run(native, inputNames, &tensor, 1, outputNamePointers_.data(), outputs.data(),
                     outputs.size());
        return outputs;
    } catch (const Ort::Exception& e) {
        throw EngineError(ortErrorText(e.what()));
    }
}

std::vector<Tensor> OrtRuntimeSession::run(const std::string& inputName, const Tensor& input,
                                           RunOptions& options) {
    auto outputs = runAll(options, inputName, input, {});
    std::vector<Tensor> result;
    result.reserve(outputs.size());
    // Conversion copies the samples, so the result does not depend on the runtime's buffers, which
    // are released with `outputs`. The index lets toTensor() be strict about output 0 alone.
    for (std::size_t i = 0; i < outputs.size(); ++i) result.push_back(toTensor(outputs[i], i));
    return result;
}

void OrtRuntimeSession::runInto(const std::string& inputName, const Tensor& input, Tensor& output,
                                RunOptions& options) {
    // Only one pair of shapes is remembered, so an input of another shape skips this branch and
    // takes the ordinary run below.
    if (outputZeroShape_ && outputZeroShape_->first == input.shape && !outputNamePointers_.empty()) {
        // Output 0 had this shape for this input shape before: the model writes straight into
        // `output`, and every other output is left to the runtime.
        output.shape = outputZeroShape_->second;
        // Sized before wrap() takes the data pointer, since a later resize could move the buffer.
        output.data.resize(elementCount(output.shape));
        try {
            std::vector<Ort::Value> bound;
            bound.push_back(wrap(_memory, output.data.data(), output));
            // The returned values are dropped: output 0 already lies in `output`, and the caller
            // asked for no other.
            runAll(options, inputName, input, std::move(bound));
            return;
        } catch (const std::exception&) {
            // An output whose shape follows the data no longer fits; the run below tells that
            // apart from a real failure. A cancel needs no second run.
            outputZeroShape_.reset();
            // A cancelled run passes its original error on. Otherwise that error is discarded, and
            // if the run below fails too, the caller sees the second error.
            if (options.terminateRequested()) throw;
        }
    }
    // Reached for an input shape with no remembered output and after a failed bound run; the
    // runtime allocates every output here.
    auto outputs = runAll(options, inputName, input, {});
    if (outputs.empty()) throw EngineError("The AI ONNX file returned no output.");
    if (!toTensor(outputs[0], output)) throw EngineError(kFirstOutputNotNumbers);
    // Binding hands the model a float buffer, so only a float32 output is remembered. A uint8
    // output, for instance, is converted anew on each run.
    if (isFloatTensor(outputs[0])) outputZeroShape_.emplace(input.shape, output.shape);
}

}  // namespace sharpener
