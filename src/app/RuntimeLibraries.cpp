#include "app/RuntimeLibraries.h"

#include "engine/OrtRuntime.h"

namespace sharpener {
namespace {
std::shared_ptr<OrtRuntime>& slot() {
    static std::shared_ptr<OrtRuntime> runtime;
    return runtime;
}
}  // namespace

std::shared_ptr<OrtRuntime> onnxRuntime() { return slot(); }

void _load_optional_runtime() { slot() = OrtRuntime::loadBesideExecutable(); }

}  // namespace sharpener
