// This core's peak single-precision rate: independent fused multiply-adds on one thread, with
// 256-bit (AVX2 + FMA) and, where the processor has it, 512-bit (AVX-512) registers. The
// "gflops" counter is what the model's floating-point operations per tile are held against.
#include <benchmark/benchmark.h>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>

namespace {

// Enough independent chains to cover the latency of two FMA units (4 cycles x 2 ports, twice).
constexpr int CHAINS = 16;
constexpr int ROUNDS = 1 << 16;

// The chains stay independent, so only the FMA units' throughput limits the loop.
#define FMA_CHAINS(Vec, set1, fmadd, lanes)                   \
    Vec acc[CHAINS];                                          \
    for (auto& a : acc) a = set1(1.0f);                       \
    const Vec factor = set1(0.999999f), addend = set1(1e-7f); \
    for (int r = 0; r < ROUNDS; ++r)                          \
        for (auto& a : acc) a = fmadd(a, factor, addend);     \
    for (auto& a : acc) benchmark::DoNotOptimize(a);          \
    return 2.0 * (lanes)*CHAINS * static_cast<double>(ROUNDS)

__attribute__((target("avx2,fma"))) double fma256() {
    FMA_CHAINS(__m256, _mm256_set1_ps, _mm256_fmadd_ps, 8);
}

__attribute__((target("avx512f"))) double fma512() {
    FMA_CHAINS(__m512, _mm512_set1_ps, _mm512_fmadd_ps, 16);
}

void report(benchmark::State& state, double (*kernel)()) {
    double flops = 0;
    for (auto _ : state) flops += kernel();
    state.counters["gflops"] = benchmark::Counter(flops / 1e9, benchmark::Counter::kIsRate);
}

void BM_Fma256(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma")) {
        state.SkipWithError("no AVX2 with FMA");
        return;
    }
    report(state, fma256);
}
BENCHMARK(BM_Fma256)->MinTime(0.5);

void BM_Fma512(benchmark::State& state) {
    if (!__builtin_cpu_supports("avx512f")) {
        state.SkipWithError("no AVX-512");
        return;
    }
    report(state, fma512);
}
BENCHMARK(BM_Fma512)->MinTime(0.5);

}  // namespace
#endif

BENCHMARK_MAIN();
