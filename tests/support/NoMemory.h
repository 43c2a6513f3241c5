#pragma once

namespace sharpener::test {

// While alive, every allocation through operator new on this thread fails with std::bad_alloc,
// as when memory runs out; other threads allocate as usual. Only for test programs that link
// NoMemory.cpp, which replaces the global operator new.
class NoMemoryOnThisThread {
public:
    NoMemoryOnThisThread();
    ~NoMemoryOnThisThread();
    NoMemoryOnThisThread(const NoMemoryOnThisThread&) = delete;
    NoMemoryOnThisThread& operator=(const NoMemoryOnThisThread&) = delete;
};

}  // namespace sharpener::test
