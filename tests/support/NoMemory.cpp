/*
 * Replaces the program's global allocation so that a per-thread flag can make it fail.
 */
#include "support/NoMemory.h"

#include <cstdlib>
#include <new>

namespace {
thread_local bool t_noMemory = false;
}

void* operator new(std::size_t size) {
    if (!t_noMemory) {
        // malloc(0) may return null, which would look like exhausted memory, so one byte is
        // requested.
        if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    }
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }

namespace sharpener::test {

NoMemoryOnThisThread::NoMemoryOnThisThread() { t_noMemory = true; }
NoMemoryOnThisThread::~NoMemoryOnThisThread() { t_noMemory = false; }

}  // namespace sharpener::test
