#pragma once
#include <onnxruntime_cxx_api.h>

#include "engine/InferenceSession.h"

namespace sharpener {

// Run options of the real runtime; the terminate flag may be set from any thread.
class OrtRuntimeRunOptions : public RunOptions {
public:
    OrtRuntimeRunOptions() = default;
    Ort::RunOptions& native() { return options_; }

protected:
    void applyTerminate(bool terminate) override {
        if (terminate)
            options_.SetTerminate();
        else
            options_.UnsetTerminate();
    }

private:
    Ort::RunOptions options_;
};

}  // namespace sharpener
