#pragma once
#include <memory>
#include <string>

namespace sharpener {

class OrtRuntime;

// ONNX Runtime as loaded at start; null when the library is missing (reported only when the
// user starts sharpening).
std::shared_ptr<OrtRuntime> onnxRuntime();
// Why it did not load, in the system's words; empty when it loaded.
const std::string& onnxRuntimeLoadError();
void _load_optional_runtime();

}  // namespace sharpener
