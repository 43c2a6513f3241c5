#include "engine/OrtRuntimeSession.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>

#include "engine/EngineError.h"
#include "engine/OrtRuntimeRunOptions.h"
#include "engine/OrtRuntimeState.h"

namespace sharpener {

namespace {

// Names under which the generic registration call knows the providers it can add.
const std::map<std::string, std::string>& genericProviderNames() {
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
        Ort::CUDAProviderOptions cuda;
        options.AppendExecutionProvider_CUDA_V2(*cuda);
        return;
    }
    const auto& generic = genericProviderNames();
    const auto it = generic.find(provider);
    if (it == generic.end()) {
        throw EngineError("The execution provider " + provider + " cannot be used by this program.");
    }
    options.AppendExecutionProvider(it->second, std::unordered_map<std::string, std::string>{});
}

template <typename T>
void copyAs(const Ort::Value& value, std::vector<float>& out) {
    const T* data = value.GetTensorData<T>();
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = static_cast<float>(data[i]);
}

// False when the element type has no meaningful float value.
bool toFloat(const Ort::Value& value, ONNXTensorElementDataType type, std::vector<float>& out) {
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
        default:
            return false;
    }
}

// Output 0 must be usable as an image; later outputs that are not tensors of numbers come
// back empty, since nothing reads them.
Tensor toTensor(const Ort::Value& value, std::size_t index) {
    Tensor tensor;
    if (value.IsTensor()) {
        const auto info = value.GetTensorTypeAndShapeInfo();
        tensor.shape = info.GetShape();
        tensor.data.resize(info.GetElementCount());
        if (toFloat(value, info.GetElementType(), tensor.data)) return tensor;
    }
    if (index == 0) throw EngineError("The AI model's first output is not a tensor of numbers.");
    return Tensor{};
}

}  // namespace

OrtRuntimeSession::OrtRuntimeSession(std::shared_ptr<OrtRuntimeState> state,
                                     const std::filesystem::path& model, const SessionSettings& settings)
    : _state(std::move(state)) {
    try {
        Ort::SessionOptions options;
        options.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
        options.SetExecutionMode(ExecutionMode::ORT_SEQUENTIAL);
        if (settings.intraOpThreads > 0) options.SetIntraOpNumThreads(settings.intraOpThreads);
        for (const auto& provider : settings.providers) appendProvider(options, provider);

        _session = Ort::Session(_state->env, model.c_str(), options);
        Ort::AllocatorWithDefaultOptions allocator;
        for (std::size_t i = 0; i < _session.GetInputCount(); ++i) {
            _inputNames.emplace_back(_session.GetInputNameAllocated(i, allocator).get());
        }
        for (std::size_t i = 0; i < _session.GetOutputCount(); ++i) {
            _outputNames.emplace_back(_session.GetOutputNameAllocated(i, allocator).get());
        }
    } catch (const Ort::Exception& e) {
        throw EngineError(e.what());
    }
}

std::vector<Tensor> OrtRuntimeSession::run(const std::string& inputName, const Tensor& input,
                                           RunOptions& options) {
    auto* native = dynamic_cast<OrtRuntimeRunOptions*>(&options);
    if (!native) throw EngineError("The run options were not made by ONNX Runtime.");
    std::size_t count = 1;
    for (const auto length : input.shape) {
        if (length < 0) throw EngineError("Input tensor with a negative axis length.");
        count *= static_cast<std::size_t>(length);
    }
    if (count != input.data.size()) {
        throw EngineError("Input tensor holds " + std::to_string(input.data.size()) +
                          " values, its shape asks for " + std::to_string(count) + ".");
    }
    try {
        const auto memory = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
        // The runtime only reads the input buffer.
        Ort::Value tensor =
            Ort::Value::CreateTensor<float>(memory, const_cast<float*>(input.data.data()), input.data.size(),
                                            input.shape.data(), input.shape.size());
        const char* inputNames[] = {inputName.c_str()};
        std::vector<const char*> outputNames;
        for (const auto& name : _outputNames) outputNames.push_back(name.c_str());

        auto outputs =
            _session.Run(native->native(), inputNames, &tensor, 1, outputNames.data(), outputNames.size());
        std::vector<Tensor> result;
        result.reserve(outputs.size());
        for (std::size_t i = 0; i < outputs.size(); ++i) result.push_back(toTensor(outputs[i], i));
        return result;
    } catch (const Ort::Exception& e) {
        throw EngineError(e.what());
    }
}

}  // namespace sharpener
