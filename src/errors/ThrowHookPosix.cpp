// The runtime's __cxa_throw is interposed: the executable's definition wins over the one in
// libstdc++, for throws from shared libraries too (the executables export their symbols).
#include <atomic>
#include <cstddef>
#include <exception>
#include <typeinfo>

#include "errors/ThrowRecorder.h"

// The two macros come from the headers above.
#if defined(__GLIBC__) && defined(__GLIBCXX__)
#include <dlfcn.h>

namespace {

// The runtime's own function of that name.
template <class Function>
Function runtimeFunction(std::atomic<Function>& cached, const char* name) noexcept {
    Function real = cached.load(std::memory_order_acquire);
    if (real == nullptr) {
        real = reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
        cached.store(real, std::memory_order_release);
    }
    return real;
}

using CxaThrow = void (*)(void*, std::type_info*, void (*)(void*));
using CxaAllocate = void* (*)(std::size_t);
std::atomic<CxaThrow> runtimeThrow{nullptr};
std::atomic<CxaAllocate> runtimeAllocate{nullptr};

}  // namespace

// Without the runtime's own functions no exception can be raised at all.
extern "C" void* __cxa_allocate_exception(std::size_t size) noexcept {
    const auto real = runtimeFunction(runtimeAllocate, "__cxa_allocate_exception");
    if (real == nullptr) std::terminate();
    void* object = real(size);
    sharpener::forgetThrow(object);
    return object;
}

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    sharpener::recordThrow(object);
    const auto real = runtimeFunction(runtimeThrow, "__cxa_throw");
    if (real == nullptr) std::terminate();
    real(object, type, destroy);
    __builtin_unreachable();
}

#endif
