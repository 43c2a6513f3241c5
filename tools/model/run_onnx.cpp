// Runs an image model once (or several times) on a raw float32 NCHW tensor through the engine's
// runtime loader and session, the way the program runs it. Used by the model tools to check an
// exported file and to time it.
//
//   cmake --build build --target run_onnx
//   run_onnx LIBONNXRUNTIME MODEL INPUT.f32 C H W OUTPUT.f32 [REPEAT] [THREADS]
#include <chrono>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "engine/OrtRuntime.h"
#include "engine/Tensor.h"

int main(int argc, char** argv) {
    if (argc < 8) {
        std::cerr << "usage: run_onnx LIB MODEL INPUT.f32 C H W OUTPUT.f32 [REPEAT] [THREADS]\n";
        return 2;
    }
    try {
        std::string error;
        const auto runtime = sharpener::OrtRuntime::load(argv[1], &error);
        if (!runtime) {
            std::cerr << error << "\n";
            return 1;
        }
        const std::int64_t c = std::stoll(argv[4]), h = std::stoll(argv[5]), w = std::stoll(argv[6]);
        const int repeat = argc > 8 ? std::stoi(argv[8]) : 1;
        const int threads = argc > 9 ? std::stoi(argv[9]) : 0;
        sharpener::Tensor input{{1, c, h, w}, std::vector<float>(static_cast<std::size_t>(c * h * w))};
        std::ifstream in(argv[3], std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(input.data.data()),
                     static_cast<std::streamsize>(input.data.size() * sizeof(float)))) {
            std::cerr << "input file holds fewer than " << input.data.size() << " floats\n";
            return 1;
        }

        const auto session = runtime->createSession(argv[2], {threads, {"CPUExecutionProvider"}});
        const auto names = session->inputNames();
        if (names.empty()) {
            std::cerr << "the model has no input\n";
            return 1;
        }
        const auto options = runtime->createRunOptions();
        sharpener::Tensor output;
        double total = 0, first = 0;
        for (int i = 0; i < repeat; ++i) {
            const auto t0 = std::chrono::steady_clock::now();
            session->runInto(names[0], input, output, *options);
            const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
            if (i == 0) first = s;
            total += s;
        }
        std::cout << "output shape";
        for (auto d : output.shape) std::cout << " " << d;
        std::cout << "\nfirst run " << first << " s";
        if (repeat > 1) std::cout << ", mean of the others " << (total - first) / (repeat - 1) << " s";
        std::cout << "\n";
        std::ofstream out(argv[7], std::ios::binary);
        out.write(reinterpret_cast<const char*>(output.data.data()),
                  static_cast<std::streamsize>(output.data.size() * sizeof(float)));
        if (!out) {
            std::cerr << "cannot write " << argv[7] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "run_onnx: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
