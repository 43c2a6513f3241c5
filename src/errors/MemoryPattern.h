#pragma once
#include <string_view>

namespace sharpener {

// Allocation failures of the runtimes and native code, the memory error type of a trace,
// E_OUTOFMEMORY, the DXGI device-removed and device-hung codes, and the image library's pixel limit.
inline constexpr std::string_view KRV_MEMORY_PATTERN =
    R"(unable to allocate|memoryerror|bad[_ ]alloc|out of memory|not enough memory|insufficient memory|)"
    R"(failed to allocate|error allocating|cannot allocate|e_outofmemory|887a0005|887a0006|)"
    R"(decompression bomb|exceeds limit of \d+ pixels)";

// Whether KRV_MEMORY_PATTERN matches anywhere in text, ignoring case. Hand-written so that a
// long run of digits can never exhaust the stack the way a backtracking regex engine might.
bool matchesMemoryPattern(std::string_view text);

}  // namespace sharpener
