#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <sstream>

#include "errors/StackFrames.h"

namespace sharpener {

[[gnu::noinline]] std::vector<void*> captureReturnAddresses(int skipFrames) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    const int first = 1 + (skipFrames > 0 ? skipFrames : 0);
    if (count <= first) return {};
    return std::vector<void*>(frames + first, frames + count);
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
