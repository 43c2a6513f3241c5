/*
 * Turns exceptions and raw return addresses into readable text. formatStackTrace asks for the
 * frames recorded at the throw, falls back to the current call chain, and ends with the described
 * error. Frames are held innermost first until readableChain reverses them.
 */
#include "errors/StackTrace.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "errors/StackFrames.h"
#include "errors/ThrowTrace.h"

namespace sharpener {

std::string demangle(const char* name) {
    if (name == nullptr) return {};
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, hence std::free as the deleter. On failure the
    // mangled name is returned instead.
    std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status),
                                                    std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

namespace {

// Innermost first in, outermost first out.
std::vector<std::string> readableChain(const std::vector<void*>& frames) {
    std::vector<std::string> chain;
    chain.reserve(frames.size());
    for (auto frame = frames.rbegin(); frame != frames.rend(); ++frame)
        chain.push_back(readableFrame(*frame));
    return chain;
}

}  // namespace

[[gnu::noinline]] std::vector<void*> captureReturnAddresses(int skipFrames) {
    constexpr int kMaxFrames = 64;
    void* frames[kMaxFrames];
    // The 1 drops this function's own frame, and each wrapper adds one for itself:
    // captureCallChain(1) passes 2 here, which becomes 3. Inlining would break that count, hence
    // noinline. Negative skips count as 0.
    const int count = captureReturnAddresses(frames, kMaxFrames, 1 + (skipFrames > 0 ? skipFrames : 0));
    return std::vector<void*>(frames, frames + count);
}

[[gnu::noinline]] std::vector<std::string> captureCallChain(int skipFrames) {
    return readableChain(captureReturnAddresses(1 + (skipFrames > 0 ? skipFrames : 0)));
}

std::string describeException(std::exception_ptr error) {
    if (!error) return "unknown error";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return demangle(typeid(e).name()) + ": " + e.what();
    } catch (...) {
        // Inside catch (...) the runtime still knows the type of the exception being handled, so
        // even a thrown int gets its type named.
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
