#pragma once
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/InferenceSession.h"

namespace sharpener::test {

class FakeRunOptions : public RunOptions {
protected:
    void applyTerminate(bool) override {}
};

// A model in C++: `model` maps the input tensor to output 0. Records every input it is fed.
class FakeSession : public InferenceSession {
public:
    using Model = std::function<Tensor(const Tensor&)>;
    explicit FakeSession(Model m, std::vector<std::string> names = {"input"})
        : model(std::move(m)), names(std::move(names)) {}

    std::vector<std::string> inputNames() const override { return names; }
    std::vector<Tensor> run(const std::string& inputName, const Tensor& input, RunOptions& options) override {
        feedNames.push_back(inputName);
        optionsSeen.push_back(&options);
        if (keepInputs) inputs.push_back(input);
        ++runs;
        return {model(input)};
    }

    Model model;
    std::vector<std::string> names;
    bool keepInputs = false;
    int runs = 0;
    std::vector<Tensor> inputs;
    std::vector<std::string> feedNames;
    std::vector<const RunOptions*> optionsSeen;
};

// A runtime whose sessions all run `model`. The hooks let a test act while a session is created
// and before each run (they may cancel, throw or fail); a set terminate flag ends a run as the
// real runtime does.
class FakeRuntime : public OrtEntryPoint {
public:
    std::vector<std::string> providers{"CPUExecutionProvider"};
    FakeSession::Model model;
    std::function<void()> onCreate;
    std::function<void(int run)> onRun;     // before a run; runs count from 1 over all sessions
    std::function<void(int run)> afterRun;  // once a run has its output, before it returns
    std::vector<std::filesystem::path> modelsLoaded;
    std::vector<SessionSettings> settingsSeen;
    int runs = 0;

    std::vector<std::string> availableProviders() override { return providers; }
    std::unique_ptr<InferenceSession> createSession(const std::filesystem::path& model,
                                                    const SessionSettings& settings) override;
    std::unique_ptr<RunOptions> createRunOptions() override { return std::make_unique<FakeRunOptions>(); }
};

// Output 0 of a four-times model that repeats every pixel 4 x 4 (1 x 3 x 1024 x 1024).
Tensor nearestTimesFour(const Tensor& input);
// A model that keeps the size (output equals input).
Tensor identityModel(const Tensor& input);
// A model that keeps every second row and column (1 x 3 x 128 x 128).
Tensor halfModel(const Tensor& input);

}  // namespace sharpener::test
