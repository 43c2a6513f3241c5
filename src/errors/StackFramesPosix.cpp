#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <sstream>

#include "errors/StackFrames.h"

namespace sharpener {

[[gnu::noinline]] int captureReturnAddresses(void** frames, int capacity, int skipFrames) noexcept {
    constexpr int kMaxFrames = 96;
    void* all[kMaxFrames];
    const int count = ::backtrace(all, kMaxFrames);
    const int first = 1 + (skipFrames > 0 ? skipFrames : 0);
    int taken = 0;
    for (int i = first; i < count && taken < capacity; ++i) frames[taken++] = all[i];
    return taken;
}

// A return address points behind its call, possibly past the end of a function that ends in a
// call that does not return; one byte back lies inside the calling function.
std::string readableFrame(void* returnAddress) {
    const auto address = reinterpret_cast<std::uintptr_t>(returnAddress);
    const std::uintptr_t inside = address > 0 ? address - 1 : address;
    Dl_info info{};
    if (::dladdr(reinterpret_cast<void*>(inside), &info) == 0 || info.dli_fname == nullptr) {
        std::ostringstream unknown;
        unknown << "?? [0x" << std::hex << address << "]";
        return unknown.str();
    }
    const std::string module = info.dli_fname;
    if (info.dli_sname != nullptr) return demangle(info.dli_sname) + " in " + module;
    std::ostringstream text;
    text << module << "+0x" << std::hex << (inside - reinterpret_cast<std::uintptr_t>(info.dli_fbase));
    return text.str();
}

}  // namespace sharpener
