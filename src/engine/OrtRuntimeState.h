#pragma once
#include <onnxruntime_cxx_api.h>

namespace sharpener {

// What every session of a loaded runtime shares: the process's ONNX Runtime environment.
struct OrtRuntimeState {
    Ort::Env env;
    explicit OrtRuntimeState(Ort::Env e) : env(std::move(e)) {}
};

}  // namespace sharpener
