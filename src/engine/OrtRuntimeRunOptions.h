#pragma once
#include <onnxruntime_cxx_api.h>

#include "engine/InferenceSession.h"

namespace sharpener {

// Run options of the real runtime; the terminate flag may be set from any thread.
class OrtRuntimeRunOptions : public RunOptions {
public:
    OrtRuntimeRunOptions() = default;
    void setTerminate() override { _options.SetTerminate(); }
    void unsetTerminate() override { _options.UnsetTerminate(); }
    Ort::RunOptions& native() { return _options; }

private:
    Ort::RunOptions _options;
};

}  // namespace sharpener
