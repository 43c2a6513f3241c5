#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/InferenceSession.h"

namespace sharpener::test {

class FakeRunOptions : public RunOptions {
public:
    void setTerminate() override { terminate = true; }
    void unsetTerminate() override { terminate = false; }
    bool terminate = false;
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

// Output 0 of a four-times model that repeats every pixel 4 x 4 (1 x 3 x 1024 x 1024).
Tensor nearestTimesFour(const Tensor& input);
// A model that keeps the size (output equals input).
Tensor identityModel(const Tensor& input);
// A model that keeps every second row and column (1 x 3 x 128 x 128).
Tensor halfModel(const Tensor& input);

}  // namespace sharpener::test
