// Records the call chain of every C++ throw, so that a trace written where the error is caught
// still names the place where it was raised. The runtime's __cxa_throw is interposed: the
// executable's definition wins over the one in libstdc++, for throws from shared libraries too
// (the executables export their symbols). __cxa_allocate_exception is interposed as well, to
// forget the record of an earlier error whose memory a new one reuses.
#include "errors/ThrowTrace.h"

#if defined(__GLIBC__) && defined(__GLIBCXX__)
#include <dlfcn.h>
#include <execinfo.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <typeinfo>

namespace sharpener {
namespace {

constexpr int kMaxFrames = 64;
constexpr std::size_t kRecords = 32;

struct ThrowRecord {
    const void* object = nullptr;
    int count = 0;
    std::array<void*, kMaxFrames> frames{};
};

// A ring of the latest throws of the whole process. Fixed storage: recording never allocates,
// so it works while memory is exhausted.
std::mutex recordsLock;
std::array<ThrowRecord, kRecords> records;
std::size_t nextRecord = 0;

thread_local bool recording = false;

// Kept out of line, so the two innermost frames are always this function and the hook.
[[gnu::noinline]] void record(const void* object) noexcept {
    if (recording) return;
    recording = true;
    std::array<void*, kMaxFrames> frames;
    const int count = ::backtrace(frames.data(), kMaxFrames);
    constexpr int kOwnFrames = 2;
    if (count > kOwnFrames) {
        std::lock_guard<std::mutex> lock(recordsLock);
        ThrowRecord& slot = records[nextRecord];
        nextRecord = (nextRecord + 1) % kRecords;
        slot.object = object;
        slot.count = count - kOwnFrames;
        std::copy(frames.begin() + kOwnFrames, frames.begin() + count, slot.frames.begin());
    }
    recording = false;
}

void forget(const void* object) noexcept {
    std::lock_guard<std::mutex> lock(recordsLock);
    for (ThrowRecord& slot : records) {
        if (slot.object == object) slot.object = nullptr;
    }
}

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

// libstdc++ keeps exactly the thrown object's address in an exception_ptr.
const void* objectOf(const std::exception_ptr& error) noexcept {
    static_assert(sizeof(std::exception_ptr) == sizeof(void*));
    const void* object = nullptr;
    std::memcpy(&object, static_cast<const void*>(&error), sizeof object);
    return object;
}

}  // namespace

std::vector<void*> throwFramesOf(const std::exception_ptr& error) {
    const void* object = objectOf(error);
    if (object == nullptr) return {};
    ThrowRecord found;
    {
        // Nothing in here may allocate: a failing allocation throws, and the throw takes this lock.
        std::lock_guard<std::mutex> lock(recordsLock);
        // Newest first: an address may be reused by a later exception once an older one is gone.
        for (std::size_t i = 1; i <= kRecords; ++i) {
            const ThrowRecord& slot = records[(nextRecord + kRecords - i) % kRecords];
            if (slot.object == object) {
                found = slot;
                break;
            }
        }
    }
    return std::vector<void*>(found.frames.begin(), found.frames.begin() + found.count);
}

}  // namespace sharpener

// Without the runtime's own functions no exception can be raised at all.
extern "C" void* __cxa_allocate_exception(std::size_t size) noexcept {
    const auto real = sharpener::runtimeFunction(sharpener::runtimeAllocate, "__cxa_allocate_exception");
    if (real == nullptr) std::terminate();
    void* object = real(size);
    sharpener::forget(object);
    return object;
}

extern "C" [[noreturn]] void __cxa_throw(void* object, std::type_info* type, void (*destroy)(void*)) {
    sharpener::record(object);
    const auto real = sharpener::runtimeFunction(sharpener::runtimeThrow, "__cxa_throw");
    if (real == nullptr) std::terminate();
    real(object, type, destroy);
    __builtin_unreachable();
}

#else

namespace sharpener {

std::vector<void*> throwFramesOf(const std::exception_ptr&) { return {}; }

}  // namespace sharpener

#endif
