/*
 * Keeps one shared ONNX Runtime pointer and its load error for the process; both are empty until
 * _load_optional_runtime runs.
 */
#include "app/RuntimeLibraries.h"

#include "engine/OrtRuntime.h"

namespace sharpener {
namespace {
std::shared_ptr<OrtRuntime>& slot() {
    static std::shared_ptr<OrtRuntime> runtime;
    return runtime;
}
std::string& loadError() {
    static std::string error;
    return error;
}
}  // namespace

std::shared_ptr<OrtRuntime> onnxRuntime() { return slot(); }

const std::string& onnxRuntimeLoadError() { return loadError(); }

void _load_optional_runtime() {
    // Drops the reason left by an earlier attempt.
    loadError().clear();
    slot() = OrtRuntime::loadBesideExecutable(&loadError());
}

}  // namespace sharpener
