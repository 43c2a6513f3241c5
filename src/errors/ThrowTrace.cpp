// Records the call chain of every C++ throw, so that a trace written where the error is caught
// still names the place where it was raised. Each platform's hook in front of the runtime's
// __cxa_throw hands the thrown object to recordThrow; the hook in front of
// __cxa_allocate_exception forgets the record of an earlier error whose memory a new one reuses.
#include "errors/ThrowTrace.h"

#if defined(__GLIBCXX__)
#include <array>
#include <cstring>
#include <mutex>

#include "errors/StackFrames.h"
#include "errors/ThrowRecorder.h"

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

// libstdc++ keeps exactly the thrown object's address in an exception_ptr.
const void* objectOf(const std::exception_ptr& error) noexcept {
    static_assert(sizeof(std::exception_ptr) == sizeof(void*));
    const void* object = nullptr;
    std::memcpy(&object, static_cast<const void*>(&error), sizeof object);
    return object;
}

}  // namespace

// Kept out of line, so the two innermost frames are always this function and the hook.
[[gnu::noinline]] void recordThrow(const void* object) noexcept {
    if (recording) return;
    recording = true;
    std::array<void*, kMaxFrames> frames;
    const int count = captureReturnAddresses(frames.data(), kMaxFrames, 2);
    if (count > 0) {
        std::lock_guard<std::mutex> lock(recordsLock);
        ThrowRecord& slot = records[nextRecord];
        nextRecord = (nextRecord + 1) % kRecords;
        slot.object = object;
        slot.count = count;
        std::copy(frames.begin(), frames.begin() + count, slot.frames.begin());
    }
    recording = false;
}

void forgetThrow(const void* object) noexcept {
    std::lock_guard<std::mutex> lock(recordsLock);
    for (ThrowRecord& slot : records) {
        if (slot.object == object) slot.object = nullptr;
    }
}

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

#else

namespace sharpener {

std::vector<void*> throwFramesOf(const std::exception_ptr&) { return {}; }

}  // namespace sharpener

#endif
