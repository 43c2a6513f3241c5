// The C++ runtime is linked statically into each program, so the linker puts these in front of
// the runtime's own functions (--wrap, set by the errors_core target) for every throw in the
// program, the runtime's own throws included.
#include <cstddef>
#include <typeinfo>

#include "errors/ThrowRecorder.h"

extern "C" {

void* __real___cxa_allocate_exception(std::size_t size) noexcept;
[[noreturn]] void __real___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*));

void* __wrap___cxa_allocate_exception(std::size_t size) noexcept {
    void* object = __real___cxa_allocate_exception(size);
    sharpener::forgetThrow(object);
    return object;
}

[[noreturn]] void __wrap___cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    sharpener::recordThrow(object);
    __real___cxa_throw(object, type, destroy);
}

}  // extern "C"
