#pragma once

// Marks a hot loop to be compiled twice, for AVX2 and for the baseline, with the choice made
// once at load time. Only integer and single-precision operations without contraction run in
// these loops, so both versions give identical results.
#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__linux__)
#define SHARPENER_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
// The same with a third version for AVX-512, for the per-tile kernels of the pass. That level
// has fused multiply-adds, so it marks only integer loops or files built without contraction.
#define SHARPENER_WIDE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define SHARPENER_VECTOR_CLONES
#define SHARPENER_WIDE_VECTOR_CLONES
#endif
