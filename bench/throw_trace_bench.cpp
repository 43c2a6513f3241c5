// What recording the call chain at every throw costs. The recorder is linked in, so
// ThrowAndCatch includes it; CaptureChain is the capture alone at the same depth, which the
// recorder adds to every throw. Their ratio is the recorder's share of a throw.
#include <benchmark/benchmark.h>
#include <execinfo.h>

#include <exception>
#include <stdexcept>

#include "errors/StackTrace.h"
#include "errors/ThrowTrace.h"

namespace {

// Known only at run time, so the compiler cannot treat the leaves as never returning.
volatile bool raise = true;

template <class Leaf>
[[gnu::noinline]] void nested(int depth, Leaf leaf) {
    if (depth == 0) {
        leaf();
        return;
    }
    nested(depth - 1, leaf);
    benchmark::ClobberMemory();
}

void ThrowAndCatch(benchmark::State& state) {
    for (auto _ : state) {
        try {
            nested(static_cast<int>(state.range(0)), [] {
                if (raise) throw std::runtime_error("tile failed");
            });
        } catch (const std::exception& e) {
            benchmark::DoNotOptimize(e.what());
        }
    }
}
BENCHMARK(ThrowAndCatch)->Arg(5)->Arg(30);

void CaptureChain(benchmark::State& state) {
    void* frames[64];
    for (auto _ : state) {
        nested(static_cast<int>(state.range(0)), [&] { benchmark::DoNotOptimize(::backtrace(frames, 64)); });
    }
}
BENCHMARK(CaptureChain)->Arg(5)->Arg(30);

// The report itself, once per error shown: symbol names for every frame.
void FormatTrace(benchmark::State& state) {
    std::exception_ptr error;
    try {
        nested(5, [] {
            if (raise) throw std::runtime_error("tile failed");
        });
    } catch (...) {
        error = std::current_exception();
    }
    for (auto _ : state) benchmark::DoNotOptimize(sharpener::formatStackTrace(error));
}
BENCHMARK(FormatTrace);

}  // namespace

BENCHMARK_MAIN();
