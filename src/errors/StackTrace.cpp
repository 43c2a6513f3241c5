#include "errors/StackTrace.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <sstream>
#include <typeinfo>

#include "errors/ThrowTrace.h"

namespace sharpener {
namespace {

std::string demangle(const char* name) {
    if (name == nullptr) return {};
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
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

// Innermost first in, outermost first out.
std::vector<std::string> readableChain(const std::vector<void*>& frames) {
    std::vector<std::string> chain;
    chain.reserve(frames.size());
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        chain.push_back(readableFrame(*frame));
    return chain;
}

}  // namespace

std::vector<std::string> captureCallChain(int skipFrames) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    const int count = ::backtrace(frames, kMaxFrames);
    const int first = 1 + (skipFrames > 0 ? skipFrames : 0);
    if (count <= first) return {};
    return readableChain(std::vector<void*>(frames + first, frames + count));
}

std::string describeException(std::exception_ptr error) {
    if (!error) return "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        return (type != nullptr ? demangle(type->name()) : std::string("unknown")) + ": unknown error";
    }
}

std::string formatStackTrace(std::exception_ptr error) {
    std::string text(STACK_TRACE_HEADER);
    text += '\n';
    const std::vector<void*> atThrow = throwFramesOf(error);
    // An error made without a throw has no record; the chain to the report is the next best.
    const std::vector<std::string> chain = atThrow.empty() ? captureCallChain(1) : readableChain(atThrow);
    for (const std::string& frame : chain) text += "  " + frame + '\n';
    text += describeException(error);
    text += '\n';
    return text;
}

}  // namespace sharpener
