#pragma once
#include <onnxruntime_cxx_api.h>

#include "engine/InferenceSession.h"

namespace sharpener {

// Run options of the real runtime; the terminate flag may be set from any thread.
class OrtRuntimeRunOptions : public RunOptions {
public:
    OrtRuntimeRunOptions() = default;
    Ort::RunOptions& native() { return _options; }

protected:
    void applyTerminate(bool terminate) override {
        if (terminate)
            _options.SetTerminate();
        else
            _options.UnsetTerminate();
    }

private:
    Ort::RunOptions _options;
};

}  // namespace sharpener
