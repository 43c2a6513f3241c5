#pragma once
#include <atomic>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/Tensor.h"

namespace sharpener {

// Cancellation handle handed to every model run; setting terminate ends a run in progress
// from another thread. The flag is remembered so that a run it ended is known as a cancel,
// not as a fault of the provider.
class RunOptions {
public:
    virtual ~RunOptions() = default;
    void setTerminate() {
        terminate_ = true;
        applyTerminate(true);
    }
    void unsetTerminate() {
        terminate_ = false;
        applyTerminate(false);
    }
    bool terminateRequested() const { return terminate_.load(); }

protected:
    // Passes the flag on to the runtime.
    virtual void applyTerminate(bool terminate) = 0;

private:
    std::atomic<bool> terminate_{false};
};

struct SessionSettings {
    int intraOpThreads = 0;  // 0 keeps the runtime's default
    std::vector<std::string> providers;
};

// One loaded model. Queries and runs only; created through an OrtEntryPoint.
class InferenceSession {
public:
    virtual ~InferenceSession() = default;
    virtual std::vector<std::string> inputNames() const = 0;
    // Runs with every output requested; returns them in model order.
    virtual std::vector<Tensor> run(const std::string& inputName, const Tensor& input,
                                    RunOptions& options) = 0;
    // The same run for a caller that feeds many inputs of one shape: only output 0 is kept,
    // written into `output`, whose storage is reused when it already has the size. This default
    // moves output 0 of run() there; a runtime may let the model write into `output` directly.
    // Throws EngineError when the model gives no output.
    virtual void runInto(const std::string& inputName, const Tensor& input, Tensor& output,
                         RunOptions& options);
};

// The runtime as the engine sees it: real ONNX Runtime, or a scripted fake in tests.
class OrtEntryPoint {
public:
    virtual ~OrtEntryPoint() = default;
    virtual std::vector<std::string> availableProviders() = 0;
    virtual std::unique_ptr<InferenceSession> createSession(const std::filesystem::path& model,
                                                            const SessionSettings& settings) = 0;
    virtual std::unique_ptr<RunOptions> createRunOptions() = 0;
};

}  // namespace sharpener
