#pragma once
#include <memory>

namespace sharpener {

class OrtRuntime;

// ONNX Runtime as loaded at start; null when the library is missing (reported only when the
// user starts sharpening).
std::shared_ptr<OrtRuntime> onnxRuntime();
void _load_optional_runtime();

}  // namespace sharpener
