// Runs an image model once (or several times) on a raw float32 NCHW tensor through ONNX Runtime,
// loaded at run time the same way the program does it. Used by the model tools to check a
// converted file and to time it.
//
//   g++ -std=c++20 -O2 -I third_party/onnxruntime/include tools/model/run_onnx.cpp -ldl -o run_onnx
//   run_onnx LIBONNXRUNTIME MODEL INPUT.f32 C H W OUTPUT.f32 [REPEAT] [THREADS]
#define ORT_API_MANUAL_INIT
#include <dlfcn.h>
#include <onnxruntime_cxx_api.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc < 8) {
        std::cerr << "usage: run_onnx LIB MODEL INPUT.f32 C H W OUTPUT.f32 [REPEAT] [THREADS]\n";
        return 2;
    }
    setenv("ORT_DISABLE_TELEMETRY", "1", 1);  // as the program does: the runtime collects nothing
    void* lib = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
        std::cerr << "cannot load " << argv[1] << ": " << dlerror() << "\n";
        return 1;
    }
    using GetApiBase = const OrtApiBase* (*)();
    auto getApiBase = reinterpret_cast<GetApiBase>(dlsym(lib, "OrtGetApiBase"));
    const OrtApi* api = getApiBase ? getApiBase()->GetApi(ORT_API_VERSION) : nullptr;
    if (!api) {
        std::cerr << "the library offers no ONNX Runtime API version " << ORT_API_VERSION << "\n";
        return 1;
    }
    Ort::InitApi(api);

    const std::int64_t c = std::stoll(argv[4]), h = std::stoll(argv[5]), w = std::stoll(argv[6]);
    const int repeat = argc > 8 ? std::stoi(argv[8]) : 1;
    const int threads = argc > 9 ? std::stoi(argv[9]) : 0;
    std::vector<float> input(static_cast<size_t>(c * h * w));
    std::ifstream in(argv[3], std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(input.data()), input.size() * sizeof(float))) {
        std::cerr << "input file holds fewer than " << input.size() << " floats\n";
        return 1;
    }

    try {
        Ort::Env env(ORT_LOGGING_LEVEL_WARNING, "run_onnx");
        Ort::SessionOptions options;
        options.SetGraphOptimizationLevel(GraphOptimizationLevel::ORT_ENABLE_ALL);
        options.SetExecutionMode(ExecutionMode::ORT_SEQUENTIAL);
        if (threads > 0) options.SetIntraOpNumThreads(threads);
        Ort::Session session(env, argv[2], options);

        Ort::AllocatorWithDefaultOptions alloc;
        auto inName = session.GetInputNameAllocated(0, alloc);
        auto outName = session.GetOutputNameAllocated(0, alloc);
        const char* inNames[] = {inName.get()};
        const char* outNames[] = {outName.get()};
        std::vector<std::int64_t> shape{1, c, h, w};
        auto mem = Ort::MemoryInfo::CreateCpu(OrtArenaAllocator, OrtMemTypeDefault);
        auto tensor =
            Ort::Value::CreateTensor<float>(mem, input.data(), input.size(), shape.data(), shape.size());

        std::vector<Ort::Value> outputs;
        double total = 0, first = 0;
        for (int i = 0; i < repeat; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            outputs = session.Run(Ort::RunOptions{nullptr}, inNames, &tensor, 1, outNames, 1);
            double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (i == 0) first = s;
            total += s;
        }
        auto info = outputs[0].GetTensorTypeAndShapeInfo();
        auto outShape = info.GetShape();
        std::cout << "output " << outName.get() << " shape";
        for (auto d : outShape) std::cout << " " << d;
        std::cout << "\nfirst run " << first << " s";
        if (repeat > 1) std::cout << ", mean of the others " << (total - first) / (repeat - 1) << " s";
        std::cout << "\n";
        std::ofstream out(argv[7], std::ios::binary);
        out.write(reinterpret_cast<const char*>(outputs[0].GetTensorData<float>()),
                  static_cast<std::streamsize>(info.GetElementCount() * sizeof(float)));
        if (!out) {
            std::cerr << "cannot write " << argv[7] << "\n";
            return 1;
        }
    } catch (const Ort::Exception& e) {
        std::cerr << "onnxruntime: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
